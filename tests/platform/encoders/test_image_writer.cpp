/*
 * Encodes small generated pictures with writeImage() and encodeImage() and judges the results with
 * other decoders: ImageMagick, OpenJPEG's tool, tiffinfo, giftext and Qt itself. A typical test
 * takes a fresh directory, writes a file there, runs a tool on it and compares raw pixel bytes or
 * the tool's printed report. The first tests share one half-transparent picture of fixed size, and
 * later ones generate patterns suited to a format's weak points. Failure tests check that a
 * refused write leaves the directory as it was. The last two compare whole PNG and JPEG pictures
 * pixel by pixel.
 */
#include <gtest/gtest.h>

#include "platform/image/ImageWriter.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <cmath>
#include <cstdlib>

using namespace tessaly::test;

namespace {

// pixelAt() takes its row length from this width, and the tiffinfo test spells out 64 and 48 in
// its expected text, so a new size has to be carried over there.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Left half fully transparent, right half opaque red.
QImage halfTransparentRed()
{
    // Pixels here are either fully clear or fully opaque, so their premultiplied and plain values
    // are the same and no rounding enters the comparisons.
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = kWidth / 2; x < kWidth; ++x)
            image.setPixel(x, y, qRgba(255, 0, 0, 255));
    }
    return image;
}

// The file's size as ImageMagick sees it.
QString identifySize(const QString& path)
{
    QByteArray out;
    // The failure text can never equal a "width height" string, so a caller's comparison fails and
    // shows the reason.
    if (runProgram("identify", {"-format", "%w %h", path}, &out) != 0)
        return "identify failed";
    return QString::fromLatin1(out).trimmed();
}

// The file decoded by ImageMagick into 8-bit RGBA rows.
QByteArray decodeRgba(const QString& path)
{
    QByteArray out;
    // An empty result stands for failure, so callers check the size before they index into the
    // bytes.
    if (runProgram("convert", {path, "-depth", "8", "rgba:-"}, &out) != 0)
        return {};
    return out;
}

struct Pixel {
    int r, g, b, a;
};

