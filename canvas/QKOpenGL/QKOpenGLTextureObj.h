#pragma once

#include <QImage>
#include <QPointer>

#include <cstdint>

class QOpenGLContextGroup;

// One scene's picture as a GL 2D texture of exactly the picture's pixel size.
// The pixels are premultiplied BGRA words, bottom row first, so texture
// coordinate t = 0 is the bottom of the picture, as the y-up quads want it.
// Create and update with the canvas's GL context current. The texture belongs
// to the context's share group: it may be destroyed with no context current
// (its name is then deleted the next time a context of that group is current
// and deletePendingTextures() runs), and an update made in another group than
// the texture's makes a new texture there, so a re-created context is never
// handed a name it does not know.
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

    // Whether the texture lives in the current context's share group (false
    // without a texture or a current context).
    bool isInCurrentGroup() const;

    // Deletes the names of textures destroyed while their group was not
    // current, for the current context's group; forgets those of groups that
    // are gone (their names went with them).
    static void deletePendingTextures();
    // How many names wait for their group.
    static int pendingTextureCount();

private:
    bool getImageDataFromImage(const QImage& image);
    void loadTexture();

    uint32_t _textureID = 0;
    int32_t _imageWidth = 0;
    int32_t _imageHeight = 0;
    // Only between a conversion and the upload that consumes it.
    QImage _imageData;
    // The share group that owns the texture name.
    QPointer<QOpenGLContextGroup> _group;
};
