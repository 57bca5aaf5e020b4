#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

#include "platform/Geometry.h"

class QKOpenGLTextureObj;

// One textured, turned quad of the canvas, in canvas-view coordinates (y up).
// Create, update and draw with the canvas's GL context current.
class QKOpenGLScene {
public:
    // Angle 0, both rectangles zero, a texture made from the image (none for a
    // null image: the scene then draws nothing useful but keeps its place).
    explicit QKOpenGLScene(const QImage& image);
    ~QKOpenGLScene();
    QKOpenGLScene(const QKOpenGLScene&) = delete;
    QKOpenGLScene& operator=(const QKOpenGLScene&) = delete;

    static std::shared_ptr<QKOpenGLScene> initWithImage(const QImage& image);

    // New pixels under the same GL name.
    void updateTextureData(const QImage& image);
    // The quad with the texture repeated 50 times on each axis.
    void testScene();
    void render();
    // Applies the scene's turn to the current modelview matrix.
    void rotateTexture();
    uint32_t textureID() const { return _textureID; }
    // Whether the scene has a texture that the current context's share group
    // does not hold (it was made in a context whose group this is not).
    bool hasTextureOfAnotherGroup() const;

    double rotateAngle() const { return m_rotateAngle; }
    void setRotateAngle(double degrees);
    platform::Rect position() const { return m_position; }
    void setPosition(const platform::Rect& rect);
    // The rectangle whose centre the quad turns about; the zero rectangle
    // means the quad's own, which the first draw then records here.
    platform::Rect rotatePosition() const { return m_rotatePosition; }
    void setRotatePosition(const platform::Rect& rect);

    // Changes whenever what the scene draws may have changed (new pixels,
    // another rectangle or angle). Numbers are drawn from one process-wide
    // sequence, so no two states of any two scenes share one: the canvas
    // compares them to know which of its cached layers still hold.
    std::uint64_t revision() const { return m_revision; }

private:
    void prepareOpenGLWithImage(const QImage& image);
    void drawQuad(double textureExtent);
    void touch();

    std::unique_ptr<QKOpenGLTextureObj> _textureObj;
    uint32_t _textureID = 0;
    double m_rotateAngle = 0;
    platform::Rect m_position;
    platform::Rect m_rotatePosition;
    std::uint64_t m_revision = 0;
};