Pixel pixelAt(const QByteArray& rgba, int x, int y)
{
    // Rows are packed without padding, four bytes to a pixel. Pixel (44, 20) starts at (20 * 64 +
    // 44) * 4 = 5296. Nothing is checked here: the array must hold a picture kWidth pixels wide
    // that contains the point.
    const auto* p = reinterpret_cast<const uchar*>(rgba.constData()) + (y * kWidth + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// keepsAlpha is false where the clear half is not checked. redTolerance is the allowed error per
// channel: 0 demands exact red, while 16 accepts red from 239 up and green and blue up to 16.
struct EncoderCase {
    int fileType;
    const char* ext;
    bool keepsAlpha;
    int redTolerance;
};

// Printed by name: the default printer dumps the struct's bytes, padding
// included, into the test names.
void PrintTo(const EncoderCase& c, std::ostream* os)
{
    *os << c.ext;
}

class EncoderRoundTrip : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(EncoderRoundTrip, IndependentDecoderSeesSizeAlphaAndRed)
{
    const EncoderCase c = GetParam();
    const QString dir = freshDir(QStringLiteral("roundtrip-%1").arg(c.ext));
    QString path = dir + "/out." + c.ext;
    QString error;
    ASSERT_TRUE(platform::writeImage(halfTransparentRed(), path, c.fileType, {}, &error))
        << error.toStdString();

    if (c.fileType == platform::ImageFileTypeJPEG2000) {
        // Decoded by OpenJPEG's own tool, then read through ImageMagick.
        const QString png = dir + "/decoded.png";
        ASSERT_EQ(runProgram("opj_decompress", {"-i", path, "-o", png}), 0);
        // From here on path names the decoded PNG, so the checks below serve every format alike.
        path = png;
    }
    EXPECT_EQ(identifySize(path), QStringLiteral("%1 %2").arg(kWidth).arg(kHeight));

    const QByteArray rgba = decodeRgba(path);
    // Has to stop the test on failure, because pixelAt() would otherwise read past the end of a
    // short array.
    ASSERT_EQ(rgba.size(), kWidth * kHeight * 4);
    // Away from the edge, where JPEG's chroma subsampling blends the halves.
    for (const auto& [x, y] : {std::pair{kWidth / 2 + 8, 0}, {kWidth - 1, kHeight - 1}, {44, 20}}) {
        // The points are (40, 0), (63, 47) and (44, 20). The colour edge is at x = 32, so the
        // nearest lies eight columns inside the red half.
        const Pixel p = pixelAt(rgba, x, y);
        EXPECT_GE(p.r, 255 - c.redTolerance) << x << "," << y;
        EXPECT_LE(p.g, c.redTolerance) << x << "," << y;
        EXPECT_LE(p.b, c.redTolerance) << x << "," << y;
        EXPECT_EQ(p.a, 255) << x << "," << y;
    }
    // One of these points is in column 31, right beside the edge: the formats that keep alpha must
    // be exact there too.
    if (c.keepsAlpha) {
        for (const auto& [x, y] : {std::pair{0, 0}, {kWidth / 2 - 1, kHeight - 1}, {10, 30}})
            EXPECT_EQ(pixelAt(rgba, x, y).a, 0) << x << "," << y;
    }
}

// The lambda's result becomes part of the test's name, so each ext has to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(AllTypes, EncoderRoundTrip,
                         ::testing::Values(EncoderCase{platform::ImageFileTypeTIFF, "tiff", true, 0},
                                           EncoderCase{platform::ImageFileTypeBMP, "bmp", false, 0},
                                           EncoderCase{platform::ImageFileTypeGIF, "gif", true, 0},
                                           EncoderCase{platform::ImageFileTypeJPEG, "jpeg", false, 16},
                                           EncoderCase{platform::ImageFileTypePNG, "png", true, 0},
                                           EncoderCase{platform::ImageFileTypeJPEG2000, "jp2", true, 0}),
                         [](const auto& info) { return std::string(info.param.ext); });

TEST(ImageWriterTiff, KeepsAnExtraAlphaSample)
{
    const QString path = freshDir("tiffinfo") + "/out.tiff";
    ASSERT_TRUE(platform::writeImage(halfTransparentRed(), path, platform::ImageFileTypeTIFF));
    QByteArray out;
    ASSERT_EQ(runProgram("tiffinfo", {path}, &out), 0);
    EXPECT_TRUE(out.contains("Image Width: 64 Image Length: 48")) << out.toStdString();
    // Looks at the file's own tag: the sample beyond red, green and blue has to be declared as an
    // extra one.
    EXPECT_TRUE(out.contains("Extra Samples: 1")) << out.toStdString();
}

// The cdef box is what tells a JP2 reader that the fourth component is opacity
// rather than a fourth colour channel.
TEST(ImageWriterJpeg2000, MarksTheFourthComponentAsOpacity)
{
    QByteArray bytes;
    ASSERT_TRUE(platform::encodeImage(halfTransparentRed(), platform::ImageFileTypeJPEG2000, {}, &bytes));
    ASSERT_TRUE(bytes.startsWith(QByteArray::fromHex("0000000c6a5020200d0a870a"))); // JP2 signature box
    const qsizetype at = bytes.indexOf("cdef");
    ASSERT_GT(at, 0);
    // Skips the four letters of the box type, so p points at the two-byte entry count.
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at + 4;
    const int entries = qFromBigEndian<quint16>(p);
    ASSERT_EQ(entries, 4);
    bool opacityOnComponent3 = false;
    for (int i = 0; i < entries; ++i) {
        // After the count, each entry takes six bytes: channel, type and association, two bytes
        // each and big-endian. Entry 3 would start at 2 + 3 * 6 = 20 with its type at 22. The
        // channel number is compared rather than the position, so the entries may come in any
        // order.
        const int channel = qFromBigEndian<quint16>(p + 2 + i * 6);
        const int type = qFromBigEndian<quint16>(p + 4 + i * 6);
        if (channel == 3)
            opacityOnComponent3 = type == 1;
    }
    EXPECT_TRUE(opacityOnComponent3);
}

TEST(ImageWriterJpeg2000, LosslessByDefaultAndSmallerWithACompressionFactor)
{
    QImage image(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (255 - x * 2) % 256));
    }
    const QString dir = freshDir("jp2-lossless");
    ASSERT_TRUE(platform::writeImage(image, dir + "/a.jp2", platform::ImageFileTypeJPEG2000));
    ASSERT_EQ(runProgram("opj_decompress", {"-i", dir + "/a.jp2", "-o", dir + "/a.png"}), 0);
    // QImage treats pictures of different formats as unequal, so the decoded one is brought to the
    // source's format before the comparison.
    const QImage decoded = QImage(dir + "/a.png").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(decoded, image);

    QByteArray lossy;
    ASSERT_TRUE(platform::encodeImage(image, platform::ImageFileTypeJPEG2000,
                                      {{platform::kImageCompressionFactor, 0.2}}, &lossy));
    // The lossless file written above is the yardstick: with a factor of 0.2 the same picture must
    // take fewer bytes.
    EXPECT_LT(lossy.size(), QFileInfo(dir + "/a.jp2").size());
}

