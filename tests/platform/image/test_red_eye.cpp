#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/image/CascadeEyeDetector.h"
#include "platform/image/ImageOrientation.h"
#include "platform/image/RedEyeCorrection.h"
#include "tests/support/TestSupport.h"

using platform::ImageOrientation;
using platform::RedEyeCorrection;

namespace {

// A skin-coloured patch with a red disc of radius 6 centred at (30, 30).
QImage eyeFixture()
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(220, 170, 140));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 30, 40));
    p.drawEllipse(QPointF(30, 30), 6, 6);
    return image;
}

} // namespace

TEST(RedEyeCorrection, CorrectsTheRedDiscInsideAndNothingOutside)
{
    const QImage before = eyeFixture();
    QImage image = before;
    ASSERT_TRUE(RedEyeCorrection::correct(image, QRect(15, 15, 30, 30)));
    // A neutral dark: all three channels at the mean of green and blue.
    EXPECT_EQ(image.pixel(30, 30), qRgb(35, 35, 35));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const double d = std::hypot(x + 0.5 - 30, y + 0.5 - 30);
            if (d > 10) {
                EXPECT_EQ(image.pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
        }
    // The input picture shared with `image` was not written.
    EXPECT_EQ(before.pixel(30, 30), eyeFixture().pixel(30, 30));
}

TEST(RedEyeCorrection, NoRedPupilNoCorrection)
{
    QImage plain(40, 40, QImage::Format_ARGB32_Premultiplied);
    plain.fill(qRgb(220, 170, 140));
    const QImage copy = plain.copy();
    EXPECT_FALSE(RedEyeCorrection::correct(plain, QRect(0, 0, 40, 40)));
    EXPECT_EQ(plain, copy);
    QImage eye = eyeFixture();
    EXPECT_FALSE(RedEyeCorrection::correct(eye, QRect(100, 100, 10, 10))); // box outside
    EXPECT_FALSE(RedEyeCorrection::correct(eye, QRect(0, 0, 10, 10)));     // box missing the disc
}

// The smallest pupil taken goes with the eye's size: the two or three red
// pixels of a small face's pupil are corrected, the same few pixels in a large
// eye box are taken for a stray speck and left.
TEST(RedEyeCorrection, SmallestPupilTakenGoesWithTheEyesSize)
{
    struct Case {
        const char* what;
        QSize box;
        std::vector<QPoint> red; // inside the box, from its top left
        bool corrected;
    };
    const Case cases[] = {
        {"2 px pupil, 10 x 8 eye", {10, 8}, {{4, 3}, {5, 3}}, true},
        {"3 px pupil, 12 x 9 eye", {12, 9}, {{5, 4}, {6, 4}, {5, 5}}, true},
        {"1 px pupil, 8 x 6 eye", {8, 6}, {{4, 3}}, true},
        {"2 px speck, 40 x 40 eye", {40, 40}, {{20, 20}, {21, 20}}, false},
        {"3 px speck, 40 x 40 eye", {40, 40}, {{20, 20}, {21, 20}, {20, 21}}, false},
        {"4 px pupil, 40 x 40 eye", {40, 40}, {{20, 20}, {21, 20}, {20, 21}, {21, 21}}, true},
    };
    const QRgb skin = qRgb(220, 170, 140), red = qRgb(210, 30, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(skin);
        const QRect box(QPoint(7, 9), c.box);
        for (QPoint p : c.red)
            image.setPixel(box.topLeft() + p, red);
        const QImage before = image.copy();
        EXPECT_EQ(RedEyeCorrection::correct(image, box), c.corrected);
        for (QPoint p : c.red) {
            const QRgb after = image.pixel(box.topLeft() + p);
            EXPECT_EQ(after, c.corrected ? qRgb(35, 35, 35) : red) << p.x() << "," << p.y();
        }
        if (!c.corrected) {
            EXPECT_EQ(image, before);
        }
    }
}

TEST(ImageOrientation, UprightTransformMapsTheStoredPictureOntoTheUprightOne)
{
    const QSize size(40, 30);
    struct Case {
        int orientation;
        QSize upright;
        QPointF topLeftGoesTo;
    };
    const Case cases[] = {
        {1, {40, 30}, {0, 0}},  {2, {40, 30}, {40, 0}}, {3, {40, 30}, {40, 30}}, {4, {40, 30}, {0, 30}},
        {5, {30, 40}, {0, 0}},  {6, {30, 40}, {30, 0}}, {7, {30, 40}, {30, 40}}, {8, {30, 40}, {0, 40}},
        {0, {40, 30}, {0, 0}},  {9, {40, 30}, {0, 0}},
    };
    for (const Case& c : cases) {
        const QTransform t = ImageOrientation::uprightTransform(c.orientation, size);
        EXPECT_EQ(t.mapRect(QRectF(QPointF(0, 0), size)), QRectF(QPointF(0, 0), QSizeF(c.upright))) << c.orientation;
        EXPECT_EQ(t.map(QPointF(0, 0)), c.topLeftGoesTo) << c.orientation;
    }
}

TEST(CascadeEyeDetector, WithoutCascadeFilesFindsNothing)
{
    const QString empty = tessaly::test::freshDir("no-cascades");
    platform::CascadeEyeDetector detector(empty);
    EXPECT_FALSE(detector.isAvailable());
    EXPECT_TRUE(detector.findEyes(eyeFixture(), 1).empty());
}

TEST(CascadeEyeDetector, InstalledCascadesLoadAndFindNoEyesInAFlatPicture)
{
    platform::CascadeEyeDetector detector;
    if (!detector.isAvailable())
        GTEST_SKIP() << "opencv-data is not installed";
    QImage flat(640, 480, QImage::Format_ARGB32_Premultiplied);
    flat.fill(qRgb(90, 120, 150));
    for (int orientation : {1, 6, 8})
        EXPECT_TRUE(detector.findEyes(flat, orientation).empty());
}

namespace {

// The portrait in tests/data: natural brown eyes, the pupils' centres here.
const QPointF kPupils[] = {{98, 100}, {140.5, 102}};
constexpr double kPupilRadius = 3.5;

QImage portrait()
{
    const QImage image(QStringLiteral(TESSALY_SOURCE_DIR "/tests/data/astronaut-face.jpg"));
    EXPECT_FALSE(image.isNull());
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void paintDisc(QImage& image, QPointF centre, double radius, QColor colour)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
}

QImage withRedPupils(QImage image)
{
    for (QPointF pupil : kPupils)
        paintDisc(image, pupil, kPupilRadius, QColor(205, 30, 38));
    return image;
}

// What the cascades find in `stored`, corrected; the result turned upright.
QImage correctedUpright(const QImage& stored, int orientation, int* eyes = nullptr)
{
    static platform::CascadeEyeDetector detector;
    QImage out = stored.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<QRect> found = detector.findEyes(stored, orientation);
    for (const QRect& eye : found)
        RedEyeCorrection::correct(out, eye);
    if (eyes)
        *eyes = int(found.size());
    return out.transformed(ImageOrientation::uprightTransform(orientation, out.size()));
}

bool cascadesInstalled()
{
    return platform::CascadeEyeDetector().isAvailable();
}

// Checks each pupil of the upright picture `after` ended dark and neutral, and
// that every pixel that changed from `before` lies within a few pixels of a
// pupil and did not turn green.
void expectPupilsCorrected(const QImage& before, const QImage& after, const std::vector<QPointF>& pupils,
                           double radius, const std::string& name)
{
    ASSERT_EQ(before.size(), after.size()) << name;
    // No pixel of a pupil keeps its red, however few pixels the pupil has.
    for (QPointF c : pupils)
        for (int y = int(c.y() - radius - 1); y <= int(c.y() + radius + 1); ++y)
            for (int x = int(c.x() - radius - 1); x <= int(c.x() + radius + 1); ++x)
                if (RedEyeCorrection::isRedEyeRed(before.pixel(x, y))) {
                    ASSERT_FALSE(RedEyeCorrection::isRedEyeRed(after.pixel(x, y)))
                        << name << " still red at " << x << "," << y;
                }
    for (QPointF c : pupils)
        for (int y = int(c.y() - radius); y <= int(c.y() + radius); ++y)
            for (int x = int(c.x() - radius); x <= int(c.x() + radius); ++x) {
                if (std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()) > radius - 1)
                    continue;
                const QRgb p = after.pixel(x, y);
                ASSERT_FALSE(RedEyeCorrection::isRedEyeRed(p)) << name << " still red at " << x << "," << y;
                const int hi = std::max({qRed(p), qGreen(p), qBlue(p)});
                const int lo = std::min({qRed(p), qGreen(p), qBlue(p)});
                ASSERT_LT(hi, 80) << name << " light pupil at " << x << "," << y;
                ASSERT_LE(hi - lo, 12) << name << " coloured pupil at " << x << "," << y;
            }
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const QRgb p = after.pixel(x, y), was = before.pixel(x, y);
            if (p == was)
                continue;
            double nearest = 1e9;
            for (QPointF c : pupils)
                nearest = std::min(nearest, std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()));
            ASSERT_LE(nearest, radius + 3) << name << " changed at " << x << "," << y;
            // Not at the feathered rim either does a pixel go green.
            ASSERT_LE(qGreen(p), std::max(qRed(p), qGreen(was))) << name << " at " << x << "," << y;
        }
}

} // namespace

