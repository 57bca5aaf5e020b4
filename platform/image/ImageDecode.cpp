#include "platform/image/ImageDecode.h"

#include <QBuffer>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csetjmp>
#include <memory>
#include <vector>

namespace platform {

namespace {

// The device a picture is read from; a file or the bytes in memory.
std::unique_ptr<QIODevice> openDevice(const EncodedPicture& picture)
{
    std::unique_ptr<QIODevice> device;
    if (!picture.path.isEmpty()) {
        device = std::make_unique<QFile>(picture.path);
    } else {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(picture.bytes);
        device = std::move(buffer);
    }
    if (!device->open(QIODevice::ReadOnly))
        return nullptr;
    return device;
}

bool swapsSides(QImageIOHandler::Transformations t)
{
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}

QSize transposed(QSize s, bool swap)
{
    return swap ? s.transposed() : s;
}

// The same turn and mirror the reader applies when it transforms for itself.
QImage uprighted(QImage image, QImageIOHandler::Transformations t)
{
    if (t == QImageIOHandler::TransformationNone)
        return image;
    if (t == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    image = std::move(image).mirrored(t.testFlag(QImageIOHandler::TransformationMirror),
                                      t.testFlag(QImageIOHandler::TransformationFlip));
    if (t.testFlag(QImageIOHandler::TransformationRotate90))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

QImage normalised(QImage image)
{
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(1.0);
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return std::move(image).convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                     : QImage::Format_RGB32);
}

// ---------------------------------------------------------------- PNG, row by row

// libpng reports errors by longjmp: every call that may fail runs in a frame
// of its own that holds nothing with a destructor.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    QIODevice* device = nullptr;

    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void pngRead(png_structp png, png_bytep data, png_size_t length)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->read(reinterpret_cast<char*>(data), qint64(length)) != qint64(length))
        png_error(png, "read past the end");
}

void pngQuiet(png_structp, png_const_charp) {}

void pngFail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Reads the header and sets the output to 8-bit BGRA (ARGB32 in memory).
// False for a damaged file or an interlaced one (whose rows do not come in order).
bool pngStart(PngReader& r, png_uint_32* width, png_uint_32* height, bool* hasAlpha)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_set_read_fn(r.png, r.device, pngRead);
    png_set_user_limits(r.png, 0x7fffffff, 0x7fffffff);
    png_read_info(r.png, r.info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(r.png, r.info, width, height, &depth, &colour, &interlace, nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE)
        return false;
    *hasAlpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(r.png, r.info, PNG_INFO_tRNS);
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_bgr(r.png);
    if (!(colour & PNG_COLOR_MASK_ALPHA))
        png_set_filler(r.png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(r.png, r.info);
    return png_get_rowbytes(r.png, r.info) == png_size_t(*width) * 4;
}

bool pngRow(PngReader& r, png_bytep row)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_read_row(r.png, row, nullptr);
    return true;
}

// Where one source pixel (or row) falls among the output pixels of a scale
// by out / in <= 1: into `first` with weight w0 and, when it straddles a
// border, into first + 1 with w1. The weights are fractions of an output
// pixel, so every output pixel's weights add up to one.
struct Spread {
    int first;
    float w0;
    float w1;
};

std::vector<Spread> spreads(int in, int out)
{
    std::vector<Spread> s(static_cast<size_t>(in));
    const double k = double(out) / double(in);
    for (int i = 0; i < in; ++i) {
        const double a = i * k, b = (i + 1) * k;
        const int first = std::min(out - 1, int(std::floor(a)));
        const double border = first + 1.0;
        if (b <= border || first + 1 >= out)
            s[size_t(i)] = {first, float(std::min(b, border) - a), 0.f};
        else
            s[size_t(i)] = {first, float(border - a), float(b - border)};
    }
    return s;
}

// The PNG decoded straight into an area average of `size`: one source row is
// held at a time, so any picture fits in memory.
QImage readPngScaled(QIODevice* device, QSize size)
{
    PngReader r;
    r.device = device;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
    if (!r.png)
        return {};
    r.info = png_create_info_struct(r.png);
    if (!r.info)
        return {};
    png_uint_32 w = 0, h = 0;
    bool hasAlpha = false;
    if (!pngStart(r, &w, &h, &hasAlpha) || w == 0 || h == 0)
        return {};
    const int ow = std::clamp(size.width(), 1, int(std::min<png_uint_32>(w, 0x7fffffff)));
    const int oh = std::clamp(size.height(), 1, int(std::min<png_uint_32>(h, 0x7fffffff)));
    QImage out(ow, oh, hasAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (out.isNull())
        return {};

    const std::vector<Spread> across = spreads(int(w), ow);
    const std::vector<Spread> down = spreads(int(h), oh);
    std::vector<png_byte> source(size_t(w) * 4);
    std::vector<float> line(size_t(ow) * 4);
    // Two output rows collect at once: a source row may straddle them.
    std::vector<float> rows[2] = {std::vector<float>(size_t(ow) * 4, 0.f), std::vector<float>(size_t(ow) * 4, 0.f)};
    int current = 0; // the output row rows[0] collects

    auto writeRow = [&](int y, const std::vector<float>& acc) {
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < ow; ++x) {
            const float* p = &acc[size_t(x) * 4];
            auto level = [](float v) { return int(std::clamp(v + 0.5f, 0.f, 255.f)); };
            // Premultiplied sums: colour never exceeds alpha after rounding.
            const int a = level(p[3]);
            o[x] = qRgba(std::min(level(p[2]), a), std::min(level(p[1]), a), std::min(level(p[0]), a), a);
        }
    };

    for (png_uint_32 y = 0; y < h; ++y) {
        if (!pngRow(r, source.data()))
            return {};
        std::fill(line.begin(), line.end(), 0.f);
        const png_byte* s = source.data();
        for (png_uint_32 x = 0; x < w; ++x, s += 4) {
            const float a = s[3];
            const float k = a / 255.f;
            const float px[4] = {s[0] * k, s[1] * k, s[2] * k, a};
            const Spread& sp = across[x];
            float* d = &line[size_t(sp.first) * 4];
            for (int c = 0; c < 4; ++c)
                d[c] += px[c] * sp.w0;
            if (sp.w1 > 0.f)
                for (int c = 0; c < 4; ++c)
                    d[4 + c] += px[c] * sp.w1;
        }
        const Spread& sp = down[y];
        while (sp.first > current) {
            writeRow(current, rows[0]);
            std::swap(rows[0], rows[1]);
            std::fill(rows[1].begin(), rows[1].end(), 0.f);
            ++current;
        }
        for (size_t i = 0; i < line.size(); ++i)
            rows[0][i] += line[i] * sp.w0;
        if (sp.w1 > 0.f)
            for (size_t i = 0; i < line.size(); ++i)
                rows[1][i] += line[i] * sp.w1;
    }
    writeRow(current, rows[0]);
    for (int y = current + 1; y < oh; ++y)
        writeRow(y, rows[1]);
    return out;
}

std::atomic<ImageDecode::ReadObserver> readObserver{nullptr};

// ---------------------------------------------------------------- headers

// Byte 28 of a PNG, the IHDR chunk's interlace method, right after the
// signature and the chunk's length and type.
bool pngInterlaced(QIODevice* device)
{
    const QByteArray head = device->read(29);
    return head.size() == 29 && head.mid(12, 4) == "IHDR" && head.at(28) != 0;
}

// Whether the JPEG's frame is progressive: its start-of-frame marker, the
// first one among the segments, is one of the progressive kinds.
bool jpegProgressive(QIODevice* device)
{
    uchar b[4];
    if (device->read(reinterpret_cast<char*>(b), 2) != 2 || b[0] != 0xff || b[1] != 0xd8)
        return false;
    for (;;) {
        uchar marker = 0;
        if (!device->getChar(reinterpret_cast<char*>(&marker)) || marker != 0xff)
            return false;
        // Any number of 0xff fill bytes may stand before a marker's code.
        while (marker == 0xff)
            if (!device->getChar(reinterpret_cast<char*>(&marker)))
                return false;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue; // no length
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda)
            return false; // no frame where one must be
        if (device->read(reinterpret_cast<char*>(b), 2) != 2)
            return false;
        const int length = (b[0] << 8) | b[1];
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame)
            return marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
        if (length < 2 || !device->seek(device->pos() + length - 2))
            return false;
    }
}

} // namespace

