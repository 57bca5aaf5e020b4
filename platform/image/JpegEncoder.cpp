#include "platform/image/JpegEncoder.h"

#include <QColorSpace>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace platform {

namespace {

// Rows of one block row at 4:2:0, and the restart markers' cycle of eight:
// a band of a whole number of cycles starts on RST0, as the next marker of a
// single pass would be numbered there.
constexpr int kBlockRowHeight = 16;
constexpr int kBandQuantum = 8 * kBlockRowHeight;

// libjpeg reports errors by longjmp: the frame that calls it holds nothing
// with a destructor.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOnError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
}

void ignoreMessage(j_common_ptr) {}

// The coded bytes of one band, in a buffer grown with realloc so that an
// error anywhere leaves one valid pointer to free.
struct Sink {
    jpeg_destination_mgr manager;
    unsigned char* data = nullptr;
    size_t capacity = 0;
    size_t size = 0;
};

Sink* sinkOf(j_compress_ptr cinfo)
{
    return reinterpret_cast<Sink*>(cinfo->dest);
}

// Room for `capacity` bytes, those written so far kept.
void sinkReserve(j_compress_ptr cinfo, size_t capacity)
{
    Sink* s = sinkOf(cinfo);
    const size_t used = s->capacity - s->manager.free_in_buffer;
    void* grown = std::realloc(s->data, capacity);
    if (!grown) {
        cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
        cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    }
    s->data = static_cast<unsigned char*>(grown);
    s->capacity = capacity;
    s->manager.next_output_byte = s->data + used;
    s->manager.free_in_buffer = capacity - used;
}

void sinkStart(j_compress_ptr cinfo)
{
    // The library writes a byte before it asks for room: the buffer is never
    // empty. A quarter of a byte a pixel holds most photos at the usual quality.
    Sink* s = sinkOf(cinfo);
    s->manager.free_in_buffer = s->capacity;
    sinkReserve(cinfo, 64 * 1024 + size_t(cinfo->image_width) * cinfo->image_height / 4);
}

boolean sinkGrow(j_compress_ptr cinfo)
{
    // Called with the whole buffer used.
    sinkReserve(cinfo, sinkOf(cinfo)->capacity * 2);
    return TRUE;
}

void sinkEnd(j_compress_ptr cinfo)
{
    Sink* s = sinkOf(cinfo);
    s->size = s->capacity - s->manager.free_in_buffer;
}

struct Density {
    UINT8 unit = 0; // 0: aspect ratio only, 1: per inch, 2: per centimetre
    UINT16 x = 1, y = 1;
};

// Dots per inch when the picture's resolution is nearer a whole number of
// them than of dots per centimetre.
Density densityOf(const QImage& image)
{
    const int dpmX = image.dotsPerMeterX(), dpmY = image.dotsPerMeterY();
    if (dpmX <= 0 || dpmY <= 0)
        return {};
    const double inchX = dpmX * 0.0254, inchY = dpmY * 0.0254;
    const double cmX = dpmX / 100.0, cmY = dpmY / 100.0;
    const double offInch = std::abs(inchX - std::round(inchX)) + std::abs(inchY - std::round(inchY));
    const double offCm = std::abs(cmX - std::round(cmX)) + std::abs(cmY - std::round(cmY));
    auto field = [](double v) { return UINT16(std::clamp(std::lround(v), 1L, 65535L)); };
    if (offInch < offCm)
        return {1, field(inchX), field(inchY)};
    return {2, field(cmX), field(cmY)};
}

struct Band {
    const uchar* bits = nullptr; // the band's first row
    qsizetype stride = 0;
    int width = 0;
    int rows = 0;
    int quality = 75;
    bool restarts = false;
    Density density;
    Sink sink;
};

