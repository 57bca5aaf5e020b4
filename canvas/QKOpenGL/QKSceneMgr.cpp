/*
 * Keeps the single list of scenes that sceneMgr() hands to its callers, and draws it in order. The
 * editing calls check their arguments and leave the list unchanged when a check fails. Scenes are
 * held by shared pointer, so removing one frees it only if nobody else holds it.
 */
#include "canvas/QKOpenGL/QKSceneMgr.h"

QKSceneMgr* QKSceneMgr::sceneMgr()
{
    static QKSceneMgr* shared = new QKSceneMgr;
    return shared;
}

void QKSceneMgr::addScenes(const std::shared_ptr<QKOpenGLScene>& scene)
{
    if (scene)
        _scenes.append(scene);
}

std::shared_ptr<QKOpenGLScene> QKSceneMgr::sceneAt(int64_t index) const
{
    if (index < 0 || index >= _scenes.size())
        return nullptr;
    return _scenes.at(index);
}

void QKSceneMgr::removeSceneAt(int64_t index)
{
    if (index < 0 || index >= _scenes.size())
        return;
    _scenes.removeAt(index);
}

void QKSceneMgr::removeScenes(const QList<int64_t>& indexes)
{
    for (int64_t index : indexes)
        removeSceneAt(index);
}

void QKSceneMgr::removeAllScene()
{
    _scenes.clear();
}

void QKSceneMgr::insertScene_at(const std::shared_ptr<QKOpenGLScene>& scene, int64_t index)
{
    if (!scene || index < 0 || index > _scenes.size())
        return;
    _scenes.insert(index, scene);
}

void QKSceneMgr::exchangeObjectAt_withObjectAt(int64_t from, int64_t to)
{
    if (from < 0 || to < 0 || from >= _scenes.size() || to >= _scenes.size())
        return;
    std::shared_ptr<QKOpenGLScene> scene = _scenes.takeAt(from);
    // takeAt() has already shortened the list, so [A, B, C] with from 0 and to 2 becomes [B, C,
    // A].
    _scenes.insert(to, scene);
}

void QKSceneMgr::render()
{
    for (const std::shared_ptr<QKOpenGLScene>& scene : std::as_const(_scenes))
        scene->render();
}
