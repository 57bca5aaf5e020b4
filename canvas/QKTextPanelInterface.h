#pragma once

#include <QRect>

#include <memory>

class QKText;

// The text panel of the application half as the canvas controller uses it:
// the edit toolbar's font and colour buttons open the platform's font and
// colour panels for the selected text. Their changes come back as
// QKTextFontArrtChangeNotification and QKTextFontColorChangeNotification.
class QKTextPanelInterface {
public:
    virtual ~QKTextPanelInterface() = default;

    // `keepClear`: where the text shows on screen (global pixels), which the
    // font panel leaves free; none when unknown.
    virtual void popFontPanel(const std::shared_ptr<QKText>& text, const QRect& keepClear = QRect()) = 0;
    virtual void popupColorPanel() = 0;
};
