/*
 * Answers questions about output formats from one constant table whose rows join an extension, a
 * displayed name and an encoder type. Lookups search the rows in order and return a pointer into
 * the table or null, and the public methods turn null into the default format.
 */
#include "model/QKOutImageFormat.h"

#include "platform/image/ImageWriter.h"

#include <array>

namespace {

struct Format {
    const char* ext;
    const char* description;
    int fileType;
};

// The row order is also the order of the two support lists, so entry i of one belongs to entry i
// of the other.
constexpr std::array<Format, 6> kFormats{{
    {"jpeg", "JPEG", platform::ImageFileTypeJPEG},
    {"jp2", "JPEG-2000", platform::ImageFileTypeJPEG2000},
    {"png", "PNG", platform::ImageFileTypePNG},
    {"bmp", "Bitmap", platform::ImageFileTypeBMP},
    {"tiff", "TIFF", platform::ImageFileTypeTIFF},
    {"gif", "GIF", platform::ImageFileTypeGIF},
}};

// Must equal the ext of a row in kFormats: the fallbacks below dereference the row found for it
// without another null check.
constexpr const char* kDefaultExt = "png";

const Format* byExt(const QString& ext)
{
    for (const auto& f : kFormats) {
        if (ext == QLatin1String(f.ext))
            return &f;
    }
    return nullptr;
}

const Format* byDescription(const QString& description)
{
    for (const auto& f : kFormats) {
        if (description == QLatin1String(f.description))
            return &f;
    }
    return nullptr;
}

} // namespace

QKOutImageFormat* QKOutImageFormat::outImageFormat()
{
    // Since the object is not deleted, it stays usable in destructors that run at program exit.
    static QKOutImageFormat* const shared = new QKOutImageFormat;
    return shared;
}

QStringList QKOutImageFormat::supportFormatExt() const
{
    QStringList out;
    for (const auto& f : kFormats)
        out.append(QLatin1String(f.ext));
    return out;
}

QStringList QKOutImageFormat::supportFormatDescription() const
{
    QStringList out;
    for (const auto& f : kFormats)
        out.append(QLatin1String(f.description));
    return out;
}

QString QKOutImageFormat::defaultOutImageFormatExt() const
{
    return QLatin1String(kDefaultExt);
}

QString QKOutImageFormat::formatExtFromDescription(const QString& description) const
{
    const Format* f = byDescription(description);
    // "Bitmap" gives "bmp"; a text that is in no row, such as "WebP", gives "png".
    return f ? QString(QLatin1String(f->ext)) : defaultOutImageFormatExt();
}

QString QKOutImageFormat::formatExtToDescription(const QString& ext) const
{
    const Format* f = byExt(ext);
    // With "jpg" the first search finds nothing, the second finds the PNG row, and the result is
    // "PNG".
    if (!f)
        f = byExt(defaultOutImageFormatExt());
    return QLatin1String(f->description);
}

int QKOutImageFormat::formatTypeWithExt(const QString& ext) const
{
    const Format* f = byExt(ext);
    if (!f)
        f = byExt(defaultOutImageFormatExt());
    return f->fileType;
}

int QKOutImageFormat::formatTypeWithDescription(const QString& description) const
{
    // An unknown description has already become "png" after the inner call, so the outer one finds
    // its row at once.
    return formatTypeWithExt(formatExtFromDescription(description));
}
