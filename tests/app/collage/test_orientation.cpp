// A phone portrait (stored sideways, EXIF orientation 6) is placed, exported
// and corrected for red eyes as the user sees it: upright.

#include <QBuffer>
#include <QImageWriter>

#include "canvas/QKButton.h"
#include "canvas/QKEditToolBar.h"
#include "model/QKRedEyeMover/QKRedEyeMover.h"
#include "platform/image/EyeDetector.h"
#include "platform/image/CascadeEyeDetector.h"
#include "platform/image/ImageOrientation.h"
#include "platform/image/RedEyeCorrection.h"
#include "tests/app/collage/CollageWindow.h"

using namespace collage_test;
using platform::Rect;

namespace {

// A JPEG of `upright` stored turned as EXIF orientation `code` says to turn it
// back; a camera held sideways stores code 6 ("turn right to show").
QByteArray orientedJpeg(const QImage& upright, int code)
{
    const QImage stored =
        upright.transformed(platform::ImageOrientation::uprightTransform(code, upright.size()).inverted())
            .convertToFormat(QImage::Format_RGB32);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    EXPECT_TRUE(writer.write(stored));
    // APP1 "Exif", big-endian TIFF with one IFD entry: Orientation (0x0112), SHORT.
    const QByteArray tiff = QByteArray("MM\0\x2a\0\0\0\x08", 8) + QByteArray("\0\x01", 2) +
        QByteArray("\x01\x12\0\x03\0\0\0\x01\0", 9) + char(code) + QByteArray("\0\0", 2) + QByteArray(4, '\0');
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xff\xe1", 2);
    app1.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xff));
    return jpeg.left(2) + app1 + payload + jpeg.mid(2);
}

QString addOrientedPhoto(const QImage& upright, int code)
{
    const QString path = tessaly::test::freshDir(QStringLiteral("oriented")) + "/photo.jpg";
    EXPECT_TRUE(tessaly::test::writeFile(path, orientedJpeg(upright, code)));
    return CollageWindow::addPhotoFile(path);
}

QString addSidewaysPhoto(const QImage& upright)
{
    return addOrientedPhoto(upright, 6);
}

bool isRed(const QColor& c)
{
    return c.red() > 150 && c.green() < 90 && c.blue() < 90;
}

// Stands in for the face and eye cascades, which find eyes only on a face
// the right way up: an eye is a red patch with a dark brow right above it in
// the picture turned upright by `orientation`. Boxes are answered in the
// picture's own pixels, as the cascades' are.
class BrowEyeDetector : public platform::EyeDetector {
public:
    std::vector<QRect> findEyes(const QImage& picture, int orientation) override
    {
        const QTransform toUpright = platform::ImageOrientation::uprightTransform(orientation, picture.size());
        const QImage upright = picture.transformed(toUpright);
        QRect red;
        for (int y = 0; y < upright.height(); ++y)
            for (int x = 0; x < upright.width(); ++x)
                if (isRed(upright.pixelColor(x, y)))
                    red |= QRect(x, y, 1, 1);
        bool brow = false;
        for (int y = std::max(0, red.top() - 12); y < red.top() && !red.isEmpty(); ++y)
            brow = brow || upright.pixelColor(red.center().x(), y).lightness() < 60;
        if (!brow)
            return {};
        const QRect box = red.adjusted(-2, -2, 2, 2);
        return {toUpright.inverted().mapRect(box)};
    }
};

} // namespace

TEST(Orientation, SidewaysStoredPortraitIsPlacedExportedAndCorrectedUpright)
{
    CollageWindow w;
    w.open({800, 600}, [](QKTemplate& t) {
        CollageWindow::addPlainSlot(t, Rect(100, 100, 100, 200));
        CollageWindow::addPlainSlot(t, Rect(400, 100, 200, 200));
    });

    // Upright: red above, blue below.
    w.dropPhoto(addSidewaysPhoto(twoColours(200, 100, Qt::red, Qt::blue).transformed(QTransform().rotate(90))), 0);
    ASSERT_TRUE(w.slotAt(0)->resourceLayout());
    EXPECT_EQ(w.slotAt(0)->resourceLayout()->resourcePos(), Rect(100, 100, 100, 200));

    // Upright: a white face with a red pupil under a dark brow, high in the middle.
    QImage face(200, 200, QImage::Format_RGB32);
    face.fill(Qt::white);
    {
        QPainter p(&face);
        p.fillRect(80, 30, 40, 8, Qt::black);
        p.fillRect(90, 44, 20, 20, QColor(220, 10, 10));
    }
    w.dropPhoto(addSidewaysPhoto(face), 1);
    ASSERT_EQ(w.d->selBorderIndex(), 1);
    QKRedEyeMover::setEyeDetector(std::make_shared<BrowEyeDetector>());
    w.d->editToolBarActionChanged(QKEditToolBar::kMoveRedEye);
    const QImage out = w.exported();
    QKRedEyeMover::setEyeDetector(nullptr);

    // Template points are y up: the slot's top is at y = 300.
    EXPECT_TRUE(isRed(pixelAt(out, 140, 260))) << describe(pixelAt(out, 140, 260));
    EXPECT_TRUE(near(pixelAt(out, 140, 140), QColor(Qt::blue))) << describe(pixelAt(out, 140, 140));
    // The pupil, 46 to 64 pixels below the top, turned dark; the brow stays.
    const QColor pupil = pixelAt(out, 500, 300 - 54);
    EXPECT_FALSE(isRed(pupil)) << describe(pupil);
    EXPECT_LT(pupil.lightness(), 120) << describe(pupil);
    EXPECT_LT(pixelAt(out, 500, 300 - 34).lightness(), 60);
}

