/*
 * Turns a QImage into the bytes of a chosen file type, in memory, and optionally saves them.
 * writeImage calls encodeImage, which reads the compression factor from the properties and
 * dispatches on the file type: to Qt's writers, to the parallel JPEG and PNG encoders with Qt as
 * the fallback, or to the GIF and JPEG 2000 encoders here. Those two hand giflib and OpenJPEG
 * callbacks that write into the caller's QByteArray. Failure is reported as a false return, with a
 * message in errorString where the caller supplied one.
 */
#include "platform/image/ImageWriter.h"

#include <QBuffer>
#include <QHash>
#include <QImageWriter>
#include <QSaveFile>

#include <gif_lib.h>
#include <openjpeg.h>

#include "platform/image/JpegEncoder.h"
#include "platform/image/PngEncoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace platform {

namespace {

// errorString is optional throughout, so the null check sits here and callers pass their pointer
// on unchecked.
void setError(QString* errorString, const QString& text)
{
    if (errorString)
        *errorString = text;
}

// A compression factor in [0, 1], or a negative value when none was given.
double compressionFactor(const QVariantMap& properties)
{
    // A value that is missing, not a number, or not finite counts as not given. NaN has to be
    // caught before the clamp, which would pass it through into the later rounding.
    const auto it = properties.constFind(QLatin1String(kImageCompressionFactor));
    if (it == properties.constEnd())
        return -1;
    bool ok = false;
    const double f = it->toDouble(&ok);
    if (!ok || !std::isfinite(f))
        return -1;
    // An out-of-range value is pulled in rather than dropped: -0.5 becomes 0, so a negative result
    // can only mean that no factor was given.
    return std::clamp(f, 0.0, 1.0);
}

// A negative quality leaves the format plugin's own default in force. The buffer writes straight
// into out, so the encoded bytes need no further copy.
bool encodeWithQt(const QImage& image, const char* format, int quality, QByteArray* out,
                  QString* errorString)
{
    QBuffer buffer(out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image)) {
        setError(errorString, QStringLiteral("Cannot encode %1: %2")
                                  .arg(QLatin1String(format), writer.errorString()));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- GIF

// Median cut over a 15-bit colour histogram. Each histogram cell belongs to
// exactly one box, so mapping a pixel to its palette entry is a table look-up.
class MedianCut {
public:
    // Five bits for each of three channels: 32768 cells.
    static constexpr int kCells = 1 << 15;

    // Drops the low three bits of each channel and packs red highest. For example (255, 128, 8)
    // gives 31, 16 and 1, so cell 31 * 1024 + 16 * 32 + 1 = 32257. Alpha is ignored.
    static int cellOf(QRgb c) { return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3); }

    // Sums the full 8-bit values, not the 5-bit ones, so that a palette entry can later be the
    // true mean of its pixels. The 64-bit sums leave ample room for the largest GIF.
    void add(QRgb c)
    {
        Cell& cell = m_cells[cellOf(c)];
        ++cell.count;
        cell.r += qRed(c);
        cell.g += qGreen(c);
        cell.b += qBlue(c);
    }

    // Fills the palette (at most maxColours entries) and the cell-to-index map.
    void build(int maxColours, std::vector<QRgb>* palette, std::vector<uint8_t>* cellIndex)
    {
        // Boxes are index ranges into this list of occupied cells. Leaving empty cells out means
        // that every box made by a split holds pixels. At least one colour must have been added
        // before, or the single starting box would be empty and the mean below would divide by
        // zero.
        std::vector<int> used;
        for (int i = 0; i < kCells; ++i) {
            if (m_cells[i].count)
                used.push_back(i);
        }
        std::vector<Box> boxes;
        boxes.push_back(makeBox(used, 0, int(used.size())));
        while (int(boxes.size()) < maxColours) {
            // Split the box with the widest channel range, weighted by how
            // many pixels it holds, so that large smooth areas get colours.
            int best = -1;
            double bestScore = 0;
            for (int i = 0; i < int(boxes.size()); ++i) {
                const Box& b = boxes[i];
                // A single cell cannot be divided. Two or more cells differ in at least one
                // channel, so their score is above zero; best therefore stays -1 only when every
                // box is down to one cell, and the palette ends up shorter than maxColours.
                if (b.end - b.begin < 2)
                    continue;
                // The square root tempers the pixel count. A range of 10 over 10000 pixels scores
                // 1000 and is split before a range of 30 over 100 pixels, which scores 300.
                const double score = double(b.widestRange()) * std::sqrt(double(b.pixels));
                if (score > bestScore) {
                    bestScore = score;
                    best = i;
                }
            }
            if (best < 0)
                break;
            // A copy, because boxes[best] is overwritten below while box.end is still needed, and
            // push_back may move the elements.
            Box box = boxes[best];
            const int channel = box.widestChannel();
            // Reorders this box's own range only, so the ranges held by the other boxes stay
            // valid.
            std::sort(used.begin() + box.begin, used.begin() + box.end, [channel](int a, int b) {
                return channelOf(a, channel) < channelOf(b, channel);
            });
            // Walks to the pixel median, keeping both halves non-empty. With counts 1, 1, 6 half
            // is 4: the first two cells pass and the third would make 8, so the split falls before
            // it. With 6, 1, 1 the first cell already exceeds half, and mid is moved up by one to
            // keep it on the left.
            uint64_t half = box.pixels / 2, seen = 0;
            int mid = box.begin;
            while (mid < box.end - 1 && seen + m_cells[used[mid]].count <= half)
                seen += m_cells[used[mid++]].count;
            if (mid == box.begin)
                mid = box.begin + 1;
            boxes[best] = makeBox(used, box.begin, mid);
            boxes.push_back(makeBox(used, mid, box.end));
        }
        palette->clear();
        cellIndex->assign(kCells, 0);
        for (const Box& b : boxes) {
            // The palette entry is the mean weighted by pixel count, and adding n / 2 rounds it to
            // nearest: a sum of 7 over 2 pixels gives (7 + 1) / 2 = 4. The index stored for the
            // cells is the palette's size before the push, which is where this box's colour will
            // land. It fits a byte as long as maxColours is at most 256.
            uint64_t n = 0, r = 0, g = 0, bl = 0;
            for (int i = b.begin; i < b.end; ++i) {
                const Cell& c = m_cells[used[i]];
                n += c.count;
                r += c.r;
                g += c.g;
                bl += c.b;
                (*cellIndex)[used[i]] = uint8_t(palette->size());
            }
            palette->push_back(qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((bl + n / 2) / n)));
        }
    }

private:
    struct Cell {
        uint64_t count = 0, r = 0, g = 0, b = 0;
    };
    struct Box {
        // Half-open range into the list of used cells.
        int begin = 0, end = 0;
        uint64_t pixels = 0;
        // Bounds in 5-bit channel units, inside out at first so that the first cell sets both
        // ends.
        std::array<int, 3> lo{31, 31, 31}, hi{0, 0, 0};
        int widestChannel() const
        {
            int c = 0;
            for (int i = 1; i < 3; ++i) {
                // Strictly greater, so ties go to red before green and green before blue.
                if (hi[i] - lo[i] > hi[c] - lo[c])
                    c = i;
            }
            return c;
        }
        int widestRange() const { return hi[widestChannel()] - lo[widestChannel()]; }
    };

