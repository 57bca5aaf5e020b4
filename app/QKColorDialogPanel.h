#pragma once

#include "app/QKColorPanelInterface.h"

// The colour panel over QColorDialog, opened as a window-modal sheet.
class QKColorDialogPanel : public QKColorPanelInterface {
public:
    void chooseColor(QWidget* parent, const QColor& initial, bool showAlpha,
                     std::function<void(const QColor&)> chosen) override;
};
