/*
 * Keeps the list of selection outlines shared by the whole process and draws them in list order.
 */
#include "canvas/QKOpenGL/QKOpenGLSelectPathMgr.h"

QKOpenGLSelectPathMgr* QKOpenGLSelectPathMgr::shareSelectPathMgr()
{
    static QKOpenGLSelectPathMgr* shared = new QKOpenGLSelectPathMgr;
    return shared;
}

void QKOpenGLSelectPathMgr::addSelectPath(const std::shared_ptr<QKOpenGLSelectPath>& path)
{
    if (path)
        _selectPaths.append(path);
}

void QKOpenGLSelectPathMgr::addSelectPaths(const QList<std::shared_ptr<QKOpenGLSelectPath>>& paths)
{
    for (const std::shared_ptr<QKOpenGLSelectPath>& path : paths)
        addSelectPath(path);
}

void QKOpenGLSelectPathMgr::updateSelectPaths(const QList<std::shared_ptr<QKOpenGLSelectPath>>& paths)
{
    // The list is emptied before `paths` is read, so `paths` must not be the reference that
    // selectPaths() returns.
    _selectPaths.clear();
    addSelectPaths(paths);
}

void QKOpenGLSelectPathMgr::drawSelectPaths()
{
    for (const std::shared_ptr<QKOpenGLSelectPath>& path : std::as_const(_selectPaths))
        path->drawSelectPath();
}
