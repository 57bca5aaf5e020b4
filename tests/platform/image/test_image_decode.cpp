#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cmath>
#include <cstdlib>

#include "platform/image/ImageDecode.h"

using platform::EncodedPicture;
using platform::ImageDecode;

namespace {

QByteArray encode(const QImage& image, const char* format, QImageIOHandler::Transformations turn = {},
                  int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(turn);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// Left half red, right half blue, as stored.
QImage halves(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h, QColor(255, 0, 0));
    p.fillRect(w / 2, 0, w - w / 2, h, QColor(0, 0, 255));
    return image;
}

// Restores the decoder's allocation limit when a test has lowered it.
struct AllocationLimit {
    explicit AllocationLimit(int mb) : saved(QImageReader::allocationLimit()) { QImageReader::setAllocationLimit(mb); }
    ~AllocationLimit() { QImageReader::setAllocationLimit(saved); }
    int saved;
};

} // namespace

// Decoded at the size asked for on each side the picture has the pixels for,
// never larger than the file; the picture's own size is reported either way.
TEST(ImageDecode, DecodesAtTheSizeAskedButNeverLargerThanTheFile)
{
    struct Case {
        const char* format;
        QSize wanted, expected;
    };
    const Case cases[] = {
        {"jpeg", {150, 100}, {150, 100}}, // JPEG's scaled decode
        {"png", {150, 100}, {150, 100}},  // PNG row by row
        {"jpeg", {1200, 800}, {600, 400}}, // never larger than the file
        {"png", {300, 900}, {300, 400}},   // each side on its own
        {"png", {}, {600, 400}},           // no size: the whole picture
        {"bmp", {60, 40}, {60, 40}},       // other formats through the reader
    };
    for (const Case& c : cases) {
        const EncodedPicture picture{{}, encode(halves(600, 400), c.format)};
        QSize full;
        const QImage image = ImageDecode::read(picture, c.wanted, &full);
        ASSERT_FALSE(image.isNull()) << c.format;
        EXPECT_EQ(image.size(), c.expected) << c.format << " " << c.wanted.width();
        EXPECT_EQ(full, QSize(600, 400)) << c.format;
        EXPECT_EQ(ImageDecode::uprightSize(picture), QSize(600, 400)) << c.format;
        // Red stays left and blue right, whatever the path.
        const QColor left = image.pixelColor(image.width() / 8, image.height() / 2);
        const QColor right = image.pixelColor(image.width() * 7 / 8, image.height() / 2);
        EXPECT_GT(left.red(), 230) << c.format;
        EXPECT_LT(left.blue(), 25) << c.format;
        EXPECT_GT(right.blue(), 230) << c.format;
        EXPECT_LT(right.red(), 25) << c.format;
    }
}

// A PNG shrunk row by row is an area average: each output pixel is the mean
// of the pixels it covers, transparency included, premultiplied.
TEST(ImageDecode, ShrunkPngIsTheAreaAverage)
{
    QImage stripes(8, 2, QImage::Format_ARGB32);
    for (int x = 0; x < 8; ++x) {
        stripes.setPixel(x, 0, x % 2 ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 255));
        stripes.setPixel(x, 1, x % 2 ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 255));
    }
    QImage image = ImageDecode::read({{}, encode(stripes, "png")}, {4, 1});
    ASSERT_EQ(image.size(), QSize(4, 1));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(image.pixel(x, 0), qRgb(128, 128, 128)) << x;

    // Half transparent red over half opaque blue: premultiplied mean.
    QImage mixed(2, 1, QImage::Format_ARGB32);
    mixed.setPixel(0, 0, qRgba(255, 0, 0, 0));
    mixed.setPixel(1, 0, qRgba(0, 0, 255, 255));
    image = ImageDecode::read({{}, encode(mixed, "png")}, {1, 1});
    ASSERT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    const QRgb raw = reinterpret_cast<const QRgb*>(image.constScanLine(0))[0];
    EXPECT_EQ(raw, qRgba(0, 0, 128, 128)) << std::hex << raw;

    // Three pixels into two: the middle one is split between both.
    QImage three(3, 1, QImage::Format_RGB32);
    three.setPixel(0, 0, qRgb(0, 0, 0));
    three.setPixel(1, 0, qRgb(90, 90, 90));
    three.setPixel(2, 0, qRgb(180, 180, 180));
    image = ImageDecode::read({{}, encode(three, "png")}, {2, 1});
    EXPECT_EQ(qRed(image.pixel(0, 0)), 30); // 0 × 2/3 + 90 × 1/3
    EXPECT_EQ(qRed(image.pixel(1, 0)), 150);
}

