/*
 * Stands in for the canvas and its scroll view so that the controller can run with no window and
 * no GL context. Descriptions arrive through load or the add and insert calls, become plain
 * entries in one vector, and are read back by index or straight from the public fields. Fitting
 * goes through one shared bounds object and the current frame size, so a new frame size changes
 * later answers but moves no scene by itself.
 */
#pragma once

#include <QImage>
#include <QList>
#include <QStringList>

#include <vector>

#include "canvas/QKCanvasViewInterface.h"
#include "canvas/QKCollageBounds.h"
#include "canvas/QKScrollViewInterface.h"

// A canvas view without GL: it keeps the scene list as plain data, applies a
// loaded list the way the real view does (scenes reused by index), and notes
// the scene operations that tests care about in `log`.
class FakeCanvasView : public QKCanvasViewInterface {
public:
    struct Scene {
        int id = 0; // stays with the scene while it is reused
        QImage image;
        double angle = 0;
        platform::Rect position;
        platform::Rect rotatePosition;
    };

    std::vector<Scene> scenes;
    QStringList log;
    // The list exactly as load received it, with the background still a marker and not yet a
    // fitted rectangle.
    QList<QKSceneDescription> lastLoad;
    QKCollageBounds zoom;
    platform::Size frame{900, 600};
    double layerScaling = 1;
    int redraws = 0;
    int currentContextCalls = 0;

    void load(const QList<QKSceneDescription>& list) override
    {
        ++currentContextCalls;
        lastLoad = list;
        const qsizetype n = static_cast<qsizetype>(scenes.size());
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QKSceneDescription& d = list[i];
            // A reused scene keeps its id and a new one takes the next number, so tests can follow
            // one scene when it changes index.
            Scene s = i < n ? scenes[i] : Scene{m_nextId++, {}, 0, {}, {}};
            s.image = d.sceneTexture;
            // Only the size of the background's rectangle is used: 450 x 300 in a 900 x 600 frame
            // is fitted to (0, 0, 900, 600).
            s.position = d.isBackground() ? drawImageBounds(d.scenePosition.size) : d.scenePosition;
            s.angle = d.sceneRotateAngle;
            // A rebuild drops the separate turning rectangle; it stays empty until a refresh sets
            // it again.
            s.rotatePosition = {};
            if (i < n)
                scenes[i] = s;
            else
                scenes.push_back(s);
        }
        // n is the count before the load. Going from the end down keeps the remaining indexes
        // valid: with 6 scenes and a list of 4, index 5 goes first, then 4.
        for (qsizetype i = n - 1; i >= list.size(); --i)
            removeSceneAt(i);
    }
    void makeOpenGLCurrentContext() override { ++currentContextCalls; }

    qint64 scenesCount() const override { return static_cast<qint64>(scenes.size()); }
    // Guards the indexed calls: out of range, getters answer zero or an empty rectangle and
    // setters do nothing.
    bool has(qint64 i) const { return i >= 0 && i < scenesCount(); }
    double sceneRotateAngleAt(qint64 i) const override { return has(i) ? scenes[i].angle : 0; }
    platform::Rect scenePositionAt(qint64 i) const override { return has(i) ? scenes[i].position : platform::Rect(); }
    platform::Rect sceneRotatePositionAt(qint64 i) const override
    {
        return has(i) ? scenes[i].rotatePosition : platform::Rect();
    }
    void setSceneRotateAngleAt(qint64 i, double a) override
    {
        if (has(i))
            scenes[i].angle = a;
    }
    void setScenePositionAt(qint64 i, const platform::Rect& r) override
    {
        if (has(i))
            scenes[i].position = r;
    }
    void setSceneRotatePositionAt(qint64 i, const platform::Rect& r) override
    {
        if (has(i))
            scenes[i].rotatePosition = r;
    }
    void updateSceneTextureAt(qint64 i, const QImage& image) override
    {
        if (has(i)) {
            scenes[i].image = image;
            // The position and angle setters leave no entry, so an empty log after a resize shows
            // that no texture was renewed.
            log << QStringLiteral("texture %1").arg(i);
        }
    }
    void addScene(const QKSceneDescription& d, const platform::Rect& rotatePosition) override
    {
        scenes.push_back(Scene{m_nextId++, d.sceneTexture, d.sceneRotateAngle, d.scenePosition, rotatePosition});
        log << QStringLiteral("add %1").arg(scenesCount() - 1);
    }
    void insertScene_at(const QKSceneDescription& d, const platform::Rect& rotatePosition, qint64 i) override
    {
        // An index equal to the count is allowed and appends.
        if (i < 0 || i > scenesCount())
            return;
        scenes.insert(scenes.begin() + i,
                      Scene{m_nextId++, d.sceneTexture, d.sceneRotateAngle, d.scenePosition, rotatePosition});
        log << QStringLiteral("insert %1").arg(i);
    }
    void removeSceneAt(qint64 i) override
    {
        if (!has(i))
            return;
        scenes.erase(scenes.begin() + i);
        log << QStringLiteral("remove %1").arg(i);
    }
    void removeScenes(const QList<qint64>& indexes) override
    {
        for (qint64 i : indexes)
            removeSceneAt(i);
    }
    void exchangeObjectAt_withObjectAt(qint64 from, qint64 to) override
    {
        if (!has(from) || !has(to))
            return;
        // This is a move, not a swap: from 0 to 2 turns A B C into B C A. The target counts in the
        // shortened list, and the scene takes its id along.
        Scene s = scenes[from];
        scenes.erase(scenes.begin() + from);
        scenes.insert(scenes.begin() + to, s);
    }

    void setNeedsDisplay(bool) override { ++redraws; }
    platform::Size frameSize() const override { return frame; }
    void setFrameSize(const platform::Size& size) override { frame = size; }
    platform::Rect bounds() const override { return platform::Rect({0, 0}, frame); }

    platform::Rect drawImageBounds(const platform::Size& collageSize) override
    {
        return zoom.drawImageBounds(collageSize, frame, frame);
    }
    double imageFitScaling() const override { return zoom.imageFitScaling(); }
    double imageScaling() const override { return zoom.imageScaling(); }
    void setScalingChangedStatus(std::int32_t status) override { zoom.setScalingChangedStatus(status); }
    void setLayerScaling(double factor) override { layerScaling = factor; }

    bool isPressAltKey() const override { return false; }
    bool isPressCmdKey() const override { return false; }
    bool isPressShiftKey() const override { return false; }
    QWidget* widget() override { return nullptr; }

private:
    int m_nextId = 1;
};

// Zoom and scroll position are independent fields here: nothing recomputes the visible rectangle
// when the scaling changes, so a test sets each value it needs.
class FakeScrollView : public QKScrollViewInterface {
public:
    platform::Size content{900, 600};
    platform::Size clipFrame{900, 600};
    platform::Rect visible{0, 0, 900, 600};
    double scaling = 1;
    platform::Rect fade;

    platform::Size contentSize() const override { return content; }
    platform::Size clipViewFrameSize() const override { return clipFrame; }
    platform::Rect documentVisibleRect() const override { return visible; }
    void scalingChanged(double factor) override { scaling = factor; }
    platform::Rect fadeRect() const override { return fade; }
    void setFadeRect(const platform::Rect& rect) override { fade = rect; }
    platform::Rect scalingViewFrame() const override { return {}; }
    platform::Rect defaultScalingViewFrame() const override { return {}; }
    platform::Rect scalingViewFrameToScrollViewContent() const override { return {}; }
};