void ImageDecode::setReadObserver(ReadObserver observer)
{
    readObserver.store(observer);
}

QSize ImageDecode::wholeSize(const EncodedPicture& picture)
{
    if (picture.isNull())
        return {};
    std::unique_ptr<QIODevice> device = openDevice(picture);
    if (!device)
        return {};
    QSize size;
    QByteArray format;
    {
        QImageReader reader(device.get());
        reader.setDecideFormatFromContent(true);
        size = reader.size();
        format = reader.format();
    }
    if (!size.isValid() || format != "gif" || !device->seek(0))
        return size;
    // The logical screen's width and height follow the six bytes of the
    // signature, little-endian.
    const QByteArray head = device->read(10);
    if (head.size() < 10)
        return size;
    const auto at = [&head](int i) { return int(uchar(head.at(i))) | (int(uchar(head.at(i + 1))) << 8); };
    return size.expandedTo(QSize(at(6), at(8)));
}

bool ImageDecode::readsWhole(const EncodedPicture& picture)
{
    if (picture.isNull())
        return false;
    std::unique_ptr<QIODevice> device = openDevice(picture);
    if (!device)
        return false;
    QByteArray format;
    {
        QImageReader reader(device.get());
        reader.setDecideFormatFromContent(true);
        if (!reader.size().isValid())
            return false;
        format = reader.format();
    }
    if (!device->seek(0))
        return false;
    if (format == "png")
        return pngInterlaced(device.get());
    if (format == "jpeg" || format == "jpg")
        return jpegProgressive(device.get());
    return true;
}