    // Undoes the packing of cellOf: channel 0 shifts by 10, 1 by 5, 2 by 0. Cell 32257 gives 16
    // for channel 1.
    static int channelOf(int cell, int channel) { return (cell >> (10 - 5 * channel)) & 31; }

    // Measures the bounds afresh from the cells in the range, so that after a split each half has
    // its own tight box and its score reflects what it really holds.
    Box makeBox(const std::vector<int>& used, int begin, int end) const
    {
        Box b;
        b.begin = begin;
        b.end = end;
        for (int i = begin; i < end; ++i) {
            b.pixels += m_cells[used[i]].count;
            for (int ch = 0; ch < 3; ++ch) {
                b.lo[ch] = std::min(b.lo[ch], channelOf(used[i], ch));
                b.hi[ch] = std::max(b.hi[ch], channelOf(used[i], ch));
            }
        }
        return b;
    }

    std::vector<Cell> m_cells = std::vector<Cell>(kCells);
};

// giflib's output callback. UserData is the QByteArray given to EGifOpen, and returning the full
// length tells giflib that everything was written.
int gifWrite(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<QByteArray*>(gif->UserData);
    out->append(reinterpret_cast<const char*>(data), length);
    return length;
}

bool encodeGif(const QImage& source, QByteArray* out, QString* errorString)
{
    // One short of the 256 entries a GIF colour table can hold, which leaves an index for
    // transparency.
    constexpr int kMaxColours = 255;
    const int w = source.width(), h = source.height();
    // GIF stores its dimensions in 16-bit fields.
    if (w > 65535 || h > 65535) {
        setError(errorString, QStringLiteral("Image too large for GIF"));
        return false;
    }
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);

    // Exact colours when there are few enough, else a median-cut palette.
    bool hasTransparent = false;
    QHash<QRgb, int> exact;
    bool fitsExactly = true;
    MedianCut cut;
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // GIF pixels are either opaque or absent, so alpha is cut at half: below 128 becomes
            // transparent and adds no colour, the rest is made fully opaque.
            if (qAlpha(line[x]) < 128) {
                hasTransparent = true;
                continue;
            }
            const QRgb c = line[x] | 0xff000000u;
            // The histogram is fed even while the exact table still fits, because the 256th
            // distinct colour may turn up on the last row and the median cut then needs every
            // pixel before it.
            cut.add(c);
            if (fitsExactly && !exact.contains(c)) {
                if (exact.size() == kMaxColours)
                    fitsExactly = false;
                else
                    exact.insert(c, int(exact.size()));
            }
        }
    }

    std::vector<QRgb> palette;
    std::vector<uint8_t> cellIndex;
    if (fitsExactly) {
        // The hash values are insertion numbers from 0 without gaps, so they fill the palette
        // completely.
        palette.resize(exact.size());
        for (auto it = exact.cbegin(); it != exact.cend(); ++it)
            palette[it.value()] = it.key();
    } else {
        cut.build(kMaxColours, &palette, &cellIndex);
    }
    // Transparency takes the slot after the last colour, at most index 255. A wholly transparent
    // picture has an empty palette and uses index 0.
    const int transparentIndex = hasTransparent ? int(palette.size()) : -1;
    // A GIF colour table has at least two entries and a power of two of them, so the rest is
    // padded with black. Five colours need 3 bits and give a table of 8.
    const int colourCount = std::max(2, int(palette.size()) + (hasTransparent ? 1 : 0));
    const int bits = GifBitSize(colourCount);
    std::vector<GifColorType> colours(size_t(1) << bits, GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); ++i)
        colours[i] = GifColorType{GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])),
                                  GifByteType(qBlue(palette[i]))};

    // Widened before multiplying, since 65535 x 65535 overflows an int.
    std::vector<GifPixelType> indices(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        GifPixelType* row = indices.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) < 128)
                row[x] = GifPixelType(transparentIndex);
            else if (fitsExactly)
                row[x] = GifPixelType(exact.value(line[x] | 0xff000000u));
            else
                row[x] = cellIndex[MedianCut::cellOf(line[x])];
        }
    }

    int error = 0;
    out->clear();
    GifFileType* gif = EGifOpen(out, gifWrite, &error);
    if (!gif) {
        setError(errorString, QStringLiteral("Cannot start GIF: %1").arg(QLatin1String(GifErrorString(error))));
        return false;
    }
    ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
    bool ok = map != nullptr;
    // The graphics control extension belongs to GIF89a. The version has to be chosen before the
    // screen descriptor, since that call writes the file header.
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
    // The extension applies to the image that follows it, so it must come before the image
    // descriptor.
    if (ok && hasTransparent) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparentIndex;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    }
    // No local colour map: the indices refer to the global one in the screen descriptor.
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, indices.data() + size_t(y) * size_t(w), w) == GIF_OK;
    // The code is read out first because it lives in the structure that closing frees.
    if (!ok)
        error = gif->Error;
    // Closing frees the file structure whether or not it succeeds.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    // giflib works on its own copy of the map, so this one is released here whether or not
    // encoding succeeded.
    GifFreeMapObject(map);
    if (!ok) {
        setError(errorString, QStringLiteral("Cannot encode GIF: %1").arg(QLatin1String(GifErrorString(error))));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- JPEG 2000

struct MemoryStream {
    // Belongs to the caller. The callbacks below keep pos within the array's size, so a write
    // starts inside it or exactly at its end.
    QByteArray* data;
    qint64 pos = 0;
};

OPJ_SIZE_T jp2Write(void* buffer, OPJ_SIZE_T bytes, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    // The encoder may seek back to fill in a length it did not know earlier, so the array grows
    // only when a write passes its end. Four bytes at position 8 of 100 overwrite in place and
    // leave the size at 100.
    const qint64 end = s->pos + qint64(bytes);
    if (end > s->data->size())
        s->data->resize(end);
    std::memcpy(s->data->data() + s->pos, buffer, bytes);
    s->pos = end;
    return bytes;
}

OPJ_OFF_T jp2Skip(OPJ_OFF_T bytes, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    if (s->pos + bytes < 0)
        return -1;
    // Moving past the end pads with zeros, which keeps a gap from holding uninitialised bytes.
    s->pos += bytes;
    if (s->pos > s->data->size())
        s->data->resize(s->pos, '\0');
    return bytes;
}

OPJ_BOOL jp2Seek(OPJ_OFF_T position, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    if (position < 0)
        return OPJ_FALSE;
    s->pos = position;
    if (s->pos > s->data->size())
        s->data->resize(s->pos, '\0');
    return OPJ_TRUE;
}

void jp2Quiet(const char*, void*) {}

void jp2Error(const char* message, void* user)
{
    // Keeps the first message, since later ones tend to be consequences of it, and trims the line
    // break OpenJPEG ends its messages with.
    auto* text = static_cast<QString*>(user);
    if (text->isEmpty())
        *text = QString::fromUtf8(message).trimmed();
}

bool encodeJpeg2000(const QImage& source, double factor, QByteArray* out, QString* errorString)
{
    const bool alpha = source.hasAlphaChannel();
    // Both target formats are 32 bits wide and hold plain, not premultiplied, colour, so the pixel
    // loop can read either as QRgb.
    const QImage image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const OPJ_UINT32 w = OPJ_UINT32(image.width()), h = OPJ_UINT32(image.height());
    const int numComps = alpha ? 4 : 3;

    // Describes four components although only numComps are used. Each is full resolution, 8-bit
    // and unsigned.
    std::array<opj_image_cmptparm_t, 4> parms{};
    for (auto& p : parms) {
        p.dx = p.dy = 1;
        p.w = w;
        p.h = h;
        p.prec = 8;
        p.sgnd = 0;
    }
    opj_image_t* jimage = opj_image_create(OPJ_UINT32(numComps), parms.data(), OPJ_CLRSPC_SRGB);
    if (!jimage) {
        setError(errorString, QStringLiteral("Cannot encode JPEG 2000: out of memory"));
        return false;
    }
    jimage->x0 = 0;
    jimage->y0 = 0;
    jimage->x1 = w;
    jimage->y1 = h;
    if (alpha)
        jimage->comps[3].alpha = 1; // written as an opacity channel in the cdef box
    // OpenJPEG wants one plane of integers per component, stored row after row without padding.
    for (OPJ_UINT32 y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(int(y)));
        const size_t row = size_t(y) * w;
        for (OPJ_UINT32 x = 0; x < w; ++x) {
            jimage->comps[0].data[row + x] = qRed(line[x]);
            jimage->comps[1].data[row + x] = qGreen(line[x]);
            jimage->comps[2].data[row + x] = qBlue(line[x]);
            if (alpha)
                jimage->comps[3].data[row + x] = qAlpha(line[x]);
        }
    }

    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    // Makes the encoder allocate by the rates in tcp_rates, of which the single quality layer uses
    // the first.
    params.cp_disto_alloc = 1;
    // Decorrelates the first three components before coding; there are always at least three here.
    params.tcp_mct = 1;
    // A factor of 1 and an absent (negative) factor both fall through to lossless. Below 1 the
    // rate is a compression ratio: 0.8 gives 1 + 0.2 * 49 = 10.8, so about 10.8:1.
    if (factor >= 0 && factor < 1) {
        params.irreversible = 1;
        // 0 gives 50:1, values near 1 little compression.
        params.tcp_rates[0] = float(1.0 + (1.0 - factor) * 49.0);
    } else {
        params.irreversible = 0;
        params.tcp_rates[0] = 0; // lossless
    }
    // Every resolution level needs at least one pixel per side.
    const OPJ_UINT32 smallest = std::min(w, h);
    // Each further level halves the picture. With a shorter side of 5 the halves are 2 and 1 and
    // then 0, so the loop stops at 3 levels; a side of 1 gets a single level. The library's
    // default count remains the upper limit.
    int levels = 1;
    while (levels < params.numresolution && (smallest >> levels) > 0)
        ++levels;
    params.numresolution = levels;

    QString opjError;
    out->clear();
    MemoryStream memory{out};
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    // OPJ_FALSE makes it an output stream.
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    bool ok = codec && stream;
    if (ok) {
        opj_set_info_handler(codec, jp2Quiet, nullptr);
        opj_set_warning_handler(codec, jp2Quiet, nullptr);
        opj_set_error_handler(codec, jp2Error, &opjError);
        opj_stream_set_write_function(stream, jp2Write);
        opj_stream_set_skip_function(stream, jp2Skip);
        opj_stream_set_seek_function(stream, jp2Seek);
        // No free function is given because memory lives on this stack frame; it outlives the
        // stream, which is destroyed below.
        opj_stream_set_user_data(stream, &memory, nullptr);
        // The calls depend on each other in this order, and the first failure skips the rest.
        // opj_end_compress completes the file, so its result counts as well.
        ok = opj_setup_encoder(codec, &params, jimage) && opj_start_compress(codec, jimage, stream)
            && opj_encode(codec, stream) && opj_end_compress(codec, stream);
    }
    // Reached on success and failure alike, and either pointer may be null if its creation failed.
    if (stream)
        opj_stream_destroy(stream);
    if (codec)
        opj_destroy_codec(codec);
    opj_image_destroy(jimage);
    if (!ok) {
        out->clear();
        setError(errorString, QStringLiteral("Cannot encode JPEG 2000: %1")
                                  .arg(opjError.isEmpty() ? QStringLiteral("encoder failed") : opjError));
        return false;
    }
    return true;
}

} // namespace

