#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// The user guide that the Help menu opens: an HTML source laid out on A4
// pages and written as PDF.
class HelpDocument {
public:
    // The guide's file name in the resources folder.
    static QString fileName() { return QStringLiteral("Tessaly.pdf"); }

    // Reads the HTML source; false, with error() set, when it cannot.
    bool load(const QString& htmlPath);
    // The guide as PDF bytes. The same source gives the same bytes: the
    // writer's creation date is pinned.
    QByteArray pdf() const;
    // Draws the guide's pages one below the other, `width` pixels wide, for
    // looking at.
    bool drawPreview(const QString& pngPath, int width) const;
    QString error() const { return m_error; }

private:
    void setUp(QTextDocument& document) const;

    QString m_html;
    QString m_error;
};