QSize ImageDecode::decodeSize(QSize full, QSize wanted)
{
    if (!full.isValid() || full.isEmpty() || !wanted.isValid() || wanted.isEmpty())
        return full;
    return QSize(std::clamp(wanted.width(), 1, full.width()), std::clamp(wanted.height(), 1, full.height()));
}

QSize ImageDecode::uprightSize(const EncodedPicture& picture)
{
    if (picture.isNull())
        return {};
    std::unique_ptr<QIODevice> device = openDevice(picture);
    if (!device)
        return {};
    QImageReader reader(device.get());
    reader.setDecideFormatFromContent(true);
    const QSize stored = reader.size();
    if (!stored.isValid())
        return {};
    return transposed(stored, swapsSides(reader.transformation()));
}

QImage ImageDecode::read(const EncodedPicture& picture, QSize wanted, QSize* uprightSize)
{
    if (uprightSize)
        *uprightSize = QSize();
    if (picture.isNull())
        return {};
    if (const ReadObserver observer = readObserver.load())
        observer(picture, wanted);
    std::unique_ptr<QIODevice> device = openDevice(picture);
    if (!device)
        return {};
    QImageReader reader(device.get());
    reader.setDecideFormatFromContent(true);
    const QSize stored = reader.size();
    const QImageIOHandler::Transformations turn = reader.transformation();
    const bool swap = swapsSides(turn);
    const QSize full = transposed(stored, swap);
    if (uprightSize)
        *uprightSize = full;
    const QSize target = decodeSize(full, wanted);
    const QSize storedTarget = transposed(target, swap);

    if (stored.isValid() && reader.format() == "png" && storedTarget != stored) {
        device->seek(0);
        QImage image = readPngScaled(device.get(), storedTarget);
        if (!image.isNull())
            return uprighted(std::move(image), turn);
        // An interlaced PNG is not read row by row: the reader below takes it.
        device->seek(0);
        reader.setDevice(nullptr);
        reader.setDevice(device.get());
    }
    reader.setAutoTransform(true);
    if (stored.isValid() && storedTarget != stored)
        reader.setScaledSize(storedTarget);
    return normalised(reader.read());
}

} // namespace platform
