/*
 * Lets the controller's toolbar logic run without widgets: a requested mode sets the size, the
 * controller places the frame, and tests read both back.
 */
#pragma once

#include <QList>

#include "canvas/QKEditToolBarInterface.h"

// A toolbar without widgets: records what the controller asks of it, with
// the sizes the real toolbar's layouts give.
class FakeEditToolBar : public QKEditToolBarInterface {
public:
    // Holds every request in order, including repeated ones.
    QList<std::int32_t> modes;
    std::int32_t status = -1;
    platform::Rect frame;
    bool onScrollView = false;
    int additions = 0;

    void showEditToolBar(std::int32_t mode) override
    {
        modes.append(mode);
        // Indexed by mode, so mode 1 is 404 wide; the controller needs this width to centre the
        // bar.
        static constexpr double kWidths[] = {103, 404, 189, 103};
        // Another mode is recorded but keeps the previous size.
        if (mode >= 0 && mode <= 3)
            frame.size = {kWidths[mode], 44};
    }
    void setBtnStatus(std::int32_t s) override { status = s; }
    platform::Size viewSize() const override { return frame.size; }
    void setViewFrame(const platform::Rect& f) override { frame = f; }
    platform::Rect viewFrame() const override { return frame; }
    bool hasSuperview() const override { return onScrollView; }
    void addToScrollView() override
    {
        onScrollView = true;
        ++additions;
    }
    void removeFromSuperview() override { onScrollView = false; }
};
