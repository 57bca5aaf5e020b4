/*
 * Turns one HTML source into a PDF held in memory or a PNG preview. load() has to succeed first,
 * because both outputs lay out the text it stored. Each output builds its own QTextDocument
 * through setUp(), so neither affects the other.
 */
#include "library/mklib/HelpDocument.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

namespace {

// Overwrites every match's group with `fill`, cycled to the group's length:
// the length stays, so the offsets in the PDF's cross-reference table stay right.
void pinField(QByteArray& pdf, const QRegularExpression& field, const QByteArray& fill)
{
    // Latin-1 maps every byte to one character, so the match offsets are also byte offsets in
    // `pdf`.
    const QString text = QString::fromLatin1(pdf);
    auto it = field.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Only the captured groups are overwritten, not the text around them. `fill` must not be
        // empty, since its size is the divisor.
        for (int group = 1; group <= m.lastCapturedIndex(); ++group)
            for (qsizetype i = m.capturedStart(group); i < m.capturedEnd(group); ++i)
                pdf[i] = fill[(i - m.capturedStart(group)) % fill.size()];
    }
}

} // namespace

bool HelpDocument::load(const QString& htmlPath)
{
    QFile file(htmlPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read the help source %1").arg(htmlPath);
        return false;
    }
    m_html = QString::fromUtf8(file.readAll());
    if (m_html.trimmed().isEmpty()) {
        m_error = QStringLiteral("the help source %1 is empty").arg(htmlPath);
        return false;
    }
    return true;
}

void HelpDocument::setUp(QTextDocument& document) const
{
    // The page layout in pdf() supplies the margins, so the document adds none of its own.
    document.setDocumentMargin(0);
    document.setHtml(m_html);
}

QByteArray HelpDocument::pdf() const
{
    QByteArray bytes;
    {
        // The inner block closes the writer and the buffer before `bytes` is patched.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Tessaly"));
        writer.setTitle(QStringLiteral("Tessaly Help"));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                         QPageLayout::Millimeter));
        QTextDocument document;
        setUp(document);
        document.print(&writer);
    }
    // The writer stamps each file with the time; a fixed date makes a rebuilt
    // library byte for byte the same.
    pinField(bytes, QRegularExpression(QStringLiteral("/CreationDate \\(D:([0-9]+)")), "20260101000000");
    return bytes;
}

bool HelpDocument::drawPreview(const QString& pngPath, int width) const
{
    QTextDocument document;
    setUp(document);
    // The width has to be set before size() is read, as the wrapping decides the height.
    document.setTextWidth(width);
    const QSizeF size = document.size();
    // int() drops the fraction, so the + 1 keeps the last line whole: 812.4 becomes 813.
    QImage image(width, int(size.height()) + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        document.drawContents(&painter);
    }
    return image.save(pngPath);
}
