#include "platform/image/PngEncoder.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Measured on a 24-megapixel photo collage: at level 2 the bands write it in
// a twentieth of the time Qt's writer takes at zlib's default level 6, in a
// file some 5 % larger.
constexpr int kLevel = 2;
constexpr int kBytesPerBandTarget = 2 << 20;

void putU32(uchar* p, quint32 v)
{
    p[0] = uchar(v >> 24);
    p[1] = uchar(v >> 16);
    p[2] = uchar(v >> 8);
    p[3] = uchar(v);
}

// Appends a whole chunk: length, type, data, CRC of type and data.
void appendChunk(QByteArray* out, const char type[4], const uchar* data, size_t length)
{
    uchar head[8];
    putU32(head, quint32(length));
    std::memcpy(head + 4, type, 4);
    quint32 crc = libdeflate_crc32(0, head + 4, 4);
    if (length > 0) // a null buffer restarts the sum
        crc = libdeflate_crc32(crc, data, length);
    uchar tail[4];
    putU32(tail, crc);
    out->append(reinterpret_cast<const char*>(head), 8);
    out->append(reinterpret_cast<const char*>(data), qsizetype(length));
    out->append(reinterpret_cast<const char*>(tail), 4);
}

inline uchar paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return uchar(a);
    return uchar(pb <= pc ? b : c);
}

// Rows y .. y + count of the picture as straight (not premultiplied) ARGB32,
// unpremultiplied exactly as Qt's own conversion does it.
QImage straightRows(const QImage& image, int y, int count)
{
    const QImage view(image.constScanLine(y), image.width(), count, image.bytesPerLine(), image.format());
    return image.format() == QImage::Format_ARGB32_Premultiplied ? view.convertToFormat(QImage::Format_ARGB32)
                                                                 : view.copy();
}

// One straight ARGB32 row as PNG samples: RGB or RGBA.
void unpack(const QRgb* in, int w, bool alpha, uchar* row)
{
    if (alpha) {
        for (int x = 0; x < w; ++x, row += 4) {
            const QRgb p = in[x];
            row[0] = uchar(qRed(p));
            row[1] = uchar(qGreen(p));
            row[2] = uchar(qBlue(p));
            row[3] = uchar(qAlpha(p));
        }
    } else {
        for (int x = 0; x < w; ++x, row += 3) {
            const QRgb p = in[x];
            row[0] = uchar(qRed(p));
            row[1] = uchar(qGreen(p));
            row[2] = uchar(qBlue(p));
        }
    }
}

// The row filtered five ways; the one whose bytes, read as signed, sum to
// the least in magnitude wins (the heuristic libpng uses). out holds the
// filter type and then the filtered bytes.
void filterRow(const uchar* cur, const uchar* prev, size_t n, int bpp, std::vector<uchar>* scratch, uchar* out)
{
    scratch->resize(5 * n);
    uchar* f[5];
    for (int k = 0; k < 5; ++k)
        f[k] = scratch->data() + size_t(k) * n;
    unsigned long sums[5] = {0, 0, 0, 0, 0};
    auto cost = [](uchar v) { return v < 128 ? unsigned(v) : 256u - v; };
    for (size_t i = 0; i < n; ++i) {
        const int a = i >= size_t(bpp) ? cur[i - size_t(bpp)] : 0;
        const int b = prev ? prev[i] : 0;
        const int c = prev && i >= size_t(bpp) ? prev[i - size_t(bpp)] : 0;
        const int x = cur[i];
        f[0][i] = uchar(x);
        f[1][i] = uchar(x - a);
        f[2][i] = uchar(x - b);
        f[3][i] = uchar(x - ((a + b) >> 1));
        f[4][i] = uchar(x - paeth(a, b, c));
        for (int k = 0; k < 5; ++k)
            sums[k] += cost(f[k][i]);
    }
    int best = 0;
    for (int k = 1; k < 5; ++k)
        if (sums[k] < sums[best])
            best = k;
    out[0] = uchar(best);
    std::memcpy(out + 1, f[best], n);
}

struct Band {
    int y0 = 0, y1 = 0;
    QByteArray chunk; // the whole IDAT chunk of this band's deflated rows
    quint32 adler = 1;
    uLong length = 0; // filtered bytes
    bool ok = false;
};

