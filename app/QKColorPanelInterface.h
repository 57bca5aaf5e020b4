#pragma once

#include <QColor>

#include <functional>

class QWidget;

// The colour panel as the panels see it: asked to pick a colour starting
// from `initial`, it calls `chosen` with each colour the user settles on, and
// not at all when the user cancels. Tests put a fake in its place.
class QKColorPanelInterface {
public:
    virtual ~QKColorPanelInterface() = default;
    virtual void chooseColor(QWidget* parent, const QColor& initial, bool showAlpha,
                             std::function<void(const QColor&)> chosen) = 0;
};
