#pragma once

#include <QImage>
#include <QPointer>

#include <cstdint>

class QOpenGLContext;

// One scene's picture as a GL 2D texture of exactly the picture's pixel size.
// The pixels are premultiplied BGRA words, bottom row first, so texture
// coordinate t = 0 is the bottom of the picture, as the y-up quads want it.
// Create, update and destroy with the canvas's GL context current.
class QKOpenGLTextureObj {
public:
    // A null image is logged as "No image" and leaves the object without a
    // texture (name 0).
    explicit QKOpenGLTextureObj(const QImage& image);
    ~QKOpenGLTextureObj();
    QKOpenGLTextureObj(const QKOpenGLTextureObj&) = delete;
    QKOpenGLTextureObj& operator=(const QKOpenGLTextureObj&) = delete;

    uint32_t textureID() const { return _textureID; }
    // New pixels of any size under the same GL name. A null image is logged
    // and keeps the previous picture. An object without a texture gets one.
    void updateSubImage(const QImage& image);

    int imageWidth() const { return _imageWidth; }
    int imageHeight() const { return _imageHeight; }

private:
    bool getImageDataFromImage(const QImage& image);
    void loadTexture();

    uint32_t _textureID = 0;
    int32_t _imageWidth = 0;
    int32_t _imageHeight = 0;
    // Only between a conversion and the upload that consumes it.
    QImage _imageData;
    // The context that owns the texture name, for deleting it later.
    QPointer<QOpenGLContext> _context;
};
