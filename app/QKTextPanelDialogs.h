#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

#include <functional>
#include <optional>

// The platform's font and colour panels as the text panel drives them, so
// tests can stand in for them.
class QKTextPanelDialogs {
public:
    virtual ~QKTextPanelDialogs() = default;
    // Brings the font panel to the front, showing `preset` when given, clear
    // of `keepClear` (global pixels: the text it edits) when given; each font
    // the user picks goes to `picked`. Not modal.
    virtual void showFontPanel(const std::optional<QFont>& preset, std::function<void(const QFont&)> picked,
                               const QRect& keepClear = QRect()) = 0;
    // Runs the colour panel modally; each colour the user picks goes to
    // `picked` at once. Returns when the panel is closed.
    virtual void runColorPanel(std::function<void(const QColor&)> picked) = 0;
};
