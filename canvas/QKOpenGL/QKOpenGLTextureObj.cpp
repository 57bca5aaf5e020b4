#include "canvas/QKOpenGL/QKOpenGLTextureObj.h"

#include <QColorSpace>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>

#include <vector>

#include "canvas/QKOpenGL/QKOpenGLFunctions.h"
#include "platform/Log.h"

QKOpenGLTextureObj::QKOpenGLTextureObj(const QImage& image)
{
    if (getImageDataFromImage(image))
        loadTexture();
}

namespace {

struct PendingName {
    QPointer<QOpenGLContextGroup> group;
    uint32_t name = 0;
};

// Names of textures destroyed while no context of their group was current.
// Main thread only, as every texture is.
std::vector<PendingName>& pendingNames()
{
    static std::vector<PendingName> names;
    return names;
}

QOpenGLContextGroup* currentGroup()
{
    QOpenGLContext* current = QOpenGLContext::currentContext();
    return current ? current->shareGroup() : nullptr;
}

} // namespace

QKOpenGLTextureObj::~QKOpenGLTextureObj()
{
    if (_textureID == 0 || !_group)
        return;
    // Scenes are dropped outside any draw too (the controller removes them
    // when elements go), when no context of the texture's group may be
    // current: the name then waits for the group's next current context.
    // Borrowing a context here could pull the current one from under a draw.
    if (currentGroup() == _group) {
        if (QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions()) {
            gl->glDeleteTextures(1, &_textureID);
            return;
        }
    }
    pendingNames().push_back({_group, _textureID});
}

void QKOpenGLTextureObj::deletePendingTextures()
{
    std::vector<PendingName>& names = pendingNames();
    if (names.empty())
        return;
    QOpenGLContextGroup* group = currentGroup();
    QOpenGLFunctions_2_1* gl = group ? QKCurrentGLFunctions() : nullptr;
    std::erase_if(names, [&](PendingName& pending) {
        if (!pending.group)
            return true;
        if (!gl || pending.group != group)
            return false;
        gl->glDeleteTextures(1, &pending.name);
        return true;
    });
}

int QKOpenGLTextureObj::pendingTextureCount()
{
    return int(pendingNames().size());
}

bool QKOpenGLTextureObj::isInCurrentGroup() const
{
    return _textureID != 0 && _group && _group == currentGroup();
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
    _group = currentGroup();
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
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    if (!gl) {
        platform::logWarning(platform::lcCanvas(), QStringLiteral("No OpenGL context for the texture"));
        _imageData = QImage();
        return;
    }
    if (_textureID != 0 && _group != currentGroup()) {
        // The texture was made in a context whose group is not this one (the
        // canvas's context was made again): its name means nothing here, and
        // binding it would make or overwrite a texture this group already
        // uses. The old name goes with its own group; this one gets a new one.
        if (_group)
            pendingNames().push_back({_group, _textureID});
        _textureID = 0;
        _group = nullptr;
    }
    if (_textureID == 0) {
        loadTexture();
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
