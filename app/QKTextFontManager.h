#pragma once

#include <QFont>
#include <QObject>

#include "model/QKText.h"

// The shared font manager as the text elements see it: the font the font
// panel shows, and the user's last change in it (family, size or both),
// which convertFont applies to any font. It is the object of
// QKTextFontArrtChangeNotification.
class QKTextFontManager : public QObject, public QKText::FontManager {
    Q_OBJECT

public:
    explicit QKTextFontManager(QObject* parent = nullptr) : QObject(parent) {}

    // The panel's font as archived names have it ("Arial", "TimesNewRoman-Bold").
    static platform::Font fontFromQFont(const QFont& font);

    // Presets the panel's font; forgets the last change.
    void setSelectedFont(const platform::Font& font);
    // The user picked `font` in the panel: records what differs from the
    // font shown before.
    void fontPicked(const QFont& font);

    platform::Font selectedFont() const override { return m_selected; }
    platform::Font convertFont(const platform::Font& font) const override;
    platform::ArchiveDictionary convertAttributes(const platform::ArchiveDictionary& attributes) const override
    {
        return attributes;
    }

private:
    platform::Font m_selected;
    bool m_familyChanged = false;
    bool m_sizeChanged = false;
};