// The real cascades on a photographed face: natural brown eyes are found and
// left exactly as they are; painted red pupils end dark and neutral, whichever
// way the picture is stored; a red disc that is not an eye keeps its red.
TEST(RedEyeOnARealFace, NaturalEyesKeptRedPupilsNeutralInEveryOrientation)
{
    if (!cascadesInstalled())
        GTEST_SKIP() << "opencv-data is not installed";
    const QImage natural = portrait();
    ASSERT_FALSE(natural.isNull());
    for (const QRgb p : {natural.pixel(95, 99), natural.pixel(142, 100)})
        EXPECT_FALSE(RedEyeCorrection::isRedEyeRed(p)) << qRed(p) << "," << qGreen(p) << "," << qBlue(p);

    int eyes = 0;
    EXPECT_EQ(correctedUpright(natural, 1, &eyes), natural);
    EXPECT_GE(eyes, 2);

    QImage red = withRedPupils(natural);
    // Not eyes: a red button on the forehead and a red ball in the corner.
    paintDisc(red, {120, 60}, 4, QColor(205, 30, 38));
    paintDisc(red, {20, 230}, 6, QColor(205, 30, 38));
    const std::vector<QPointF> pupils(std::begin(kPupils), std::end(kPupils));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QImage stored =
            red.transformed(ImageOrientation::uprightTransform(orientation, red.size()).inverted());
        ASSERT_EQ(stored.transformed(ImageOrientation::uprightTransform(orientation, stored.size())), red);
        const QImage after = correctedUpright(stored, orientation);
        expectPupilsCorrected(red, after, pupils, kPupilRadius, "orientation " + std::to_string(orientation));
    }
}

