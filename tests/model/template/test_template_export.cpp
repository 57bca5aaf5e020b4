// The whole collage as export renders it from big photos: each photo decoded
// at the size it is drawn, the slots made ready side by side and laid down in
// order.
#include "tests/model/template/TemplateFixture.h"

#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <cstdlib>

#include "model/QKResource.h"
#include "model/QKResourceLayout.h"

namespace {

// Light, shapes and grain, as a photo has.
QImage photoLike(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int grain = int((unsigned(x * 7919 + y * 104729 + seed * 31) * 2654435761u) >> 28) - 8;
            line[x] = qRgb(std::clamp(int(128 + 100 * std::sin(x * 0.004 + seed)) + grain, 0, 255),
                           std::clamp(int(120 + 90 * std::cos(y * 0.006 + seed)) + grain, 0, 255),
                           std::clamp(int(110 + 80 * std::sin((x + y) * 0.003)) + grain, 0, 255));
        }
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 230, 40));
    p.drawEllipse(QPointF(w * 0.3, h * 0.4), w * 0.12, h * 0.2);
    p.setBrush(QColor(20, 30, 90));
    p.drawRect(QRectF(w * 0.6, h * 0.55, w * 0.25, h * 0.3));
    return image;
}

QString storeFile(const QImage& picture, const char* format, const QString& name)
{
    static int number = 0;
    const QString dir = tessaly::test::freshDir(QStringLiteral("export-%1").arg(++number));
    const QString path = dir + "/" + name + "." + format;
    QImageWriter writer(path, format);
    writer.setQuality(95);
    EXPECT_TRUE(writer.write(picture));
    return QKResourceFlyWeight::resourceFlyWeight()->addFlyWeightToUser_resourceType(path, kQKResourceTypeMatter);
}

struct Placement {
    platform::Rect frame;
    double slotAngle;
    double photoAngle;
};

// Slots in list order; the second overlaps the first.
const Placement kPlacements[] = {
    {{40, 60, 360, 240}, 0, 0},
    {{300, 200, 300, 220}, 7, 90},
    {{560, 40, 300, 260}, -4, 180},
};

std::shared_ptr<QKTemplate> collage(const std::vector<QString>& photos)
{
    auto t = QKTemplate::initWithID_withName_withCategory(QStringLiteral("E"), QStringLiteral("Export"),
                                                          QStringLiteral("Layout"));
    t->setCanvasSize({900, 600});
    t->setChangeCanvasSize({900, 600});
    t->setFillColor(platform::Color::deviceRGB(0.9, 0.85, 0.8, 1));
    for (size_t i = 0; i < photos.size(); ++i) {
        const Placement& p = kPlacements[i];
        auto slot = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_1"), p.frame);
        slot->setBorderCategory(TSYBorderLayout::kColourBorder);
        slot->setBorderColor(platform::Color::deviceRGB(1, 1, 1, 1));
        slot->setBorderWidth(10);
        slot->setCornersRadius(6);
        slot->setBorderShadowOffset({6, -6});
        slot->setBorderShaowBlurRadius(10);
        slot->setBorderShadowColor(platform::Color::deviceRGB(0, 0, 0, 0.5));
        slot->setResourceRotateDegree(p.slotAngle);
        auto photo = QKResourceLayout::initWithResourceID_withPos(photos[i], p.frame);
        photo->setResourceRotateDegree(p.photoAngle);
        slot->setResourceLayuot(photo);
        slot->resourceLayout()->setResourcePos(slot->calculateResourcePos(p.frame));
        t->addBorderToTemplateWithBorderLayout(slot);
    }
    return t;
}

struct Difference {
    double mean = 0;
    int max = 0;
};

Difference difference(const QImage& a, const QImage& b)
{
    Difference d;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int c : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                          std::abs(qAlpha(p) - qAlpha(q))}) {
                sum += c;
                d.max = std::max(d.max, c);
            }
        }
    d.mean = sum / (4.0 * a.width() * a.height());
    return d;
}

} // namespace

