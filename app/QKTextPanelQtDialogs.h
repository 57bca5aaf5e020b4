#pragma once

#include <QPointer>

#include "app/QKTextPanelDialogs.h"

class QFontDialog;

// The font and colour panels over QFontDialog and the shared QColorDialog.
class QKTextPanelQtDialogs : public QKTextPanelDialogs {
public:
    ~QKTextPanelQtDialogs() override;
    void showFontPanel(const std::optional<QFont>& preset, std::function<void(const QFont&)> picked) override;
    void runColorPanel(std::function<void(const QColor&)> picked) override;

private:
    QPointer<QFontDialog> m_fontPanel;
};