// A 4 x 3 group photo: every face is found and all 24 red pupils are
// corrected, with faces at 6 % of the short side and at a fortieth of it, and
// in a group drawn small, where a pupil is two or three pixels.
TEST(RedEyeOnARealFace, EveryFaceOfAGroupIsCorrected)
{
    if (!cascadesInstalled())
        GTEST_SKIP() << "opencv-data is not installed";
    const QImage face = portrait();
    // The face as the cascade boxes it is 96 pixels wide in the portrait.
    struct Case {
        const char* name;
        QSize size;
        double faceWidth;
        double pupilRadius; // of the red disc painted on each scaled face
    };
    const double s108 = 108.0 / 96, s75 = 75.0 / 96;
    const Case cases[] = {
        {"faces 6 %", {2400, 1800}, 108, kPupilRadius * s108},
        {"faces 1/40", {4000, 3000}, 75, kPupilRadius * s75},
        // A group drawn at 1200 x 800: red dots of two or three pixels.
        {"faces 36 px", {1200, 800}, 36, 0.85},
    };
    for (const Case& c : cases) {
        const double s = c.faceWidth / 96;
        QImage tile = face.scaled(face.size() * s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (QPointF pupil : kPupils)
            paintDisc(tile, pupil * s, c.pupilRadius, QColor(205, 30, 38));
        QImage group(c.size, QImage::Format_ARGB32_Premultiplied);
        group.fill(qRgb(128, 132, 140));
        std::vector<QPointF> pupils;
        {
            QPainter p(&group);
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 4; ++col) {
                    const QPoint at(c.size.width() * (1 + 4 * col) / 16, c.size.height() * (1 + 5 * row) / 16);
                    p.drawImage(at, tile);
                    for (QPointF pupil : kPupils)
                        pupils.push_back(at + pupil * s);
                }
        }
        int reds = 0;
        for (QPointF c0 : pupils)
            for (int y = int(c0.y()) - 2; y <= int(c0.y()) + 2; ++y)
                for (int x = int(c0.x()) - 2; x <= int(c0.x()) + 2; ++x)
                    reds += RedEyeCorrection::isRedEyeRed(group.pixel(x, y)) ? 1 : 0;
        EXPECT_GE(reds, int(pupils.size())) << c.name << ": the fixture has red pupils";
        int eyes = 0;
        const QImage after = correctedUpright(group, 1, &eyes);
        EXPECT_GE(eyes, 24) << c.name;
        expectPupilsCorrected(group, after, pupils, c.pupilRadius, c.name);
    }
}