// A picture the decoder would refuse whole (beyond its allocation limit) is
// still read at the size it is shown, and only at that size.
TEST(ImageDecode, PngBeyondTheAllocationLimitDecodesAtTheSizeShown)
{
    const QByteArray big = encode(halves(1200, 1000), "png"); // 4.8 MB decoded
    const AllocationLimit limit(2);
    {
        QBuffer buffer;
        buffer.setData(big);
        ASSERT_TRUE(QImageReader(&buffer).read().isNull()); // the reader alone gives up
    }
    QSize full;
    const QImage image = ImageDecode::read({{}, big}, {300, 250}, &full);
    ASSERT_EQ(image.size(), QSize(300, 250));
    EXPECT_EQ(full, QSize(1200, 1000));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(290, 240), qRgb(0, 0, 255));
}

// The file's orientation is applied, and the size asked for is the upright one.
TEST(ImageDecode, PicturesComeUprightAtTheUprightSizeAsked)
{
    for (const char* format : {"jpeg", "png"}) {
        // Stored 400 x 200 with red left; a quarter turn clockwise shows it
        // 200 x 400 with red on top.
        const QByteArray bytes = encode(halves(400, 200), format, QImageIOHandler::TransformationRotate90, 95);
        const EncodedPicture picture{{}, bytes};
        QBuffer probe;
        probe.setData(bytes);
        if (QImageReader(&probe).transformation() != QImageIOHandler::TransformationRotate90)
            continue; // this format's writer keeps no orientation
        EXPECT_EQ(ImageDecode::uprightSize(picture), QSize(200, 400)) << format;
        QSize full;
        const QImage image = ImageDecode::read(picture, {100, 200}, &full);
        EXPECT_EQ(full, QSize(200, 400)) << format;
        ASSERT_EQ(image.size(), QSize(100, 200)) << format;
        EXPECT_GT(qRed(image.pixel(50, 20)), 230) << format;
        EXPECT_GT(qBlue(image.pixel(50, 180)), 230) << format;
    }
}

TEST(ImageDecode, UnreadableInputGivesNothing)
{
    QSize full(1, 1);
    EXPECT_TRUE(ImageDecode::read({}, {10, 10}, &full).isNull());
    EXPECT_FALSE(full.isValid());
    const QByteArray png = encode(halves(64, 64), "png");
    for (const QByteArray& bytes : {QByteArray("not a picture"), png.left(png.size() / 2)}) {
        EXPECT_TRUE(ImageDecode::read({{}, bytes}, {16, 16}).isNull());
    }
    EXPECT_FALSE(ImageDecode::uprightSize({{}, QByteArray("not a picture")}).isValid());
    EXPECT_TRUE(ImageDecode::read({QStringLiteral("/nonexistent/photo.jpg"), {}}, {16, 16}).isNull());
}

namespace {

// `png` with the interlace method of its header set to Adam7 (the pixel data
// is left as it is: only the header is read here).
QByteArray markedInterlaced(QByteArray png)
{
    png[28] = 1;
    quint32 crc = 0xffffffffu;
    for (int i = 12; i < 29; ++i) { // the chunk's type and data
        crc ^= quint8(png[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xffffffffu;
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

// A GIF whose logical screen is 300 x 200 around a one-pixel image.
QByteArray gifOnLargerScreen()
{
    return QByteArray("GIF89a\x2c\x01\xc8\x00\x80\x00\x00", 13) + QByteArray("\x00\x00\x00\xff\xff\xff", 6)
        + QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10) + QByteArray("\x02\x02\x44\x01\x00;", 6);
}

} // namespace

// Which pictures every decode holds whole, and how large a whole decode is,
// read from the header alone.
TEST(ImageDecode, HeaderTellsWhatIsReadWholeAndHowLarge)
{
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(halves(60, 40)));
    }
    const struct {
        const char* name;
        QByteArray bytes;
        bool whole;
        QSize size;
    } cases[] = {
        {"baseline jpeg", encode(halves(60, 40), "jpeg"), false, {60, 40}},
        {"progressive jpeg", progressive, true, {60, 40}},
        {"png", encode(halves(60, 40), "png"), false, {60, 40}},
        {"interlaced png", markedInterlaced(encode(halves(60, 40), "png")), true, {60, 40}},
        {"bmp", encode(halves(60, 40), "bmp"), true, {60, 40}},
        {"tiff", encode(halves(60, 40), "tiff"), true, {60, 40}},
        // Its decoder makes the whole screen, whatever the image's size.
        {"gif", gifOnLargerScreen(), true, {300, 200}},
        {"not a picture", QByteArray("not a picture"), false, {}},
    };
    for (const auto& c : cases) {
        const EncodedPicture picture{{}, c.bytes};
        EXPECT_EQ(ImageDecode::readsWhole(picture), c.whole) << c.name;
        EXPECT_EQ(ImageDecode::wholeSize(picture), c.size) << c.name;
    }
}
