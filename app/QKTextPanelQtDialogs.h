#pragma once

#include <QPointer>

#include "app/QKTextPanelDialogs.h"

class QFontDialog;

// The font and colour panels over QFontDialog and the shared QColorDialog.
class QKTextPanelQtDialogs : public QKTextPanelDialogs {
public:
    ~QKTextPanelQtDialogs() override;
    void showFontPanel(const std::optional<QFont>& preset, std::function<void(const QFont&)> picked,
                       const QRect& keepClear = QRect()) override;
    // Where a window of `size` goes on `screen` (its available area) beside
    // `keepClear` without covering it: right, left, below or above it, the
    // first that fits; else the one that covers least.
    static QPoint placeClearOf(const QSize& size, const QRect& keepClear, const QRect& screen);
    void runColorPanel(std::function<void(const QColor&)> picked) override;

private:
    QPointer<QFontDialog> m_fontPanel;
};