// Clears out before anything else, so bytes from an earlier call do not survive an error. A null
// out returns false without a message.
bool encodeImage(const QImage& image, int fileType, const QVariantMap& properties,
                 QByteArray* out, QString* errorString)
{
    if (!out)
        return false;
    out->clear();
    if (image.isNull()) {
        setError(errorString, QStringLiteral("No image to encode"));
        return false;
    }
    // Only JPEG and JPEG 2000 use the factor; the other types ignore it.
    const double factor = compressionFactor(properties);
    switch (fileType) {
    case ImageFileTypeTIFF:
        return encodeWithQt(image, "tiff", -1, out, errorString);
    case ImageFileTypeBMP:
        return encodeWithQt(image, "bmp", -1, out, errorString);
    case ImageFileTypeGIF:
        return encodeGif(image, out, errorString);
    case ImageFileTypeJPEG: {
        // Maps 0..1 to Qt's 0..100 scale, so 0.8 becomes 80, and passes an absent factor on as -1
        // for the default quality.
        const int quality = factor < 0 ? -1 : int(std::lround(factor * 100));
        // Ours uses every core; other pixel formats, and pictures with text
        // or a colour profile to carry, go through Qt's writer.
        if (JpegEncoder::encode(image, quality, out))
            return true;
        return encodeWithQt(image, "jpeg", quality, out, errorString);
    }
    case ImageFileTypePNG:
        // Ours uses every core; pictures of more than 8 bits a channel keep
        // them through Qt's writer.
        if (PngEncoder::encode(image, out))
            return true;
        return encodeWithQt(image, "png", -1, out, errorString);
    case ImageFileTypeJPEG2000:
        return encodeJpeg2000(image, factor, out, errorString);
    default:
        setError(errorString, QStringLiteral("Unknown image file type %1").arg(fileType));
        return false;
    }
}

// Encodes completely in memory first, so an encoding failure returns before the file at path is
// touched.
bool writeImage(const QImage& image, const QString& path, int fileType,
                const QVariantMap& properties, QString* errorString)
{
    QByteArray bytes;
    if (!encodeImage(image, fileType, properties, &bytes, errorString))
        return false;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed or short
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(errorString, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        setError(errorString, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace platform