TEST(ImageWriterJpeg2000, EncodesTinyImages)
{
    // A side of one pixel leaves a wavelet transform nothing to halve, which makes these sizes the
    // edge cases. The only further demand is that the decoder accepts the file.
    for (const QSize size : {QSize(1, 1), QSize(1, 40), QSize(3, 2)}) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(qRgba(0, 0, 255, 255));
        const QString path = freshDir("jp2-tiny") + "/t.jp2";
        ASSERT_TRUE(platform::writeImage(image, path, platform::ImageFileTypeJPEG2000))
            << size.width() << "x" << size.height();
        EXPECT_EQ(runProgram("opj_decompress", {"-i", path, "-o", path + ".png"}), 0);
    }
}

TEST(ImageWriterJpeg, CompressionFactorIsTheQuality)
{
    // A busy pattern makes the quality show in the size; a flat picture could come out nearly as
    // small at either setting.
    QImage image(128, 128, QImage::Format_RGB32);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x)
            image.setPixel(x, y, qRgb((x * 13) % 256, (y * 29) % 256, ((x ^ y) * 5) % 256));
    }
    QByteArray low, high;
    ASSERT_TRUE(platform::encodeImage(image, platform::ImageFileTypeJPEG,
                                      {{platform::kImageCompressionFactor, 0.1}}, &low));
    ASSERT_TRUE(platform::encodeImage(image, platform::ImageFileTypeJPEG,
                                      {{platform::kImageCompressionFactor, 0.95}}, &high));
    EXPECT_LT(low.size(), high.size());
}

// More colours than a GIF palette holds: the palette is reduced, and every
// pixel stays near its original colour.
TEST(ImageWriterGif, QuantisesAGradientToOnePaletteCloseToTheOriginal)
{
    // Hue runs across from 0 to 359, since 255 * 359 / 255 = 359, and brightness runs down from
    // 128 to 128 + 63 * 2 = 254. Both stay within what fromHsv() accepts.
    QImage image(256, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, QColor::fromHsv((x * 359) / 255, 255, 128 + y * 2).rgb());
    }
    const QString path = freshDir("gif-gradient") + "/g.gif";
    ASSERT_TRUE(platform::writeImage(image, path, platform::ImageFileTypeGIF));

    QByteArray text;
    ASSERT_EQ(runProgram("giftext", {path}, &text), 0);
    EXPECT_TRUE(text.contains("Width = 256, Height = 64")) << text.toStdString();
    EXPECT_TRUE(text.contains("BitsPerPixel = 8")) << text.toStdString();
    EXPECT_FALSE(text.contains("Transparency")) << "no transparent pixels, no transparent index";

    QByteArray out;
    ASSERT_EQ(runProgram("convert", {path, "-depth", "8", "rgb:-"}, &out), 0);
    // The loop below walks a raw pointer over 256 * 64 * 3 = 49152 bytes, so the length has to be
    // settled first.
    ASSERT_EQ(out.size(), 256 * 64 * 3);
    double totalError = 0;
    int worst = 0;
    const auto* p = reinterpret_cast<const uchar*>(out.constData());
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 256; ++x, p += 3) {
            const QRgb o = image.pixel(x, y);
            // The error adds up the differences of the three channels and can reach 765. The
            // average limit of 15 thus allows about 5 per channel, while the limit of 90 catches
            // single pixels that landed on a far-off palette entry.
            const int e = std::abs(p[0] - qRed(o)) + std::abs(p[1] - qGreen(o)) + std::abs(p[2] - qBlue(o));
            totalError += e;
            worst = std::max(worst, e);
        }
    }
    EXPECT_LT(totalError / (256 * 64), 15.0);
    EXPECT_LT(worst, 90);
}

