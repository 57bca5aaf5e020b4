#pragma once

#include <QString>

// What the canvas controller asks of the application half (panels, tabs).
// The application half installs an implementation; without one these requests
// are dropped, which is what a canvas test wants.
class QKCanvasAppSideInterface {
public:
    virtual ~QKCanvasAppSideInterface() = default;

    // A template was opened: the clip-art panel and the right tab adapt to it.
    virtual void changeClipArtCtrlStatus(const QString& templateIdentify) = 0;
    virtual void updateRigntTabName(const QString& templateIdentify) = 0;
    // Something the user did on the canvas could not be done: `what` failed,
    // and why.
    virtual void reportFailure(const QString& what, const QString& reason)
    {
        Q_UNUSED(what);
        Q_UNUSED(reason);
    }
};
