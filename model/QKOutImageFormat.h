#pragma once

#include <QString>
#include <QStringList>

// The fixed table of formats a finished collage can be written in, mapping the
// names shown to the user to file extensions and to the encoder's file types
// (platform::ImageFileType).
class QKOutImageFormat {
public:
    // The shared table, made on first use and never freed.
    static QKOutImageFormat* outImageFormat();

    QStringList supportFormatExt() const;
    QStringList supportFormatDescription() const;
    QString defaultOutImageFormatExt() const;

    // Unknown texts fall back to the default format (PNG). Comparisons are
    // case-sensitive: "jpg" and "JPG" are unknown.
    QString formatExtFromDescription(const QString& description) const;
    QString formatExtToDescription(const QString& ext) const;
    int formatTypeWithExt(const QString& ext) const;
    int formatTypeWithDescription(const QString& description) const;

private:
    QKOutImageFormat() = default;
    QKOutImageFormat(const QKOutImageFormat&) = delete;
    QKOutImageFormat& operator=(const QKOutImageFormat&) = delete;
};