TEST(ImageWriterGif, TransparentIndexIsRecordedForHalfAlphaPixels)
{
    // This format is not premultiplied, so colour and alpha stay as set and the values 127 and 128
    // reach the encoder on either side of the threshold.
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 255, 0, 127)); // below the threshold: transparent
    image.setPixel(1, 0, qRgba(0, 255, 0, 128)); // at it: opaque green
    image.setPixel(2, 0, qRgba(0, 0, 0, 0));
    image.setPixel(3, 0, qRgba(0, 0, 255, 255));
    const QString path = freshDir("gif-alpha") + "/a.gif";
    ASSERT_TRUE(platform::writeImage(image, path, platform::ImageFileTypeGIF));
    QByteArray text;
    ASSERT_EQ(runProgram("giftext", {path}, &text), 0);
    EXPECT_TRUE(text.contains("Transparency on")) << text.toStdString();

    QByteArray out;
    ASSERT_EQ(runProgram("convert", {path, "-depth", "8", "rgba:-"}, &out), 0);
    ASSERT_EQ(out.size(), 16);
    const auto* p = reinterpret_cast<const uchar*>(out.constData());
    // Pixel n starts at byte 4 * n, followed by green at +1, blue at +2 and alpha at +3. So p[4 +
    // 3] is the second pixel's alpha and p[12 + 2] the fourth one's blue.
    EXPECT_EQ(p[3], 0);
    EXPECT_EQ(p[4 + 1], 255);
    EXPECT_EQ(p[4 + 3], 255);
    EXPECT_EQ(p[8 + 3], 0);
    EXPECT_EQ(p[12 + 2], 255);
}

// ------------------------------------------------------------ failures

