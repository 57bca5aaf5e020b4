#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QOpenGLFramebufferObject;
class QOpenGLFunctions_2_1;

// The canvas's frame from cached layers. Most frames change little or
// nothing: a redraw of the same collage, or a drag that moves one element.
// What lies under the elements (window background, checkerboard, canvas
// colour, the collage background) is drawn once into the base layer; the
// elements below the ones that change are drawn once over it (under layer),
// the ones above once into a transparent layer of their own (over layer), and
// the two are joined into the frame without the changing elements (rest
// layer). A frame then copies the rest layer and redraws only the changing
// elements, inside their bounding box, between the under and over layers.
//
// Layers are valid for the state they were drawn from: the caller describes
// that state every frame (a key for everything the base shows, and one
// revision per element scene), and a layer whose state differs is drawn
// again. The result is the same picture as drawing everything in order.
//
// Blending keeps the destination's alpha on the opaque layers (the frame is
// opaque throughout), and accumulates coverage on the over layer, which is
// then laid on with premultiplied "over": the colours come out as if each
// element had been blended onto the picture below it directly.
//
// Main thread, with the canvas's context current; the layers belong to that
// context and must be released (release()) before it goes.
class QKCanvasLayers {
public:
    struct Painter {
        // Draws the base into the bound framebuffer (which it clears).
        std::function<void()> drawBase;
        // Draws element scenes [from, to) (scene index minus 1) with the
        // blending the layers set.
        std::function<void(int from, int to)> drawScenes;
        // The device-pixel box (y up) that element scenes [from, to) may touch.
        std::function<QRect(int from, int to)> sceneBounds;
    };

    QKCanvasLayers();
    ~QKCanvasLayers();
    QKCanvasLayers(const QKCanvasLayers&) = delete;
    QKCanvasLayers& operator=(const QKCanvasLayers&) = delete;

    // Whether the current context can hold and copy the layers.
    static bool isSupported();

    // Draws one frame of `pixels` into the bound framebuffer `target`.
    // `baseKey` names everything the base shows (and the element placement:
    // viewport and scale); `scenes` the revisions of the element scenes, in
    // order. False when the layers cannot be used: the caller then draws
    // everything itself.
    bool paint(QOpenGLFunctions_2_1* gl, std::uint32_t target, const QSize& pixels,
               const std::vector<double>& baseKey, const std::vector<std::uint64_t>& scenes,
               const Painter& painter);

    // Drops every layer (best with the context they were made in current).
    void release();

    // Blending for drawing onto an opaque picture: colours over, alpha kept.
    static void blendOntoOpaque(QOpenGLFunctions_2_1* gl);
    // The whole target of `pixels` as the unit square, (0, 0) bottom left.
    static void unitProjection(QOpenGLFunctions_2_1* gl, const QSize& pixels);

    // How many layers were drawn again so far (base, under, over and rest
    // layers alike).
    int layerDraws() const { return m_layerDraws; }

private:
    struct Layer;
    bool ensureLayer(std::unique_ptr<Layer>& layer, const QSize& pixels);
    void bindLayer(QOpenGLFunctions_2_1* gl, const Layer& layer);
    void copy(QOpenGLFunctions_2_1* gl, const Layer& from, std::uint32_t to, const QSize& pixels);
    void lay(QOpenGLFunctions_2_1* gl, const Layer& over, const QSize& pixels);

    std::unique_ptr<Layer> m_base;
    std::unique_ptr<Layer> m_under;
    std::unique_ptr<Layer> m_over;
    std::unique_ptr<Layer> m_rest;

    // The element scenes of the last frame, to find what changed since.
    std::vector<std::uint64_t> m_lastScenes;
    std::vector<double> m_lastBaseKey;
    // Element scenes [m_liveFrom, m_liveTo) are drawn every frame; the rest
    // come from the layers. Not set until a frame found a split.
    bool m_hasSplit = false;
    int m_liveFrom = 0;
    int m_liveTo = 0;
    int m_layerDraws = 0;
    std::uint64_t m_generation = 0;
};
