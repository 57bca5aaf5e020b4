/*
 * Exercises QKResourceLayout, a photo placed in a rectangle with a rotation, flips, an effect and
 * optional red-eye removal. Pictures with four coloured quadrants go into the shared image store
 * through storePhoto, and drawResourceLayout finds them there by their identify, so a turn or flip
 * shows as colours changing corners. Other tests check the transforms as plain numbers, the size
 * and reuse of the decoded picture, background decoding, cloning, and archives including hand-made
 * ones. The image store, the decode observer and the red-eye detector are shared by the process,
 * so tests that install something must remove it.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QThreadPool>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "model/QKMatter.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceLayout.h"
#include "model/QKResourceMgr.h"
#include "model/QKRedEyeMover/QKRedEyeMover.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/image/EyeDetector.h"
#include "platform/image/ImageDecode.h"
#include "tests/support/TestSupport.h"

using tessaly::test::freshDir;
using tessaly::test::writeFile;
using FlipCount = QKResourceLayout::FlipCount;

namespace {

// Fully opaque, so a premultiplied picture gives these values back unchanged and the tests can
// compare pixels exactly.
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kWhite = 0xffffffff;

// A picture with four solid quadrants, as seen upright: red top left, green
// top right, blue bottom left, white bottom right.
QImage quadrants(int width, int height)
{
    // A new QImage of a given size holds undefined pixels, so the four rectangles below have to
    // cover it completely.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // Odd sizes put the extra pixel on the right and at the bottom, because those sides take the
    // rest: width 5 splits into 2 and 3.
    const int hw = width / 2;
    const int hh = height / 2;
    p.fillRect(0, 0, hw, hh, QColor::fromRgba(kRed));
    p.fillRect(hw, 0, width - hw, hh, QColor::fromRgba(kGreen));
    p.fillRect(0, hh, hw, height - hh, QColor::fromRgba(kBlue));
    p.fillRect(hw, hh, width - hw, height - hh, QColor::fromRgba(kWhite));
    return image;
}

QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// Puts a file into the image store's user photos and answers its identify.
QString storePhoto(const QString& name, const QByteArray& bytes)
{
    // The source gets a folder named after the photo, so two tests using different names do not
    // disturb each other's files.
    const QString path = freshDir(QStringLiteral("source-") + name) + QLatin1Char('/') + name;
    EXPECT_TRUE(writeFile(path, bytes));
    // The answer can be empty when the store refuses the file, so callers check it before placing
    // the photo.
    return QKResourceFlyWeight::resourceFlyWeight()->addFlyWeightToUser_resourceType(path, 0);
}

QByteArray archive(const platform::ArchiveValue& root)
{
    return platform::KeyedArchiver::archivedDataWithRootObject(root);
}

std::shared_ptr<QKResourceLayout> unarchive(const QByteArray& data)
{
    // Only QKResourceLayout is allowed as the root, and a refused archive gives null. The refusal
    // tests rely on that.
    return platform::KeyedUnarchiver::unarchiveObjectOfClass<QKResourceLayout>(data, {QStringLiteral("QKResourceLayout")});
}

// Writes whatever keys a test gives under the placed photo's class name, to
// read archives that our own writer would never make.
class RawLayout : public platform::Codable {
public:
    explicit RawLayout(std::function<void(platform::KeyedArchiver&)> keys) : m_keys(std::move(keys)) {}
    // The reader picks the class to build by this name, so it makes a real QKResourceLayout from
    // the keys the test wrote.
    QString archiveClassName() const override { return QStringLiteral("QKResourceLayout"); }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override { m_keys(coder); }

private:
    std::function<void(platform::KeyedArchiver&)> m_keys;
};

std::shared_ptr<QKResourceLayout> readRaw(std::function<void(platform::KeyedArchiver&)> keys)
{
    const QByteArray data = archive(platform::ArchiveValue(std::make_shared<RawLayout>(std::move(keys))));
    // Makes sure the archive was written. Otherwise a null result could come from a failed write
    // and pass for a refusal by the reader.
    EXPECT_FALSE(data.isEmpty());
    return unarchive(data);
}

// Registers the class before each test, since reading an archive needs it and a test may be run
// alone or in any order.
class PlacedPhoto : public ::testing::Test {
protected:
    void SetUp() override { QKResourceLayout::registerArchiveClass(); }
};

} // namespace

TEST_F(PlacedPhoto, CreationNeedsAnIdentify)
{
    platform::LogCapture log;
    EXPECT_EQ(QKResourceLayout::initWithResourceID_withPos(QString(), platform::Rect(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(QKResourceLayout::initWithResourceID_withPos(QStringLiteral(""), platform::Rect(0, 0, 10, 10)), nullptr);
    // A null and an empty identify are both refused, with one message for each attempt.
    EXPECT_EQ(log.texts(), QStringList({QStringLiteral("resourceLayout create fail!"),
                                        QStringLiteral("resourceLayout create fail!")}));

    const auto layout = QKResourceLayout::initWithResourceID_withPos(QStringLiteral("a.jpg"), platform::Rect(1, 2, 3, 4));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->resourceID(), QStringLiteral("a.jpg"));
    EXPECT_EQ(layout->resourcePos(), platform::Rect(1, 2, 3, 4));
    // A new photo starts with a scaling of 1. One read from an archive without that key gets 0
    // instead, as a later test shows.
    EXPECT_EQ(layout->resourceScaling(), 1.0);
    EXPECT_EQ(layout->resourceRotateDegree(), 0.0);
    EXPECT_EQ(layout->flipCount(), FlipCount{});
    EXPECT_FALSE(layout->borderShadowColor().has_value());
    EXPECT_EQ(layout->borderShaowBlurRadius(), 0);
    EXPECT_EQ(layout->imageEffect(), 0);
    EXPECT_FALSE(layout->removeRedEye());
    EXPECT_FALSE(layout->bImageStatusChanged());
    EXPECT_TRUE(layout->cacheImage().isNull());
}

TEST_F(PlacedPhoto, FlipCodesAddOneFlipOrNothing)
{
    QKResourceLayout layout;
    struct Step {
        std::int32_t code;
        FlipCount after;
    };
    // The pairs are vertical, then horizontal. Code 0 adds a vertical flip, code 1 a horizontal
    // one, and 2 and -1 change nothing, so the steps end at {2, 2}, a sum of 4. The steps share
    // one layout, so their order matters.
    const Step steps[] = {{0, {1, 0}}, {1, {1, 1}}, {1, {1, 2}}, {2, {1, 2}}, {-1, {1, 2}}, {0, {2, 2}}};
    for (const Step& s : steps) {
        layout.setResourceFlipCount(s.code);
        EXPECT_EQ(layout.flipCount(), s.after) << "code " << s.code;
    }
    EXPECT_EQ(layout.resourceflipCount(), 4);

    // Counts read from an archive may sit at the ends of the range: the sum
    // keeps its parity instead of overflowing.
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // The largest value is odd, and adding 2 to it would overflow a signed integer, which C++
    // leaves undefined. Only odd or even matters for drawing, so the sum must still come out odd
    // here.
    layout.flipCountCopy({max, 2});
    EXPECT_NE(layout.resourceflipCount() % 2, 0);
    // One more vertical flip on top of the largest odd count has to give an even one without
    // running past the range.
    layout.setResourceFlipCount(0);
    EXPECT_EQ(layout.flipCount().vFlipCount % 2, 0);
}

TEST_F(PlacedPhoto, PlainTransforms)
{
    using platform::AffineTransform;
    using platform::Rect;
    const Rect from(5, 5, 100, 50);
    const Rect to(-3, 7, 50, 100);
    // Type 0 scales each axis by itself: 50 / 100 = 0.5 and 100 / 50 = 2. Type 1 uses 0.5 for
    // both, which keeps the proportions. Other types give the identity. The origins of the two
    // rectangles play no part.
    EXPECT_EQ(QKResourceLayout::drawTransformFrom_to_ByType(from, to, 0), AffineTransform::scaling(0.5, 2));
    EXPECT_EQ(QKResourceLayout::drawTransformFrom_to_ByType(from, to, 1), AffineTransform::scaling(0.5, 0.5));
    EXPECT_EQ(QKResourceLayout::drawTransformFrom_to_ByType(from, to, 2), AffineTransform::identity());
    EXPECT_EQ(QKResourceLayout::drawTransformFrom_to_ByType(from, to, -1), AffineTransform::identity());

    const Rect r(10, 10, 200, 100);
    struct FlipCase {
        FlipCount flips;
        platform::Point expected; // where (30, 20) goes
    };
    // A flip mirrors within the rectangle's size and ignores its origin: x 30 goes to 200 - 30 =
    // 170 and y 20 to 100 - 20 = 80. Only odd counts flip, negative ones included. In C++ -3 % 2
    // is -1, so a test for "equal to 1" would miss that row.
    const FlipCase flips[] = {
        {{0, 0}, {30, 20}}, {{0, 1}, {170, 20}}, {{1, 0}, {30, 80}},  {{1, 1}, {170, 80}},
        {{2, 0}, {30, 20}}, {{0, -3}, {170, 20}}, {{4, 2}, {30, 20}},
    };
    for (const FlipCase& c : flips) {
        EXPECT_EQ(QKResourceLayout::flipTransformWith_withFlipCount(r, c.flips).apply(platform::Point{30, 20}), c.expected)
            << "v " << c.flips.vFlipCount << " h " << c.flips.hFlipCount;
    }

    // About the rectangle's centre (110, 60).
    const platform::Point turned = QKResourceLayout::rotateTranform_withDegree(r, 90).apply(platform::Point{210, 60});
    EXPECT_NEAR(turned.x, 110, 1e-9);
    EXPECT_NEAR(turned.y, 160, 1e-9);
    // Unlike the call above, this one turns about (0, 0) and not about the rectangle's centre: (0,
    // 10) turned by -90 degrees lands on (10, 0).
    const platform::Point origin = QKResourceLayout::rotateCGTranformWith_withDegree(r, -90).apply(platform::Point{0, 10});
    EXPECT_NEAR(origin.x, 10, 1e-9);
    EXPECT_NEAR(origin.y, 0, 1e-9);
}

// A 1000 × 500 picture placed in a 200 × 100 rectangle: where its corners go.
TEST_F(PlacedPhoto, PictureTransformCoversTheRectangleAtHandledAngles)
{
    // The picture is five times the rectangle, so an upright one is scaled by 0.2. At 90 degrees
    // its width of 1000 must fill the height of 100, a factor of 0.1, and its height of 500 the
    // width of 200, a factor of 0.4.
    const platform::Size picture{1000, 500};
    const platform::Size rect{200, 100};
    struct Case {
        double degree;
        FlipCount flips;
        platform::Point origin;  // where the picture's (0, 0) goes
        platform::Point farSide; // where (1000, 0) goes
    };
    // y grows upwards here. At 90 degrees the bottom edge of the picture ends up on the right
    // side, running from (200, 0) to (200, 100). 90.6 is cut to 90 and gives the same. 270 is not
    // treated as -90: it is left unscaled and only flipped, so (1000, 0) goes to (1000, 100). With
    // 45 and a horizontal flip, x 1000 becomes 200 - 1000 = -800.
    const Case cases[] = {
        {0, {0, 0}, {0, 0}, {200, 0}},
        {90, {0, 0}, {200, 0}, {200, 100}},
        {-90, {0, 0}, {0, 100}, {0, 0}},
        {180, {0, 0}, {200, 100}, {0, 100}},
        {-180, {0, 0}, {200, 100}, {0, 100}},
        // Only the whole-degree part counts.
        {90.6, {0, 0}, {200, 0}, {200, 100}},
        // Flips act on the result, within the rectangle.
        {0, {0, 1}, {200, 0}, {0, 0}},
        {0, {1, 0}, {0, 100}, {200, 100}},
        {0, {2, 2}, {0, 0}, {200, 0}},
        {0, {1, 1}, {200, 100}, {0, 100}}, // a half turn
        {90, {0, 1}, {0, 0}, {0, 100}},
        // Any other angle: neither stretched nor turned, only flipped.
        {45, {0, 0}, {0, 0}, {1000, 0}},
        {45, {0, 1}, {200, 0}, {-800, 0}},
        {270, {1, 0}, {0, 100}, {1000, 100}},
    };
    for (const Case& c : cases) {
        const platform::AffineTransform m = QKResourceLayout::pictureTransform(picture, rect, c.degree, c.flips);
        const platform::Point o = m.apply(platform::Point{0, 0});
        const platform::Point f = m.apply(platform::Point{1000, 0});
        EXPECT_NEAR(o.x, c.origin.x, 1e-9) << c.degree;
        EXPECT_NEAR(o.y, c.origin.y, 1e-9) << c.degree;
        EXPECT_NEAR(f.x, c.farSide.x, 1e-9) << c.degree;
        EXPECT_NEAR(f.y, c.farSide.y, 1e-9) << c.degree;
        // At 45 and 270 the picture keeps its own size and does not fit the rectangle. For the
        // other angles the whole picture must map exactly onto it, with no gap and no overhang.
        if (c.degree != 45 && c.degree != 270) {
            const platform::Rect covered = m.apply(platform::Rect(0, 0, 1000, 500));
            EXPECT_NEAR(covered.origin.x, 0, 1e-9) << c.degree;
            EXPECT_NEAR(covered.origin.y, 0, 1e-9) << c.degree;
            EXPECT_NEAR(covered.size.width, 200, 1e-9) << c.degree;
            EXPECT_NEAR(covered.size.height, 100, 1e-9) << c.degree;
        }
    }
}

// The rendered picture, sampled near its corners (row 0 at the top).
TEST_F(PlacedPhoto, RenderingTurnsAndFlipsThePicture)
{
    // The file is 40 × 20 and the slot below 20 × 10, so the proportions agree and the quadrants
    // stay equal when the picture is upright.
    const QString identify = storePhoto(QStringLiteral("quadrants.png"), encode(quadrants(40, 20), "png"));
    ASSERT_FALSE(identify.isEmpty());

    struct Case {
        double degree;
        FlipCount flips;
        QRgb topLeft, topRight, bottomLeft, bottomRight;
    };
    // The 45 degree row shows the picture at its own size with only the slot's part visible. The
    // bottom left 20 × 10 of a 40 × 20 picture is exactly the blue quadrant, so the four samples
    // are blue.
    const Case cases[] = {
        {0, {0, 0}, kRed, kGreen, kBlue, kWhite},
        {90, {0, 0}, kGreen, kWhite, kRed, kBlue},   // a quarter turn counter-clockwise
        {-90, {0, 0}, kBlue, kRed, kWhite, kGreen},
        {180, {0, 0}, kWhite, kBlue, kGreen, kRed},
        {0, {0, 1}, kGreen, kRed, kWhite, kBlue},    // horizontal flip
        {0, {1, 0}, kBlue, kWhite, kRed, kGreen},    // vertical flip
        {0, {1, 1}, kWhite, kBlue, kGreen, kRed},    // both: the half turn
        {0, {2, 0}, kRed, kGreen, kBlue, kWhite},
        {90, {0, 1}, kWhite, kGreen, kBlue, kRed},   // turned, then mirrored
        {45, {0, 0}, kBlue, kBlue, kBlue, kBlue},    // unstretched: its bottom-left 20 × 10 only
    };
    for (const Case& c : cases) {
        // The slot lies far from the origin on purpose. The output holds only the slot's own area,
        // so (300, 400) must not shift or enlarge it.
        auto layout = QKResourceLayout::initWithResourceID_withPos(identify, platform::Rect(300, 400, 20, 10));
        layout->setResourceRotateDegree(c.degree);
        // Sets both counts at once. setResourceFlipCount could only add them one flip at a time.
        layout->flipCountCopy(c.flips);
        const QImage out = layout->drawResourceLayout(0);
        ASSERT_EQ(out.size(), QSize(20, 10)) << c.degree;
        // The samples lie one pixel in from each corner, well away from the middle, where scaling
        // may blend two quadrants.
        EXPECT_EQ(out.pixel(1, 1), c.topLeft) << c.degree << " v" << c.flips.vFlipCount << " h" << c.flips.hFlipCount;
        EXPECT_EQ(out.pixel(18, 1), c.topRight) << c.degree << " v" << c.flips.vFlipCount << " h" << c.flips.hFlipCount;
        EXPECT_EQ(out.pixel(1, 8), c.bottomLeft) << c.degree << " v" << c.flips.vFlipCount << " h" << c.flips.hFlipCount;
        EXPECT_EQ(out.pixel(18, 8), c.bottomRight) << c.degree << " v" << c.flips.vFlipCount << " h" << c.flips.hFlipCount;
        // The handled angles leave no uncovered edge.
        EXPECT_EQ(qAlpha(out.pixel(0, 0)), 255);
        EXPECT_EQ(qAlpha(out.pixel(19, 9)), 255);
        // The picture's size stays that of the file, though the copy kept in memory may be
        // smaller.
        EXPECT_EQ(layout->pictureSize(), QSize(40, 20));
        // Kept at the size it is drawn: a stretched picture is decoded at the
        // rectangle's size (sides swapped by a quarter turn), an unstretched
        // one whole.
        const bool stretched = c.degree != 45;
        // A slot of 20 × 10 filled by a quarter-turned picture needs it decoded at 10 × 20,
        // because the turn happens after decoding.
        const QSize kept = !stretched ? QSize(40, 20) : (c.degree == 90 || c.degree == -90) ? QSize(10, 20) : QSize(20, 10);
        EXPECT_EQ(layout->cacheImage().size(), kept) << c.degree;
    }

    // A fractional rectangle gives the nearest whole-pixel picture, covered.
    auto layout = QKResourceLayout::initWithResourceID_withPos(identify, platform::Rect(0.3, 0.7, 20.4, 9.6));
    // 20.4 rounds to 20 and 9.6 to 10. The corner pixels must be pure quadrant colours, since a
    // picture drawn at the fractional size would leave an edge blended with the empty background.
    const QImage out = layout->drawResourceLayout(0);
    ASSERT_EQ(out.size(), QSize(20, 10));
    EXPECT_EQ(out.pixel(0, 9), kBlue);
    EXPECT_EQ(out.pixel(19, 0), kGreen);
}

// The picture is kept at the size it was last drawn: drawn larger (the canvas
// zoomed in, a bigger output) it is decoded again at that size, so it stays
// sharp; drawn smaller it is not decoded again until it is far too large.
TEST_F(PlacedPhoto, PictureIsDecodedAgainWhenDrawnLarger)
{
    // The quadrants have hard borders, so a picture enlarged from too small a copy would show
    // mixed colours in the middle.
    const QString identify = storePhoto(QStringLiteral("sizes.png"), encode(quadrants(400, 200), "png"));
    auto layout = QKResourceLayout::initWithResourceID_withPos(identify, platform::Rect(0, 0, 40, 20));
    struct Step {
        double w, h;
        QSize kept;
    };
    // The kept copy depends on the step before, so the order counts. 80 × 40 is drawn from the 100
    // × 50 copy, which is only 1.25 times too large. 40 × 20 after 400 × 200 is ten times too
    // large, and the picture is decoded afresh.
    const Step steps[] = {
        {40, 20, {40, 20}},
        {100, 50, {100, 50}},   // larger: decoded again
        {80, 40, {100, 50}},    // a little smaller: kept
        {800, 400, {400, 200}}, // never larger than the file
        {40, 20, {40, 20}},     // far smaller: the memory is given back
    };
    for (const Step& step : steps) {
        // The same layout is used throughout, because a new one would start with nothing kept and
        // decode at every step.
        layout->setResourcePos(platform::Rect(0, 0, step.w, step.h));
        const QImage out = layout->drawResourceLayout(0);
        ASSERT_EQ(out.size(), QSize(int(step.w), int(step.h))) << step.w;
        EXPECT_EQ(layout->cacheImage().size(), step.kept) << step.w;
        // Decoded at the size drawn, the quadrants' border stays a sharp edge.
        if (step.kept == out.size()) {
            // Checked only when the copy has the drawn size. At 40 wide, column 19 must still be
            // red and column 20 already green.
            EXPECT_EQ(out.pixel(int(step.w) / 2 - 1, 0), kRed) << step.w;
            EXPECT_EQ(out.pixel(int(step.w) / 2, 0), kGreen) << step.w;
        }
    }
}

TEST_F(PlacedPhoto, RenderingWithoutAPictureGivesNone)
{
    // A sound picture, so the rows that use it can fail only because of their rectangle.
    const QString identify = storePhoto(QStringLiteral("small.png"), encode(quadrants(4, 4), "png"));
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* why;
        QString identify;
        platform::Rect pos;
    };
    // The cap row asks for 10^12 pixels. Infinity and not-a-number need a check of their own
    // before rounding to whole pixels: comparisons with the latter are false, and neither converts
    // to an integer.
    const Case cases[] = {
        {"no identify", QString(), platform::Rect(0, 0, 10, 10)},
        {"not in the store", QStringLiteral("missing.png"), platform::Rect(0, 0, 10, 10)},
        {"empty rectangle", identify, platform::Rect(0, 0, 0, 10)},
        {"negative size", identify, platform::Rect(0, 0, -10, 10)},
        {"beyond the pixel cap", identify, platform::Rect(0, 0, 1e6, 1e6)},
        {"infinite", identify, platform::Rect(0, 0, inf, 10)},
        {"not a number", identify, platform::Rect(0, 0, std::nan(""), 10)},
    };
    for (const Case& c : cases) {
        // Built with the setters, since initWithResourceID_withPos answers null for the empty
        // identify of the first row.
        QKResourceLayout layout;
        layout.setResourceID(c.identify);
        layout.setResourcePos(c.pos);
        EXPECT_TRUE(layout.drawResourceLayout(0).isNull()) << c.why;
    }
}

namespace {

// The CRC-32 that PNG asks for, worked bit by bit. It is slow, but the inputs are a few bytes
// long.
std::uint32_t crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (const char ch : bytes) {
        // char may be signed. Without the cast a byte such as 0x89 would be sign-extended and
        // disturb the upper 24 bits.
        crc ^= static_cast<std::uint8_t>(ch);
        // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial
        // is mixed in only when the bit shifted out is 1.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(std::uint32_t v)
{
    QByteArray out;
    // Starts with the top byte: 60000 is 0xEA60 and gives 00 00 EA 60.
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((v >> shift) & 0xff);
    return out;
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    // The checksum covers the type and the data, while the length counts the data alone. An empty
    // chunk therefore has length 0 and still a checksum over its four letters.
    const QByteArray body = QByteArray(type) + data;
    return bigEndian(std::uint32_t(data.size())) + body + bigEndian(crc32(body));
}

} // namespace

// Files in the photo folder are the user's and may be anything.
TEST_F(PlacedPhoto, DamagedPhotoFilesGiveNoPictureAndNoCrash)
{
    const QByteArray png = encode(quadrants(64, 64), "png");
    // At 4 bytes a pixel, 60000 × 60000 would take about 14.4 GB, so the claim has to be refused
    // before memory is set aside for it.
    QByteArray ihdr = bigEndian(60000) + bigEndian(60000);
    ihdr += QByteArray("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA
    // The checksums are right, so a reader cannot turn the file away for a damaged chunk. The size
    // it claims is what must stop it.
    const QByteArray huge = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) +
        pngChunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + pngChunk("IEND", {});

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The 16 bytes of the second row are the PNG signature plus the length and type of the first
    // chunk, so the file ends before it states a size.
    const Case cases[] = {
        {"truncated.png", png.left(png.size() / 3)},
        {"header-only.png", png.left(16)},
        {"claims-60000-square.png", huge},
        {"not-a-picture.png", QByteArray("just text")},
    };
    for (const Case& c : cases) {
        const QString identify = storePhoto(QString::fromLatin1(c.name), c.bytes);
        if (identify.isEmpty())
            continue; // the store refused it already
        auto layout = QKResourceLayout::initWithResourceID_withPos(identify, platform::Rect(0, 0, 64, 64));
        const QImage out = layout->drawResourceLayout(0);
        // A truncated file may still give its first rows; what matters is a
        // picture of the rectangle's size or none.
        if (!out.isNull()) {
            EXPECT_EQ(out.size(), QSize(64, 64)) << c.name;
        }
        // Only the truncated file has some real rows to show. The other three must give no picture
        // at all.
        if (QByteArray(c.name) != "truncated.png") {
            EXPECT_TRUE(out.isNull()) << c.name;
        }
    }
}

namespace {

// Picture decodes, counted while one lives.
struct DecodesCounted {
    // Counting starts at zero with each object. The counter and the observer are shared, so only
    // one of these may live at a time.
    DecodesCounted()
    {
        s_count = 0;
        platform::ImageDecode::setReadObserver([](const platform::EncodedPicture&, QSize) { ++s_count; });
    }
    ~DecodesCounted() { platform::ImageDecode::setReadObserver(nullptr); }
    int count() const { return s_count; }
    // Atomic because background decodes report from worker threads while the test reads the count
    // on its own.
    static inline std::atomic<int> s_count{0};
};

// Lets the decodes on worker threads end and hands their pictures back, as
// the main loop would.
void handBack()
{
    // The order matters. The workers must have finished before the posted calls are delivered, or
    // a picture posted a moment later would stay in the queue and the checks after it would fail
    // now and then.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
}

} // namespace

// A drawing that decodes in the background gives nothing at first, asks once
// however often it is drawn meanwhile, and takes the picture once a post has
// said that it came; a picture that cannot be decoded is not asked for again.
TEST_F(PlacedPhoto, PictureDecodedInTheBackgroundIsAskedForOnceAndTakenWhenItComes)
{
    QByteArray ihdr = bigEndian(60000) + bigEndian(60000);
    ihdr += QByteArray("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA
    // A sound header, and no pixel data to go with it.
    const QByteArray empty = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) +
        pngChunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + pngChunk("IEND", {});
    // The second file can be stored but not decoded. Both go through the same steps, since a
    // failed decode also has to be reported and remembered.
    const struct {
        const char* name;
        QByteArray bytes;
        bool decodes;
    } cases[] = {
        {"sound.png", encode(quadrants(400, 200), "png"), true},
        {"no-pixels.png", empty, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString identify = storePhoto(QString::fromLatin1(c.name), c.bytes);
        ASSERT_FALSE(identify.isEmpty());
        auto layout = QKResourceLayout::initWithResourceID_withPos(identify, platform::Rect(0, 0, 40, 20));
        // Created after the photo is stored, so decodes made while storing it are not counted.
        const DecodesCounted decodes;
        int posts = 0;
        // Counts the posts by reference, so the observer is removed at the end of the round,
        // before the counter goes out of scope.
        const platform::ObserverToken token = QKNotificationCenter().addObserver(
            QString::fromLatin1(QKPhotoPictureDidArriveNotification), std::function<void()>([&posts] { ++posts; }));
        const auto draw = [&layout] {
            return layout->drawResourceLayout(0, QKResourceLayout::PictureDecode::InBackground);
        };

        // The first draw starts the decode and returns without a picture. The second, made while
        // the first is still awaited, must not start another, which the count of 1 after handBack
        // confirms.
        EXPECT_TRUE(draw().isNull());
        EXPECT_TRUE(layout->pictureAwaited());
        EXPECT_TRUE(draw().isNull());
        handBack();
        EXPECT_EQ(decodes.count(), 1);
        EXPECT_EQ(posts, 1);
        // True for the undecodable file as well: it means that an answer is waiting, not that
        // there is a picture.
        EXPECT_TRUE(layout->pictureArrived());

        // Drawing takes the answer and clears both flags, so the caller does not redraw for the
        // same arrival again.
        const QImage out = draw();
        EXPECT_FALSE(layout->pictureArrived());
        EXPECT_FALSE(layout->pictureAwaited());
        if (c.decodes) {
            ASSERT_EQ(out.size(), QSize(40, 20));
            EXPECT_EQ(out.pixel(0, 0), kRed);
            EXPECT_EQ(out.pixel(39, 19), kWhite);
        } else {
            EXPECT_TRUE(out.isNull());
        }
        // One more draw must be served from the kept picture or the remembered failure. A new
        // decode would raise the count to 2, and a broken file would be tried at every redraw.
        draw();
        handBack();
        EXPECT_EQ(decodes.count(), 1);
        EXPECT_EQ(posts, 1);
        QKNotificationCenter().removeObserver(token);
    }
}

TEST_F(PlacedPhoto, CloneKeepsTheLookAndDropsTheCache)
{
    const QString identify = storePhoto(QStringLiteral("clone.png"), encode(quadrants(8, 8), "png"));
    auto layout = QKResourceLayout::initWithResourceID_withPos(identify, platform::Rect(1, 2, 8, 8));
    // The values differ from those of a new layout, so a field that clone forgets shows up as its
    // default.
    layout->setResourceRotateDegree(-90);
    layout->setResourceScaling(2.5);
    layout->flipCountCopy({3, 4});
    layout->setBorderShadowColor(platform::Color::deviceRGB(0.1, 0.2, 0.3, 0.4));
    layout->setBorderShaowBlurRadius(7);
    layout->setBorderShadowOffset({3, -3});
    layout->setBorderShadowTransparentValue(9);
    // Drawn before copying so that there is a cached picture to leave behind. Without it the empty
    // cache of the copy would prove nothing.
    ASSERT_FALSE(layout->drawResourceLayout(0).isNull());
    ASSERT_FALSE(layout->cacheImage().isNull());
    layout->setImageEffect(5);
    layout->setRemoveRedEye(true);
    // Set on the original only to show that the copy starts with the flag cleared, just as it
    // starts without a cached picture.
    layout->setBImageStatusChanged(true);

    const std::shared_ptr<QKResourceLayout> copy = layout->clone();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, layout);
    EXPECT_EQ(copy->resourceID(), identify);
    EXPECT_EQ(copy->resourcePos(), platform::Rect(1, 2, 8, 8));
    EXPECT_EQ(copy->resourceRotateDegree(), -90);
    EXPECT_EQ(copy->resourceScaling(), 2.5);
    EXPECT_EQ(copy->flipCount(), (FlipCount{3, 4}));
    EXPECT_EQ(copy->borderShadowColor(), platform::Color::deviceRGB(0.1, 0.2, 0.3, 0.4));
    EXPECT_EQ(copy->borderShaowBlurRadius(), 7);
    EXPECT_EQ(copy->borderShadowOffset(), (platform::Size{3, -3}));
    EXPECT_EQ(copy->borderShadowTransparentValue(), 9);
    EXPECT_EQ(copy->imageEffect(), 5);
    EXPECT_TRUE(copy->removeRedEye());
    EXPECT_FALSE(copy->bImageStatusChanged());
    EXPECT_TRUE(copy->cacheImage().isNull());
}

TEST_F(PlacedPhoto, ArchiveRoundTrip)
{
    auto layout = QKResourceLayout::initWithResourceID_withPos(QStringLiteral("photo 2.jpg"),
                                                               platform::Rect(100.1, -7.25, 300.3, 0.1));
    layout->setResourceRotateDegree(90.0);
    layout->flipCountCopy({3, -2});
    layout->setBorderShadowColor(platform::Color::deviceRGB(0.1, 0.2, 0.3, 0.4));
    // The largest 64-bit value comes back exactly only if it is stored as an integer. A double
    // would round it up to 2^63.
    layout->setBorderShaowBlurRadius(std::numeric_limits<std::int64_t>::max());
    layout->setBorderShadowOffset({2.5, -4});
    layout->setBorderShadowTransparentValue(-5);
    layout->setRemoveRedEye(true);
    layout->setImageEffect(7);
    layout->setBImageStatusChanged(true);

    const auto back = unarchive(archive(platform::ArchiveValue(layout)));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->resourceID(), QStringLiteral("photo 2.jpg"));
    // Positions are archived in single precision: 100.1 returns as the nearest float widened to
    // double, while -7.25 is exact in binary and returns unchanged.
    EXPECT_EQ(back->resourcePos(), platform::Rect(double(100.1f), -7.25, double(300.3f), double(0.1f)));
    // Guards the line above by showing that 100.1 really loses digits on the way.
    EXPECT_NE(back->resourcePos().origin.x, 100.1);
    EXPECT_EQ(back->resourceRotateDegree(), 90.0);
    EXPECT_EQ(back->resourceScaling(), 1.0);
    EXPECT_EQ(back->flipCount(), (FlipCount{3, -2}));
    EXPECT_EQ(back->borderShadowColor(), platform::Color::deviceRGB(0.1, 0.2, 0.3, 0.4));
    EXPECT_EQ(back->borderShaowBlurRadius(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(back->borderShadowOffset(), (platform::Size{2.5, -4}));
    EXPECT_EQ(back->borderShadowTransparentValue(), -5);
    EXPECT_TRUE(back->removeRedEye());
    EXPECT_EQ(back->imageEffect(), 7);
    // The changed flag and the cached picture belong to the running program and are not archived.
    EXPECT_FALSE(back->bImageStatusChanged());
    EXPECT_TRUE(back->cacheImage().isNull());

    // Rotation and scaling come back as their integer part.
    struct Whole {
        double rotation, scaling;
        double rotationBack, scalingBack;
    };
    // Fractions are cut towards zero and not rounded: -12.7 becomes -12 and a scaling of 0.9
    // becomes 0. A photo that relies on a fractional value does not survive saving.
    const Whole wholes[] = {{12.7, 1.5, 12, 1}, {-12.7, 0.9, -12, 0}, {-90, 3, -90, 3}};
    for (const Whole& w : wholes) {
        layout->setResourceRotateDegree(w.rotation);
        layout->setResourceScaling(w.scaling);
        const auto again = unarchive(archive(platform::ArchiveValue(layout)));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->resourceRotateDegree(), w.rotationBack) << w.rotation;
        EXPECT_EQ(again->resourceScaling(), w.scalingBack) << w.scaling;
    }

    // No identify and no shadow colour stay absent.
    const auto bare = unarchive(archive(platform::ArchiveValue(std::make_shared<QKResourceLayout>())));
    ASSERT_NE(bare, nullptr);
    // Tested with isNull, because an empty string would compare equal to a null one.
    EXPECT_TRUE(bare->resourceID().isNull());
    EXPECT_FALSE(bare->borderShadowColor().has_value());
}

TEST_F(PlacedPhoto, ArchivesFromElsewhere)
{
    // The flip pair is horizontal, then vertical.
    const auto flipped = readRaw([](platform::KeyedArchiver& c) {
        // The archive holds horizontal 5, then vertical 8, while FlipCount lists vertical first,
        // so the expected value is {8, 5}. Keep the two orders apart when changing either side.
        c.encodeObject_forKey(platform::ArchiveValue::array(
                                  {platform::ArchiveValue::integer(5), platform::ArchiveValue::integer(8)}),
                              QStringLiteral("kQKResourceLayoutMatterFlipType"));
    });
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(flipped->flipCount(), (FlipCount{8, 5}));

    // Missing keys, an empty or short flip pair read as zero.
    const auto empty = readRaw([](platform::KeyedArchiver&) {});
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->resourceID().isNull());
    EXPECT_EQ(empty->resourcePos(), platform::Rect());
    // A missing key reads as 0 here, not as the 1.0 that a newly created photo has.
    EXPECT_EQ(empty->resourceScaling(), 0);
    EXPECT_EQ(empty->flipCount(), FlipCount{});
    EXPECT_EQ(empty->imageEffect(), 0);
    // A single entry of 3 is the horizontal count and leaves the vertical at 0. An empty array
    // gives 0 for both, so the reader must check the length before taking an element.
    for (const platform::ArchiveArray& pair : {platform::ArchiveArray{}, platform::ArchiveArray{platform::ArchiveValue::integer(3)}}) {
        const auto shortPair = readRaw([&](platform::KeyedArchiver& c) {
            c.encodeObject_forKey(platform::ArchiveValue::array(pair), QStringLiteral("kQKResourceLayoutMatterFlipType"));
        });
        ASSERT_NE(shortPair, nullptr);
        EXPECT_EQ(shortPair->flipCount(), (FlipCount{0, pair.isEmpty() ? 0 : 3}));
    }

    // Values of the wrong kind or beyond what the fields hold refuse the
    // whole object instead of guessing.
    const std::vector<std::function<void(platform::KeyedArchiver&)>> refused = {
        [](platform::KeyedArchiver& c) { c.encodeObject_forKey(platform::ArchiveValue::integer(4), QStringLiteral("QKResourceLayoutMatterID")); },
        [](platform::KeyedArchiver& c) { c.encodeDouble_forKey(1e20, QStringLiteral("QKResourceLayoutMatterRotateDegree")); },
        [](platform::KeyedArchiver& c) { c.encodeDouble_forKey(std::nan(""), QStringLiteral("QKResourceMatterScaling")); },
        [](platform::KeyedArchiver& c) {
            c.encodeObject_forKey(platform::ArchiveValue::array({platform::ArchiveValue("one")}),
                                  QStringLiteral("kQKResourceLayoutMatterFlipType"));
        },
        [](platform::KeyedArchiver& c) { c.encodeObject_forKey(platform::ArchiveValue("red"), QStringLiteral("QKBorderLayoutShadowColor")); },
    };
    // The whole object must come back null, not one with the bad field left at its default.
    for (size_t i = 0; i < refused.size(); ++i)
        EXPECT_EQ(readRaw(refused[i]), nullptr) << "case " << i;
}

namespace {

// Records what it was given and finds no eyes.
class RecordingDetector : public platform::EyeDetector {
public:
    // Finding nothing leaves the photo uncorrected, so the colours the test reads afterwards come
    // from the effect alone.
    std::vector<QRect> findEyes(const QImage& picture, int orientation) override
    {
        // Both lists grow together, so entry i of each belongs to the same call.
        pictures.push_back(picture);
        orientations.push_back(orientation);
        return {};
    }
    std::vector<QImage> pictures;
    std::vector<int> orientations;
};

// A JPEG whose EXIF segment holds only the given orientation.
QByteArray jpegWithOrientation(const QImage& image, quint16 orientation)
{
    // JPEG has no transparency, so the premultiplied picture is converted to an opaque format
    // first.
    const QByteArray jpeg = encode(image.convertToFormat(QImage::Format_RGB32), "jpeg");
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xff);
    tiff += QByteArray("\0\0\0\0\0\0", 6);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xff\xe1", 2);
    // The length covers the payload and its own two bytes: 32 + 2 = 34, high byte first.
    app1 += char((payload.size() + 2) >> 8);
    app1 += char((payload.size() + 2) & 0xff);
    return jpeg.left(2) + app1 + payload + jpeg.mid(2);
}

} // namespace

// Red-eye removal sees the turned picture, already upright (the store
// applies the file's orientation when it decodes), so it is told orientation
// 1 rather than the file's; the effect comes after it.
TEST_F(PlacedPhoto, RedEyeRemovalBeforeTheEffect)
{
    const QString dir = freshDir(QStringLiteral("imported"));
    const QString original = dir + QStringLiteral("/holiday.jpg");
    // One flat red makes the order of steps visible: red at the detector and grey in the output
    // means that the effect ran last.
    QImage red(16, 8, QImage::Format_ARGB32_Premultiplied);
    red.fill(QColor(220, 20, 20));
    ASSERT_TRUE(writeFile(original, jpegWithOrientation(red, 6)));

    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    // Imported through the catalogue rather than with storePhoto, so that the path of the original
    // file is on record as well.
    ASSERT_TRUE(catalogue->addMatterResource_userDefined(original, true));
    // Reads the last entry, where the photo just added is expected. The next line checks it by its
    // original path.
    const QString identify = catalogue->getMatterAtIndex(catalogue->getMatterCount() - 1)->resourceIdentify();
    ASSERT_EQ(catalogue->getUserMatterOriPathInResourceId(identify), original);

    auto detector = std::make_shared<RecordingDetector>();
    QKRedEyeMover::setEyeDetector(detector);
    // The slot is taller than wide. Orientation 6 makes the 16 × 8 file an upright 8 × 16, and the
    // 90 degree turn then lays that on its side to fill the slot.
    auto layout = QKResourceLayout::initWithResourceID_withPos(identify, platform::Rect(0, 0, 10, 20));
    // The 6 expected below comes from this turn and not from the 6 stored in the file: turned by
    // 180 further down, the same file is reported as 3.
    layout->setResourceRotateDegree(90);
    layout->setRemoveRedEye(true);
    layout->setImageEffect(1);
    const QImage out = layout->drawResourceLayout(0);

    ASSERT_EQ(out.size(), QSize(10, 20));
    ASSERT_FALSE(detector->orientations.empty());
    // The store stood the picture upright; the slot's quarter turn to the
    // left is undone by a quarter turn to the right.
    EXPECT_EQ(detector->orientations, std::vector<int>{6});
    for (const QImage& seen : detector->pictures) {
        // The detector gets the picture already turned and scaled to the slot, so any box it
        // returns is in the slot's pixels.
        EXPECT_EQ(seen.size(), QSize(10, 20));
        const QRgb p = seen.pixel(5, 10);
        // Loose bounds, because JPEG compression shifts the original 220, 20, 20 a little.
        EXPECT_GT(qRed(p), 150);
        EXPECT_LT(qGreen(p), 80);
    }
    const QRgb p = out.pixel(5, 10);
    // Effect 1 gives equal channels, so the effect has been applied to the finished picture
    // although the detector still saw red.
    EXPECT_EQ(qRed(p), qGreen(p));
    EXPECT_EQ(qGreen(p), qBlue(p));

    // Drawn again as it stands, or with another effect, the photo is not
    // searched again; turned, it is.
    layout->setImageEffect(2);
    EXPECT_FALSE(layout->drawResourceLayout(0).isNull());
    // Still one request after changing the effect: the result of the search is kept apart from the
    // effect and reused.
    EXPECT_EQ(detector->orientations.size(), 1u);
    // A turn changes the picture the detector sees, so the kept result no longer holds and a
    // second search follows, told 3 for the half turn.
    layout->setResourceRotateDegree(180);
    EXPECT_FALSE(layout->drawResourceLayout(0).isNull());
    EXPECT_EQ(detector->orientations, (std::vector<int>{6, 3}));
    QKRedEyeMover::setEyeDetector(nullptr);

    // Without the flag the detector is never asked.
    detector = std::make_shared<RecordingDetector>();
    QKRedEyeMover::setEyeDetector(detector);
    layout->setRemoveRedEye(false);
    EXPECT_FALSE(layout->drawResourceLayout(0).isNull());
    QKRedEyeMover::setEyeDetector(nullptr);
    EXPECT_TRUE(detector->pictures.empty());
}

TEST_F(PlacedPhoto, CreateEffectOfNoPictureIsNone)
{
    QKResourceLayout layout;
    // Both steps are switched on, so a null picture has to get past each of them.
    layout.setImageEffect(3);
    layout.setRemoveRedEye(true);
    EXPECT_TRUE(layout.createEffect(QImage()).isNull());

    QImage white(4, 4, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    layout.setRemoveRedEye(false);
    layout.setImageEffect(0);
    // With no effect and no red-eye removal the picture comes back equal to the one given.
    EXPECT_EQ(layout.createEffect(white), white);
    layout.setImageEffect(1);
    // Effect 1 keeps white as it is, because its luma weights add up to 1.
    EXPECT_EQ(layout.createEffect(white).pixel(1, 1), kWhite);
}
