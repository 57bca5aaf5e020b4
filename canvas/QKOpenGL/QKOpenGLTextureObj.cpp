#include "canvas/QKOpenGL/QKOpenGLTextureObj.h"

#include <QColorSpace>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>

#include "canvas/QKOpenGL/QKOpenGLFunctions.h"
#include "platform/Log.h"

QKOpenGLTextureObj::QKOpenGLTextureObj(const QImage& image)
{
    if (getImageDataFromImage(image))
        loadTexture();
}

QKOpenGLTextureObj::~QKOpenGLTextureObj()
{
    if (_textureID == 0 || !_context)
        return;
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (current && QOpenGLContext::areSharing(current, _context)) {
        if (QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions())
            gl->glDeleteTextures(1, &_textureID);
        return;
    }
    // Scenes may be dropped while no context is current (the controller
    // removes scenes outside any draw); borrow the owning context so the
    // name is not leaked, then put back whatever was current.
    QSurface* surface = _context->surface();
    if (!surface)
        return;
    QSurface* currentSurface = current ? current->surface() : nullptr;
    if (!_context->makeCurrent(surface))
        return;
    if (QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions())
        gl->glDeleteTextures(1, &_textureID);
    if (current && currentSurface)
        current->makeCurrent(currentSurface);
    else
        _context->doneCurrent();
}

bool QKOpenGLTextureObj::getImageDataFromImage(const QImage& image)
{
    if (image.isNull()) {
        platform::logWarning(platform::lcCanvas(), QStringLiteral("No image"));
        return false;
    }
    QImage converted = image;
    // Textures hold device RGB; a picture tagged with another colour space is
    // brought to sRGB, which stands for the device space here.
    if (converted.colorSpace().isValid() && converted.colorSpace() != QColorSpace(QColorSpace::SRgb))
        converted.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    // ARGB32 premultiplied is one native 32-bit word per pixel with alpha in
    // the high byte: what GL_BGRA with GL_UNSIGNED_INT_8_8_8_8_REV reads, and
    // its rows are always width * 4 bytes.
    converted = converted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    _imageData = converted.mirrored(false, true);
    _imageWidth = _imageData.width();
    _imageHeight = _imageData.height();
    return true;
}

void QKOpenGLTextureObj::loadTexture()
{
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    if (!gl) {
        platform::logWarning(platform::lcCanvas(), QStringLiteral("No OpenGL context for the texture"));
        _imageData = QImage();
        return;
    }
    _context = QOpenGLContext::currentContext();
    gl->glEnable(GL_TEXTURE_2D);
    gl->glGenTextures(1, &_textureID);
    gl->glBindTexture(GL_TEXTURE_2D, _textureID);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeat is what lets the checkerboard tile.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _imageWidth, _imageHeight, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, _imageData.constBits());
    _imageData = QImage();
    gl->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void QKOpenGLTextureObj::updateSubImage(const QImage& image)
{
    if (!getImageDataFromImage(image))
        return;
    if (_textureID == 0) {
        loadTexture();
        return;
    }
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    if (!gl) {
        platform::logWarning(platform::lcCanvas(), QStringLiteral("No OpenGL context for the texture"));
        _imageData = QImage();
        return;
    }
    gl->glBindTexture(GL_TEXTURE_2D, _textureID);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Re-specify level 0 first so the storage takes the new size.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _imageWidth, _imageHeight, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _imageWidth, _imageHeight, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, _imageData.constBits());
    _imageData = QImage();
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}
