#pragma once

#include <QList>

#include <cstdint>
#include <memory>

#include "canvas/QKOpenGL/QKOpenGLScene.h"

// The canvas's ordered scene list, shared by the canvas view (which draws it)
// and the controller (which keeps it in step with the document): scene 0 is
// the background, scene i + 1 shows element i. Out-of-range indexes and null
// scenes are ignored. Main thread only.
class QKSceneMgr {
public:
    static QKSceneMgr* sceneMgr();

    void addScenes(const std::shared_ptr<QKOpenGLScene>& scene);
    // Null when the index is negative or not below the count.
    std::shared_ptr<QKOpenGLScene> sceneAt(int64_t index) const;
    void removeSceneAt(int64_t index);
    // One removal per index in the list's order, each seeing the list as the
    // previous one left it: pass indexes in descending order.
    void removeScenes(const QList<int64_t>& indexes);
    void removeAllScene();
    // At an index from 0 to the count inclusive.
    void insertScene_at(const std::shared_ptr<QKOpenGLScene>& scene, int64_t index);
    // Moves the scene at from so that it ends at to (not a swap); both must be
    // below the count.
    void exchangeObjectAt_withObjectAt(int64_t from, int64_t to);
    // Draws every scene from index 0 upward.
    void render();
    int64_t scenesCount() const { return _scenes.size(); }

private:
    QList<std::shared_ptr<QKOpenGLScene>> _scenes;
};
