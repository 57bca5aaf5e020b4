#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <optional>

#include "model/QKRedEyeMover/QKRedEyeMover.h"
#include "platform/image/CascadeEyeDetector.h"
#include "platform/image/EyeDetector.h"
#include "tests/support/TestSupport.h"

using tessaly::test::freshDir;
using tessaly::test::writeFile;

namespace {

// A JPEG with an EXIF segment holding only the orientation tag (none when
// orientation is empty).
QByteArray jpegWithOrientation(std::optional<quint16> orientation)
{
    // No tag and a stored 0 are different inputs: an empty optional returns the plain JPEG below,
    // while 0 goes on to write a tag holding 0.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    EXPECT_TRUE(writer.write(image));
    if (!orientation)
        return jpeg;
    // The lengths are passed explicitly because the literals contain zero bytes, and a QByteArray
    // built from the bare literal would stop at the first one.
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);             // big-endian, IFD at 8
    tiff += QByteArray("\0\x01", 2);                        // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);      // orientation, SHORT, count 1
    // High byte first, to match the big-endian header: 6 is written as 0 and 6.
    tiff += char(*orientation >> 8);
    tiff += char(*orientation & 0xff);
    tiff += QByteArray("\0\0", 2);                          // value padding
    tiff += QByteArray("\0\0\0\0", 4);                      // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // A JPEG segment's length counts its own two bytes but not the marker. Here that is 6 + 26 + 2
    // = 34.
    const int length = payload.size() + 2;
    QByteArray app1("\xff\xe1", 2);
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    app1 += payload;
    return jpeg.left(2) + app1 + jpeg.mid(2); // right after SOI
}

// Answers eye boxes only for the orientations it is told to, and records what
// it was asked.
class FakeDetector : public platform::EyeDetector {
public:
    std::vector<QRect> findEyes(const QImage&, int orientation) override
    {
        // Recorded before looking for an answer, so requests that find nothing are counted too.
        asked.push_back(orientation);
        for (int o : answerFor)
            if (o == orientation)
                return boxes;
        return {};
    }
    std::vector<int> answerFor;
    std::vector<QRect> boxes;
    std::vector<int> asked;
};

// Installs a detector for one scope. The destructor clears it even when an ASSERT leaves the test
// early, so no later test meets it. It sets null rather than the earlier detector, so guards
// should not be nested.
class DetectorGuard {
public:
    explicit DetectorGuard(std::shared_ptr<platform::EyeDetector> d) { QKRedEyeMover::setEyeDetector(std::move(d)); }
    ~DetectorGuard() { QKRedEyeMover::setEyeDetector(nullptr); }
};

// A skin-coloured picture with a red disc of radius 5 at (25, 25). The tests read the disc's
// middle for the correction and (70, 50) for skin that must stay as it was.
QImage redEyePhoto()
{
    QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(225, 180, 150));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 25, 35));
    p.drawEllipse(QPointF(25, 25), 5, 5);
    return image;
}

} // namespace

TEST(QKRedEyeMover, ImageDirectionIsTheFilesOrientationOrOne)
{
    const QString dir = freshDir("orientation");
    struct Case {
        std::optional<quint16> stored;
        int expected;
    };
    // No tag, then values outside 1 to 8. They must read as 1, while the loop below adds the eight
    // valid values, which come back as stored.
    std::vector<Case> cases = {{std::nullopt, 1}, {0, 1}, {9, 1}, {0xffff, 1}};
    for (quint16 o = 1; o <= 8; ++o)
        cases.push_back({o, o});
    for (const Case& c : cases) {
        const QString path = dir + QStringLiteral("/photo-%1.jpg").arg(c.stored ? int(*c.stored) : -1);
        ASSERT_TRUE(writeFile(path, jpegWithOrientation(c.stored)));
        EXPECT_EQ(QKRedEyeMover(QImage(), path).imageDirection(), c.expected)
            << "stored " << (c.stored ? int(*c.stored) : -1);
    }

    // Moved away, never imported from a file, or not a picture at all.
    const QString moved = dir + QStringLiteral("/moved.jpg");
    ASSERT_TRUE(writeFile(moved, jpegWithOrientation(6)));
    // Read once while the file is there, so the 1 after the rename shows that the answer follows
    // the file and is not remembered for the path.
    EXPECT_EQ(QKRedEyeMover(QImage(), moved).imageDirection(), 6);
    ASSERT_TRUE(QFile::rename(moved, dir + QStringLiteral("/elsewhere.jpg")));
    EXPECT_EQ(QKRedEyeMover(QImage(), moved).imageDirection(), 1);
    EXPECT_EQ(QKRedEyeMover(QImage(), QString()).imageDirection(), 1);
    ASSERT_TRUE(writeFile(dir + QStringLiteral("/text.jpg"), "not a picture"));
    EXPECT_EQ(QKRedEyeMover(QImage(), dir + QStringLiteral("/text.jpg")).imageDirection(), 1);
}

