#pragma once

#include <memory>

#include "app/QKViewCtrl.h"
#include "canvas/QKTextPanelInterface.h"
#include "platform/KeyedArchive.h"

class QKTextFontManager;
class QKTextPanelDialogs;

// Turns the edit toolbar's font and colour buttons into the font and colour
// panels for the selected text, and the panels' changes into
// QKTextFontArrtChangeNotification (object: the font manager) and
// QKTextFontColorChangeNotification (object: the colour). Its own view is
// never shown.
class QKTextTemplateCtrl : public QKViewCtrl, public QKTextPanelInterface {
    Q_OBJECT

public:
    explicit QKTextTemplateCtrl(const QString& nibName, QObject* parent = nullptr);
    ~QKTextTemplateCtrl() override;

    // Installs itself as the controller's text panel.
    void setMainController(AppDelegate* controller) override;
    // Tests stand in for the panels; the Qt dialogs otherwise.
    void setDialogs(std::unique_ptr<QKTextPanelDialogs> dialogs);

    void popFontPanel(const std::shared_ptr<QKText>& text, const QRect& keepClear = QRect()) override;
    void popupColorPanel() override;

    // The panels' changes.
    void changeFont(const QFont& font);
    void changeColor(const QColor& color);

    QKTextFontManager* fontManager() const { return m_fontManager; }

    // "GujaratiMT-Bold" at 18: preset for a text of several fonts or none.
    static platform::Font defaultPresetFont();
    // The font to preset for `text`: the font of a single run covering all
    // of it, else defaultPresetFont().
    static platform::Font presetFontFor(const platform::AttributedString& text);

private:
    QKTextPanelDialogs& dialogs();

    QKTextFontManager* m_fontManager = nullptr;
    std::unique_ptr<QKTextPanelDialogs> m_dialogs;
};