// Big JPEG photos decoded at the size they are drawn give the collage that a
// whole decode shrunk by the smooth scale gives: here that picture is stored
// already shrunk, losslessly, so it is drawn as it is.
TEST_F(TemplateTest, CollageOfBigPhotosMatchesTheWholeDecodeShrunk)
{
    std::vector<QString> big, shrunk;
    for (int i = 0; i < 3; ++i) {
        const QImage photo = photoLike(2400, 1600, i);
        const QString identify = storeFile(photo, "jpeg", QStringLiteral("big%1").arg(i));
        big.push_back(identify);

        // What the drawing needs: the photo's rectangle, sides swapped by a quarter turn.
        const auto probe = collage(big);
        const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(probe->getBoderLayout().at(size_t(i)));
        const platform::Rect r = slot->resourceLayout()->resourcePos();
        QSize drawn(int(std::lround(r.size.width)), int(std::lround(r.size.height)));
        if (kPlacements[i].photoAngle == 90)
            drawn.transpose();
        QImageReader whole(QKResourceFlyWeight::resourceFlyWeight()->getUserResourcePath(kQKResourceTypeMatter) + "/"
                           + identify);
        const QImage reference = whole.read()
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                     .scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        shrunk.push_back(storeFile(reference, "png", QStringLiteral("shrunk%1").arg(i)));
    }
    const QImage fromBig = collage(big)->templateImage();
    const QImage fromShrunk = collage(shrunk)->templateImage();
    ASSERT_EQ(fromBig.size(), QSize(900, 600));
    ASSERT_EQ(fromShrunk.size(), QSize(900, 600));
    const Difference d = difference(fromBig, fromShrunk);
    EXPECT_LT(d.mean, 0.5);
    EXPECT_LE(d.max, 32);
    // The photos are there, not the empty-slot pattern or white.
    EXPECT_NE(at(fromBig, 200, 180), QColor(Qt::white));

    // Kept at the size drawn, not the file's.
    const auto t = collage(big);
    t->templateImage();
    for (const auto& element : t->getBoderLayout()) {
        const auto photo = std::dynamic_pointer_cast<TSYBorderLayout>(element)->resourceLayout();
        EXPECT_LE(photo->cacheImage().width() * photo->cacheImage().height(), 400 * 400);
        EXPECT_EQ(photo->pictureSize(), QSize(2400, 1600));
    }
}

// Slots are made ready side by side but laid down in list order: where two
// overlap, the later one shows.
TEST_F(TemplateTest, OverlappingSlotsKeepTheirOrder)
{
    const QString red = storeImage(solid(200, 100, Qt::red), kQKResourceTypeMatter, QStringLiteral("red"));
    const QString blue = storeImage(solid(200, 100, Qt::blue), kQKResourceTypeMatter, QStringLiteral("blue"));
    for (bool blueLast : {true, false}) {
        auto t = makeTemplate();
        t->setCanvasSize({400, 300});
        t->setChangeCanvasSize({400, 300});
        const QString order[2] = {blueLast ? red : blue, blueLast ? blue : red};
        for (int i = 0; i < 2; ++i) {
            const platform::Rect frame(50 + i * 100, 50 + i * 50, 200, 100);
            auto s = slot(frame);
            s->setBorderCategory(TSYBorderLayout::kColourBorder);
            s->setBorderShadowOffset({4, -4});
            s->setBorderShaowBlurRadius(6);
            s->setBorderShadowColor(platform::Color::deviceRGB(0, 0, 0, 0.5));
            s->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(order[i], frame));
            t->addBorderToTemplateWithBorderLayout(s);
        }
        const QImage image = t->templateImage();
        EXPECT_EQ(at(image, 200, 125), blueLast ? QColor(Qt::blue) : QColor(Qt::red)) << blueLast;
        EXPECT_EQ(at(image, 80, 70), blueLast ? QColor(Qt::red) : QColor(Qt::blue)) << blueLast;
    }
}

// A photo the decoder would refuse whole (beyond its allocation limit, as a
// 20000 x 20000 PNG is) is placed and drawn, decoded at the size shown.
TEST_F(TemplateTest, PhotoBeyondTheDecoderLimitIsExported)
{
    QImage halves(1600, 1200, QImage::Format_RGB32);
    {
        QPainter p(&halves);
        p.fillRect(0, 0, 800, 1200, Qt::red);
        p.fillRect(800, 0, 800, 1200, Qt::blue);
    }
    const QString identify = storeImage(halves, kQKResourceTypeMatter, QStringLiteral("halves"));
    const int saved = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(4); // 1600 x 1200 needs 7.3 MB
    auto t = makeTemplate();
    t->setCanvasSize({400, 300});
    t->setChangeCanvasSize({400, 300});
    const platform::Rect frame(40, 30, 320, 240);
    auto s = slot(frame);
    s->setBorderCategory(TSYBorderLayout::kColourBorder);
    s->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(identify, frame));
    s->resourceLayout()->setResourcePos(s->calculateResourcePos(frame));
    t->addBorderToTemplateWithBorderLayout(s);
    const QImage image = t->templateImage();
    QImageReader::setAllocationLimit(saved);
    EXPECT_EQ(s->resourceLayout()->resourcePos(), frame); // same aspect: the photo takes the frame
    EXPECT_EQ(at(image, 60, 150), QColor(Qt::red));
    EXPECT_EQ(at(image, 340, 150), QColor(Qt::blue));
}