// Filters and deflates rows y0..y1 as one piece of the zlib stream.
void deflateBand(const QImage& image, bool alpha, bool last, Band* band)
{
    const int w = image.width();
    const int bpp = alpha ? 4 : 3;
    const size_t n = size_t(w) * size_t(bpp);
    std::vector<uchar> prev(n), cur(n), filtered(n + 1), scratch;
    if (band->y0 > 0) {
        const QImage above = straightRows(image, band->y0 - 1, 1);
        unpack(reinterpret_cast<const QRgb*>(above.constScanLine(0)), w, alpha, prev.data());
    }
    // Unpremultiplied a few rows at a time, once.
    constexpr int kRowsAtOnce = 16;
    QImage straight;
    int straightTop = 0;

    z_stream z{};
    // Raw deflate: the zlib header and checksum are written around the bands.
    if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK)
        return;
    QByteArray& chunk = band->chunk;
    const size_t raw = (n + 1) * size_t(band->y1 - band->y0);
    chunk.resize(qsizetype(8 + raw / 2 + 1024));
    size_t used = 8;
    bool ok = true;
    for (int y = band->y0; ok && y < band->y1; ++y) {
        if (straight.isNull() || y >= straightTop + straight.height()) {
            straightTop = y;
            straight = straightRows(image, y, std::min(kRowsAtOnce, band->y1 - y));
        }
        unpack(reinterpret_cast<const QRgb*>(straight.constScanLine(y - straightTop)), w, alpha, cur.data());
        filterRow(cur.data(), y > 0 ? prev.data() : nullptr, n, bpp, &scratch, filtered.data());
        band->adler = quint32(libdeflate_adler32(band->adler, filtered.data(), n + 1));
        band->length += uLong(n + 1);
        z.next_in = filtered.data();
        z.avail_in = uInt(n + 1);
        const int flush = y + 1 < band->y1 ? Z_NO_FLUSH : (last ? Z_FINISH : Z_FULL_FLUSH);
        for (;;) {
            if (size_t(chunk.size()) - used < 64 * 1024)
                chunk.resize(chunk.size() + std::max<qsizetype>(chunk.size() / 2, 256 * 1024));
            z.next_out = reinterpret_cast<Bytef*>(chunk.data()) + used;
            z.avail_out = uInt(size_t(chunk.size()) - used);
            const int r = deflate(&z, flush);
            used = size_t(reinterpret_cast<char*>(z.next_out) - chunk.data());
            if (r == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            if (flush == Z_FINISH ? r == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0))
                break;
        }
        std::swap(prev, cur);
    }
    deflateEnd(&z);
    if (!ok)
        return;
    // Chunk head and CRC written in place, so the band's bytes are copied once.
    uchar* data = reinterpret_cast<uchar*>(chunk.data());
    const size_t length = used - 8;
    putU32(data, quint32(length));
    std::memcpy(data + 4, "IDAT", 4);
    chunk.resize(qsizetype(used + 4));
    data = reinterpret_cast<uchar*>(chunk.data());
    putU32(data + used, quint32(libdeflate_crc32(0, data + 4, length + 4)));
    band->ok = true;
}

} // namespace

bool PngEncoder::encode(const QImage& source, QByteArray* out)
{
    if (!out || source.isNull() || source.depth() > 32 || source.format() == QImage::Format_Grayscale16)
        return false;
    QImage image = source;
    const QImage::Format f = image.format();
    if (f != QImage::Format_ARGB32_Premultiplied && f != QImage::Format_ARGB32 && f != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return false;
    const int w = image.width(), h = image.height();
    const int threads = std::max(1, QThread::idealThreadCount());

    // Rows are cut into bands for the threads; a band is large enough that
    // its restart costs the file next to nothing.
    std::atomic<bool> translucent = false;
    if (image.hasAlphaChannel()) {
        const int step = std::max(1, h / (threads * 4));
        std::vector<int> starts;
        for (int y = 0; y < h; y += step)
            starts.push_back(y);
        QtConcurrent::blockingMap(starts, [&](int y0) {
            for (int y = y0; y < std::min(h, y0 + step) && !translucent.load(std::memory_order_relaxed); ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                uint all = 0xff000000u;
                for (int x = 0; x < w; ++x)
                    all &= line[x];
                if ((all & 0xff000000u) != 0xff000000u)
                    translucent = true;
            }
        });
    }
    const bool alpha = translucent;
    const size_t rowBytes = size_t(w) * (alpha ? 4 : 3) + 1;
    const int rowsPerBand = int(std::clamp<size_t>(kBytesPerBandTarget / rowBytes, 1, size_t(std::max(1, h / threads))));
    std::vector<Band> bands;
    for (int y = 0; y < h; y += rowsPerBand)
        bands.push_back(Band{y, std::min(h, y + rowsPerBand), {}, 1, 0, false});
    const size_t lastBand = bands.size() - 1;
    QtConcurrent::blockingMap(bands, [&](Band& band) {
        deflateBand(image, alpha, &band == &bands[lastBand], &band);
    });

    quint32 adler = 1;
    qsizetype total = 8 + 25 + 14 + 16 + 12;
    for (size_t i = 0; i < bands.size(); ++i) {
        const Band& band = bands[i];
        if (!band.ok)
            return false;
        adler = i == 0 ? band.adler : quint32(adler32_combine(adler, band.adler, z_off_t(band.length)));
        total += band.chunk.size();
    }

    out->clear();
    out->reserve(total);
    out->append("\x89PNG\r\n\x1a\n", 8);
    uchar ihdr[13];
    putU32(ihdr, quint32(w));
    putU32(ihdr + 4, quint32(h));
    ihdr[8] = 8;                // bits per sample
    ihdr[9] = alpha ? 6 : 2;    // RGBA or RGB
    ihdr[10] = ihdr[11] = ihdr[12] = 0; // deflate, adaptive filters, not interlaced
    appendChunk(out, "IHDR", ihdr, sizeof ihdr);
    // The zlib stream: its header, the bands' pieces, then its checksum; IDAT
    // boundaries may fall anywhere in it.
    const uchar zlibHeader[2] = {0x78, 0x5e}; // 32K window, "fast" level
    appendChunk(out, "IDAT", zlibHeader, 2);
    for (Band& band : bands) {
        out->append(band.chunk);
        band.chunk = QByteArray();
    }
    uchar check[4];
    putU32(check, adler);
    appendChunk(out, "IDAT", check, 4);
    appendChunk(out, "IEND", nullptr, 0);
    return true;
}

} // namespace platform