TEST(QKRedEyeMover, TriesTheFilesOrientationThenFourThenGivesTheInput)
{
    const QString dir = freshDir("order");
    const QString path = dir + QStringLiteral("/six.jpg");
    ASSERT_TRUE(writeFile(path, jpegWithOrientation(6)));
    const QImage photo = redEyePhoto();
    // Covers 10 to 39 on both axes, so the whole disc lies inside.
    const QRect eyeBox(10, 10, 30, 30);

    struct Case {
        const char* name;
        std::vector<int> answerFor;
        std::vector<QRect> boxes;
        std::vector<int> expectedAsks;
        bool corrected;
    };
    // In the last row the detector answers both times, but its box holds only skin. The search
    // still goes on to 4, so what ends it is a correction made, not a box found.
    const Case cases[] = {
        {"first request", {6}, {eyeBox}, {6}, true},
        {"retry with 4", {4}, {eyeBox}, {6, 4}, true},
        {"neither", {}, {eyeBox}, {6, 4}, false},
        {"eyes without red", {6, 4}, {QRect(50, 40, 20, 15)}, {6, 4}, false},
    };
    for (const Case& c : cases) {
        auto fake = std::make_shared<FakeDetector>();
        fake->answerFor = c.answerFor;
        fake->boxes = c.boxes;
        // Declared inside the loop, so the detector is cleared before the next case installs its
        // own.
        const DetectorGuard guard(fake);
        const QImage out = QKRedEyeMover::initWithCIImage_andPath(photo, path)->outputImage();
        EXPECT_EQ(fake->asked, c.expectedAsks) << c.name;
        if (c.corrected) {
            // A new cache key means a new picture. Where nothing was corrected the key must be the
            // photo's own, so callers get the input back and not a copy.
            EXPECT_NE(out.cacheKey(), photo.cacheKey()) << c.name;
            EXPECT_LT(qRed(out.pixel(25, 25)), 60) << c.name;
            EXPECT_EQ(out.pixel(70, 50), photo.pixel(70, 50)) << c.name;
            EXPECT_EQ(qRed(photo.pixel(25, 25)), 200) << c.name; // the input is untouched
        } else {
            EXPECT_EQ(out.cacheKey(), photo.cacheKey()) << c.name;
        }
    }
}

// Told the orientation of the picture, the mover searches once, in that
// orientation: a picture without faces costs one search, not two.
TEST(QKRedEyeMover, AKnownOrientationIsSearchedOnce)
{
    const QImage photo = redEyePhoto();
    for (bool found : {true, false}) {
        auto fake = std::make_shared<FakeDetector>();
        // When nothing is to be found at 8, the detector would still answer for 4. A retry would
        // therefore show twice, as a second request and as a corrected picture.
        fake->answerFor = {found ? 8 : 99, 4};
        fake->boxes = {QRect(10, 10, 30, 30)};
        const DetectorGuard guard(fake);
        const QKRedEyeMover mover(photo, 8);
        EXPECT_EQ(mover.imageDirection(), 8);
        const QImage out = mover.outputImage();
        EXPECT_EQ(fake->asked, std::vector<int>{8}) << found;
        EXPECT_EQ(out.cacheKey() != photo.cacheKey(), found);
    }
}

TEST(QKRedEyeMover, WithoutCascadeFilesThePhotoIsKept)
{
    // A real detector pointed at an empty folder has nothing to load. The photo then comes back as
    // it was, and isAvailable reports false so that callers can tell.
    const DetectorGuard guard(std::make_shared<platform::CascadeEyeDetector>(freshDir("no-cascades")));
    const QImage photo = redEyePhoto();
    const QImage out = QKRedEyeMover(photo, QString()).outputImage();
    EXPECT_EQ(out.cacheKey(), photo.cacheKey());
    EXPECT_TRUE(QKRedEyeMover(QImage(), QString()).outputImage().isNull());
    EXPECT_FALSE(QKRedEyeMover::isAvailable());
}

TEST(QKBoolValue, BoxesItsValue)
{
    EXPECT_TRUE(QKBoolValue::initWithBoolen(true)->boolValue());
    EXPECT_FALSE(QKBoolValue::initWithBoolen(false)->boolValue());
}
