// A phone portrait (stored sideways, EXIF orientation 6) is placed, exported
// and corrected for red eyes as the user sees it: upright.

#include <QBuffer>
#include <QImageWriter>

#include "canvas/QKEditToolBar.h"
#include "model/QKRedEyeMover/QKRedEyeMover.h"
#include "platform/image/EyeDetector.h"
#include "platform/image/ImageOrientation.h"
#include "tests/app/collage/CollageWindow.h"

using namespace collage_test;
using platform::Rect;

namespace {

// A JPEG of `upright` stored as a camera held sideways stores it: the pixels
// turned a quarter to the left, with orientation 6 ("turn right to show").
QByteArray sidewaysJpeg(const QImage& upright)
{
    const QImage stored = upright.transformed(QTransform().rotate(-90)).convertToFormat(QImage::Format_RGB32);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    EXPECT_TRUE(writer.write(stored));
    // APP1 "Exif", big-endian TIFF with one IFD entry: Orientation (0x0112), SHORT, 6.
    const QByteArray tiff = QByteArray("MM\0\x2a\0\0\0\x08", 8) + QByteArray("\0\x01", 2) +
        QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) + QByteArray(4, '\0');
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xff\xe1", 2);
    app1.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xff));
    return jpeg.left(2) + app1 + payload + jpeg.mid(2);
}

QString addSidewaysPhoto(const QImage& upright)
{
    const QString path = tessaly::test::freshDir(QStringLiteral("sideways")) + "/portrait.jpg";
    EXPECT_TRUE(tessaly::test::writeFile(path, sidewaysJpeg(upright)));
    return CollageWindow::addPhotoFile(path);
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
