#pragma once

#include <QList>

#include <memory>

#include "canvas/QKOpenGL/QKOpenGLSelectPath.h"

// The outlines of the selection, drawn last by the canvas view. The controller
// replaces them as a whole after every change of the selection or of a
// selected element. Null outlines are ignored. Main thread only.
class QKOpenGLSelectPathMgr {
public:
    static QKOpenGLSelectPathMgr* shareSelectPathMgr();

    void addSelectPath(const std::shared_ptr<QKOpenGLSelectPath>& path);
    void addSelectPaths(const QList<std::shared_ptr<QKOpenGLSelectPath>>& paths);
    // Replaces the whole list; an empty list empties it.
    void updateSelectPaths(const QList<std::shared_ptr<QKOpenGLSelectPath>>& paths);
    void drawSelectPaths();

    const QList<std::shared_ptr<QKOpenGLSelectPath>>& selectPaths() const { return _selectPaths; }

private:
    QList<std::shared_ptr<QKOpenGLSelectPath>> _selectPaths;
};