namespace {

// The photographed face in tests/data with red pupils painted on its natural
// brown ones.
QImage redEyedPortrait()
{
    QImage face(QStringLiteral(TESSALY_SOURCE_DIR "/tests/data/astronaut-face.jpg"));
    EXPECT_FALSE(face.isNull());
    face = face.convertToFormat(QImage::Format_RGB32);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(205, 30, 38));
    for (QPointF pupil : {QPointF(98, 100), QPointF(140.5, 102)})
        p.drawEllipse(pupil, 3.5, 3.5);
    return face;
}

// Red-eye red pixels inside a template rectangle of the exported collage, and
// how many of them turned green rather than dark.
struct RedCount {
    int red = 0;
    int green = 0;
};
RedCount redIn(const QImage& out, const Rect& r)
{
    RedCount c;
    for (int y = int(r.origin.y); y < int(r.origin.y + r.size.height); ++y)
        for (int x = int(r.origin.x); x < int(r.origin.x + r.size.width); ++x) {
            const QColor p = pixelAt(out, x, y);
            c.red += platform::RedEyeCorrection::isRedEyeRed(p.rgb()) ? 1 : 0;
            c.green += p.green() > p.red() + 8 && p.green() > p.blue() + 8 ? 1 : 0;
        }
    return c;
}

} // namespace

// The real face and eye cascades on a photographed face, pressed through the
// edit toolbar: the photo placed upright, turned a quarter either way or half
// round (and mirrored) in its slot, or stored turned with EXIF orientation 3,
// 6 or 8, has its red pupils turned dark wherever they show.
TEST(Orientation, RedEyeOnARealFaceIsCorrectedWhateverTheTurn)
{
    if (!platform::CascadeEyeDetector().isAvailable())
        GTEST_SKIP() << "opencv-data is not installed";
    struct Case {
        const char* name;
        int exif; // 0: a PNG without orientation
        std::vector<const char*> buttons;
    };
    const std::vector<Case> cases = {
        {"upright", 0, {}},
        {"turned left", 0, {"leftRotate"}},
        {"turned right", 0, {"rightRotate"}},
        {"half round", 0, {"rightRotate", "rightRotate"}},
        {"turned right and mirrored", 0, {"rightRotate", "leftFlip"}},
        {"EXIF 3", 3, {}},
        {"EXIF 6", 6, {}},
        {"EXIF 8", 8, {}},
        {"EXIF 6 turned left", 6, {"leftRotate"}},
    };
    const QImage face = redEyedPortrait();
    CollageWindow w;
    w.open({1600, 1000}, [&](QKTemplate& t) {
        for (size_t i = 0; i < cases.size(); ++i)
            CollageWindow::addPlainSlot(t, Rect(20 + double(i % 5) * 310, 20 + double(i / 5) * 400, 300, 300));
    });
    auto* toolBar = dynamic_cast<QKEditToolBar*>(w.d->editToolBar());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        w.dropPhoto(c.exif ? addOrientedPhoto(face, c.exif) : CollageWindow::addPhoto(face), qint64(i));
        ASSERT_EQ(w.d->selBorderIndex(), qint64(i)) << c.name;
        toolBar = dynamic_cast<QKEditToolBar*>(w.d->editToolBar());
        ASSERT_NE(toolBar, nullptr);
        for (const char* b : c.buttons)
            toolBar->buttonWithIdentifier(QString::fromLatin1(b))->click();
    }
    const QImage before = w.exported();
    for (size_t i = 0; i < cases.size(); ++i) {
        w.click(w.widgetPointOfTemplate({w.slotAt(qint64(i))->resourcePos().midX(),
                                         w.slotAt(qint64(i))->resourcePos().midY()}));
        ASSERT_EQ(w.d->selBorderIndex(), qint64(i)) << cases[i].name;
        toolBar = dynamic_cast<QKEditToolBar*>(w.d->editToolBar());
        toolBar->buttonWithIdentifier(QStringLiteral("moveRedEye"))->click();
        ASSERT_TRUE(w.slotAt(qint64(i))->resourceLayout()->removeRedEye()) << cases[i].name;
    }
    const QImage after = w.exported();
    // The two painted pupils as placed: the photo fills a 300-wide slot.
    const double scale = 300.0 / face.width();
    const int pupils = int(2 * M_PI * 3.5 * 3.5 * scale * scale);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Rect r = w.slotAt(qint64(i))->resourcePos();
        const RedCount was = redIn(before, r), now = redIn(after, r);
        int changed = 0;
        for (int y = int(r.origin.y); y < int(r.origin.y + r.size.height); ++y)
            for (int x = int(r.origin.x); x < int(r.origin.x + r.size.width); ++x)
                changed += pixelAt(before, x, y) != pixelAt(after, x, y) ? 1 : 0;
        // The orange suit stays as red as it was; the pupils lose their red.
        EXPECT_GE(was.red - now.red, pupils * 8 / 10) << cases[i].name;
        EXPECT_LE(changed, pupils * 3) << cases[i].name;
        EXPECT_LE(now.green, was.green) << cases[i].name;
    }
}
