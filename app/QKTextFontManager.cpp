/*
 * Keeps the panel's font with two change flags: fontPicked sets them by comparison,
 * setSelectedFont clears them, and convertFont copies only the flagged parts onto another font.
 */
#include "app/QKTextFontManager.h"

platform::Font QKTextFontManager::fontFromQFont(const QFont& font)
{
    const bool bold = font.weight() >= QFont::DemiBold;
    const bool italic = font.italic();
    QString name = font.family();
    // Spaces go only when a style suffix is added: bold "Times New Roman" becomes
    // "TimesNewRoman-Bold", the regular face stays "Times New Roman".
    if (bold || italic) {
        name.remove(QLatin1Char(' '));
        name += bold && italic ? QStringLiteral("-BoldItalic") : bold ? QStringLiteral("-Bold") : QStringLiteral("-Italic");
    }
    // pointSizeF() is -1 for a font sized in pixels, so the pixel size stands in.
    return {name, font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize()), 0};
}

void QKTextFontManager::setSelectedFont(const platform::Font& font)
{
    m_selected = font;
    m_familyChanged = false;
    m_sizeChanged = false;
}

void QKTextFontManager::fontPicked(const QFont& font)
{
    const platform::Font picked = fontFromQFont(font);
    m_familyChanged = picked.name != m_selected.name;
    m_sizeChanged = picked.size != m_selected.size;
    m_selected = picked;
}

platform::Font QKTextFontManager::convertFont(const platform::Font& font) const
{
    platform::Font converted = font;
    if (m_familyChanged)
        converted.name = m_selected.name;
    if (m_sizeChanged)
        converted.size = m_selected.size;
    return converted;
}