bool compress(Band& band)
{
    jpeg_compress_struct cinfo;
    ErrorJump error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOnError;
    error.manager.output_message = ignoreMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    band.sink.manager.init_destination = sinkStart;
    band.sink.manager.empty_output_buffer = sinkGrow;
    band.sink.manager.term_destination = sinkEnd;
    cinfo.dest = &band.sink.manager;
    cinfo.image_width = JDIMENSION(band.width);
    cinfo.image_height = JDIMENSION(band.rows);
    cinfo.input_components = 4;
    // A 32-bit pixel lies in memory as blue, green, red, alpha.
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, band.quality, TRUE);
    cinfo.density_unit = band.density.unit;
    cinfo.X_density = band.density.x;
    cinfo.Y_density = band.density.y;
    if (band.restarts)
        cinfo.restart_in_rows = 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[kBlockRowHeight];
        const int first = int(cinfo.next_scanline);
        const int count = std::min(kBlockRowHeight, band.rows - first);
        for (int i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(band.bits + (first + i) * band.stride);
        jpeg_write_scanlines(&cinfo, rows, JDIMENSION(count));
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Where a band's headers end (after its start-of-scan segment) and where its
// frame header keeps the picture's height; false when the stream is not laid
// out as the library writes it.
bool findScan(const unsigned char* d, size_t n, size_t* scanStart, size_t* heightAt)
{
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return false;
    size_t pos = 2;
    *heightAt = 0;
    while (pos + 4 <= n) {
        if (d[pos] != 0xFF)
            return false;
        const unsigned char marker = d[pos + 1];
        const size_t length = size_t(d[pos + 2]) << 8 | d[pos + 3];
        if (length < 2 || pos + 2 + length > n)
            return false;
        if (marker == 0xC0 && length >= 7)
            *heightAt = pos + 5;
        if (marker == 0xDA) {
            *scanStart = pos + 2 + length;
            return *heightAt != 0 && n >= *scanStart + 2 && d[n - 2] == 0xFF && d[n - 1] == 0xD9;
        }
        pos += 2 + length;
    }
    return false;
}

} // namespace

bool JpegEncoder::encode(const QImage& image, int quality, QByteArray* out)
{
    if (!out || image.isNull())
        return false;
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    if (!image.textKeys().isEmpty() || image.colorSpace().isValid())
        return false;
    const int w = image.width(), h = image.height();
    if (w > JPEG_MAX_DIMENSION || h > JPEG_MAX_DIMENSION)
        return false;

    // A few bands per thread, so that a slowed thread holds up little.
    const int threads = std::max(1, QThread::idealThreadCount());
    const int quanta = (h + kBandQuantum - 1) / kBandQuantum;
    const int perBand = std::max(1, quanta / (threads * 2));
    const int bandRows = perBand * kBandQuantum;
    const int bandCount = (h + bandRows - 1) / bandRows;
    std::vector<Band> bands(static_cast<size_t>(bandCount));
    for (int k = 0; k < bandCount; ++k) {
        Band& b = bands[size_t(k)];
        b.bits = image.constScanLine(k * bandRows);
        b.stride = image.bytesPerLine();
        b.width = w;
        b.rows = std::min(bandRows, h - k * bandRows);
        b.quality = quality < 0 ? 75 : std::clamp(quality, 0, 100);
        b.restarts = bandCount > 1;
        b.density = densityOf(image);
    }
    std::vector<char> done(bands.size(), 0);
    std::vector<int> index(bands.size());
    for (size_t k = 0; k < index.size(); ++k)
        index[k] = int(k);
    QtConcurrent::blockingMap(index, [&](int k) { done[size_t(k)] = compress(bands[size_t(k)]) ? 1 : 0; });

    bool ok = std::all_of(done.begin(), done.end(), [](char d) { return d != 0; });
    std::vector<size_t> scans(bands.size());
    size_t heightAt = 0, total = 2;
    for (size_t k = 0; ok && k < bands.size(); ++k) {
        size_t at = 0;
        ok = findScan(bands[k].sink.data, bands[k].sink.size, &scans[k], &at);
        if (k == 0)
            heightAt = at;
        // The first band without its end marker; the others' data with a restart marker each.
        total += k == 0 ? bands[k].sink.size - 2 : bands[k].sink.size - scans[k];
    }
    if (ok) {
        out->resize(qsizetype(total));
        auto* d = reinterpret_cast<unsigned char*>(out->data());
        size_t pos = 0;
        // The first band's headers and data, its height made the picture's.
        const Sink& first = bands[0].sink;
        std::memcpy(d, first.data, first.size - 2);
        d[heightAt] = static_cast<unsigned char>(h >> 8);
        d[heightAt + 1] = static_cast<unsigned char>(h & 0xFF);
        pos = first.size - 2;
        for (size_t k = 1; k < bands.size(); ++k) {
            // The marker that ends the block row before this band.
            const int blockRows = int(k) * bandRows / kBlockRowHeight;
            d[pos++] = 0xFF;
            d[pos++] = static_cast<unsigned char>(0xD0 + ((blockRows - 1) & 7));
            const Sink& s = bands[k].sink;
            const size_t length = s.size - 2 - scans[k];
            std::memcpy(d + pos, s.data + scans[k], length);
            pos += length;
        }
        d[pos++] = 0xFF;
        d[pos++] = 0xD9;
    }
    for (Band& b : bands)
        std::free(b.sink.data);
    return ok;
}

} // namespace platform