QStringList entries(const QString& dir)
{
    // Hidden entries are listed too, so that a leftover temporary file whose name begins with a
    // dot would be noticed.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(ImageWriterFailure, FailedEncodeKeepsTheExistingFileAndLeavesNothingBehind)
{
    const QString dir = freshDir("fail-keep");
    const QString path = dir + "/picture.png";
    ASSERT_TRUE(writeFile(path, "old contents"));

    QString error;
    // A null image fails with a message. The two calls after it fail on a file type that is not
    // supported and leave out the error argument, which is optional.
    EXPECT_FALSE(platform::writeImage(QImage(), path, platform::ImageFileTypePNG, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(platform::writeImage(halfTransparentRed(), path, 6));
    EXPECT_FALSE(platform::writeImage(halfTransparentRed(), path, -1));

    // Contents and listing are checked together: a refused write must neither truncate the old
    // file nor leave a partial one beside it.
    EXPECT_EQ(readFile(path), QByteArray("old contents"));
    EXPECT_EQ(entries(dir), QStringList{"picture.png"});
}

TEST(ImageWriterFailure, UnwritableTargetsFailCleanly)
{
    const QString dir = freshDir("fail-target");
    QDir(dir).mkdir("taken");
    // The file inside keeps the directory from being empty, so it would be noticed if the write
    // had cleared the directory away to take its name.
    ASSERT_TRUE(writeFile(dir + "/taken/inside", "x"));

    // A missing parent folder is an error and is not created, which the listing below confirms by
    // showing "taken" alone.
    EXPECT_FALSE(platform::writeImage(halfTransparentRed(), dir + "/missing/out.png",
                                      platform::ImageFileTypePNG));
    EXPECT_FALSE(platform::writeImage(halfTransparentRed(), dir + "/taken", platform::ImageFileTypePNG));

    EXPECT_EQ(entries(dir), QStringList{"taken"});
    EXPECT_EQ(readFile(dir + "/taken/inside"), QByteArray("x"));
}

TEST(ImageWriter, ReplacesAnExistingFileWhole)
{
    const QString dir = freshDir("replace");
    const QString path = dir + "/picture.bmp";
    // The old file is much longer than the new one, whose pixels need at most 64 * 48 * 4 = 12288
    // bytes even at 32 bits each.
    ASSERT_TRUE(writeFile(path, QByteArray(100000, 'z')));
    ASSERT_TRUE(platform::writeImage(halfTransparentRed(), path, platform::ImageFileTypeBMP));
    EXPECT_EQ(QImage(path).size(), QSize(kWidth, kHeight));
    EXPECT_EQ(entries(dir), QStringList{"picture.bmp"});
}

} // namespace

// PNG is written by every core in row bands joined into one stream: libpng
// (through Qt) and ImageMagick read back exactly the picture's pixels,
// unpremultiplied, for pictures cut into one band or many, opaque (written
// as RGB) or not, odd sizes included.
TEST(ImageWriterPng, BandsReadBackAsTheExactPixels)
{
    struct Case {
        int w, h;
        QImage::Format format;
        bool translucent;
    };
    // The translucent flag does two jobs: it selects varying alpha when the picture is generated,
    // and it states whether the file read back should have an alpha channel.
    const Case cases[] = {
        {1, 1, QImage::Format_ARGB32_Premultiplied, true},
        {3, 2000, QImage::Format_RGB32, false},             // many bands of few rows
        {1001, 777, QImage::Format_ARGB32_Premultiplied, false}, // opaque though it has alpha
        {999, 1300, QImage::Format_ARGB32_Premultiplied, true},
        {257, 33, QImage::Format_ARGB32, true},
        {40, 30, QImage::Format_Indexed8, false},
    };
    for (const Case& c : cases) {
        QImage image(c.w, c.h, QImage::Format_ARGB32);
        for (int y = 0; y < c.h; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < c.w; ++x) {
                // Multiplying by large odd constants scatters the bits, and unsigned arithmetic
                // wraps without undefined behaviour. Alpha takes eight of these bits, so it
                // changes from pixel to pixel. At (0, 0) n is 0 and so is alpha, which makes even
                // the 1x1 picture translucent.
                const unsigned n = unsigned(x * 2654435761u) ^ unsigned(y * 40503u);
                const int a = c.translucent ? int((n >> 3) & 255) : 255;
                line[x] = qRgba((x * 7 + (n & 15)) & 255, (y * 3) & 255, (x + y) & 255, a);
            }
        }
        image = image.convertToFormat(c.format);
        // Taken after the conversion because that step already changes pixels: premultiplying
        // rounds colours and drops them where alpha is 0, and an indexed format limits their
        // number. The encoder can only preserve what it was given.
        const QImage expected = image.convertToFormat(QImage::Format_ARGB32);

        QByteArray bytes;
        ASSERT_TRUE(platform::encodeImage(image, platform::ImageFileTypePNG, {}, &bytes)) << c.w;
        const QString path = freshDir("png-bands") + QStringLiteral("/%1x%2.png").arg(c.w).arg(c.h);
        ASSERT_TRUE(writeFile(path, bytes));

        const QImage viaQt = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(viaQt.size(), expected.size()) << c.w;
        EXPECT_TRUE(viaQt == expected) << c.w << "x" << c.h;
        // An opaque picture must come back without an alpha channel even when its source format
        // has one, as in the 1001x777 case.
        EXPECT_EQ(QImage(path).hasAlphaChannel(), c.translucent) << c.w << "x" << c.h;

        const QByteArray rgba = decodeRgba(path);
        ASSERT_EQ(rgba.size(), qsizetype(c.w) * c.h * 4) << c.w;
        bool same = true;
        // Both loops stop at the first difference, so a bad picture gives one failure instead of
        // one for each pixel.
        for (int y = 0; y < c.h && same; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
            // ImageMagick's rows are packed at w * 4 bytes, so the offset is computed here, while
            // QImage finds its own rows through constScanLine().
            const auto* p = reinterpret_cast<const uchar*>(rgba.constData()) + size_t(y) * c.w * 4;
            for (int x = 0; x < c.w && same; ++x, p += 4)
                same = p[0] == qRed(line[x]) && p[1] == qGreen(line[x]) && p[2] == qBlue(line[x])
                    && p[3] == qAlpha(line[x]);
        }
        EXPECT_TRUE(same) << c.w << "x" << c.h;
    }
}

// JPEG is written by every core in bands of whole restart intervals joined
// into one stream: it decodes (through Qt and through ImageMagick, without a
// complaint) to exactly the pixels of Qt's own single-pass writer at the same
// quality, for pictures of one band or many, odd sizes and every 32-bit format;
// other formats go through Qt's writer.
TEST(ImageWriterJpeg, BandsDecodeAsOnePassWould)
{
    struct Case {
        int w, h;
        QImage::Format format;
        int quality;
    };
    // A quality of -1 passes no compression factor and so compares the defaults of both writers.
    // Other values become a fraction: 90 is passed on as 0.9.
    const Case cases[] = {
        {1, 1, QImage::Format_RGB32, -1},
        {5, 2000, QImage::Format_RGB32, -1},                   // many bands of few columns
        {1001, 777, QImage::Format_ARGB32_Premultiplied, 90},  // a short last band
        {333, 129, QImage::Format_ARGB32, 30},                 // one row past the first band
        {257, 300, QImage::Format_RGB888, -1},
    };
    for (const Case& c : cases) {
        QImage image(c.w, c.h, QImage::Format_RGB32);
        for (int y = 0; y < c.h; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < c.w; ++x) {
                const unsigned n = unsigned(x * 2654435761u) ^ unsigned(y * 40503u);
                // The low five bits of n disturb red by up to 31 and its top three bits disturb
                // blue by up to 7, so neighbouring blocks differ and a misplaced one would show.
                line[x] = qRgb((x * 7 + (n & 31)) & 255, (y * 3) & 255, (x + y + int(n >> 29)) & 255);
            }
        }
        image = image.convertToFormat(c.format);
        const QString name = QStringLiteral("%1x%2").arg(c.w).arg(c.h);
        const QString dir = freshDir("jpeg-bands");

        QVariantMap properties;
        if (c.quality >= 0)
            properties[platform::kImageCompressionFactor] = c.quality / 100.0;
        const QString path = dir + "/" + name + ".jpg";
        ASSERT_TRUE(platform::writeImage(image, path, platform::ImageFileTypeJPEG, properties)) << name.toStdString();
        const QString reference = dir + "/" + name + "-qt.jpg";
        {
            // The inner scope destroys the writer, which closes the file, before the reference is
            // read back.
            QImageWriter writer(reference, "jpeg");
            writer.setQuality(c.quality);
            ASSERT_TRUE(writer.write(image));
        }

        // JPEG loses detail, so the source picture cannot be the yardstick. The decoded reference
        // is, and it has to match without any tolerance.
        const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
        const QImage viaQt = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(viaQt.size(), QSize(c.w, c.h)) << name.toStdString();
        EXPECT_TRUE(viaQt == expected) << name.toStdString();

        QByteArray rgb, complaints;
        // With -regard-warnings convert also reports mere warnings through its exit status, so a
        // stream that it could decode but found irregular fails here.
        ASSERT_EQ(runProgram("convert", {"-regard-warnings", path, "-depth", "8", "rgb:-"}, &rgb, &complaints), 0)
            << name.toStdString() << complaints.toStdString();
        ASSERT_EQ(rgb.size(), qsizetype(c.w) * c.h * 3) << name.toStdString();
        bool same = true;
        for (int y = 0; y < c.h && same; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
            const auto* p = reinterpret_cast<const uchar*>(rgb.constData()) + size_t(y) * c.w * 3;
            for (int x = 0; x < c.w && same; ++x, p += 3)
                same = p[0] == qRed(line[x]) && p[1] == qGreen(line[x]) && p[2] == qBlue(line[x]);
        }
        EXPECT_TRUE(same) << name.toStdString();
    }
}
