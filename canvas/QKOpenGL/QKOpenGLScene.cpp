/*
 * Draws one image as a textured quad turned about the centre of a pivot rectangle. The constructor
 * uploads the picture through the texture object and keeps a copy of its GL name;
 * updateTextureData uploads again and re-reads that name, since it can change. Uploads and setters
 * that change a value call touch(), which takes the next revision. render and testScene share
 * drawQuad and differ in how far the texture coordinates run.
 */
#include "canvas/QKOpenGL/QKOpenGLScene.h"

#include <QOpenGLFunctions_2_1>

#include "canvas/QKOpenGL/QKOpenGLFunctions.h"
#include "canvas/QKOpenGL/QKOpenGLTextureObj.h"

QKOpenGLScene::QKOpenGLScene(const QImage& image)
{
    prepareOpenGLWithImage(image);
    touch();
}

QKOpenGLScene::~QKOpenGLScene() = default;

std::shared_ptr<QKOpenGLScene> QKOpenGLScene::initWithImage(const QImage& image)
{
    return std::make_shared<QKOpenGLScene>(image);
}

void QKOpenGLScene::prepareOpenGLWithImage(const QImage& image)
{
    _textureObj = std::make_unique<QKOpenGLTextureObj>(image);
    _textureID = _textureObj->textureID();
}

void QKOpenGLScene::updateTextureData(const QImage& image)
{
    _textureObj->updateSubImage(image);
    // A scene made from a missing image gets its texture on the first real one.
    _textureID = _textureObj->textureID();
    touch();
}

bool QKOpenGLScene::hasTextureOfAnotherGroup() const
{
    return _textureObj && _textureObj->textureID() != 0 && !_textureObj->isInCurrentGroup();
}

void QKOpenGLScene::touch()
{
    // The first number handed out is 1, which leaves 0 free for the view to stand for an absent
    // scene in its layer key.
    static std::uint64_t last = 0;
    m_revision = ++last;
}

void QKOpenGLScene::setRotateAngle(double degrees)
{
    if (degrees == m_rotateAngle)
        return;
    m_rotateAngle = degrees;
    touch();
}

void QKOpenGLScene::setPosition(const platform::Rect& rect)
{
    if (rect == m_position)
        return;
    m_position = rect;
    touch();
}

void QKOpenGLScene::setRotatePosition(const platform::Rect& rect)
{
    if (rect == m_rotatePosition)
        return;
    m_rotatePosition = rect;
    touch();
}

void QKOpenGLScene::render()
{
    drawQuad(1.0);
}

void QKOpenGLScene::testScene()
{
    drawQuad(50.0);
}

void QKOpenGLScene::drawQuad(double textureExtent)
{
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    if (!gl)
        return;
    // The saved matrix keeps this scene's turn from reaching the next one drawn.
    gl->glPushMatrix();
    gl->glEnable(GL_TEXTURE_2D);
    // REPLACE: the texture's colour and alpha as they are, whatever the
    // current colour.
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gl->glBindTexture(GL_TEXTURE_2D, _textureID);
    rotateTexture();
    const double x = m_position.origin.x;
    const double y = m_position.origin.y;
    const double w = m_position.size.width;
    const double h = m_position.size.height;
    const double t = textureExtent;
    gl->glBegin(GL_QUADS);
    gl->glTexCoord2d(0, 0);
    gl->glVertex2d(x, y);
    gl->glTexCoord2d(t, 0);
    gl->glVertex2d(x + w, y);
    gl->glTexCoord2d(t, t);
    gl->glVertex2d(x + w, y + h);
    gl->glTexCoord2d(0, t);
    gl->glVertex2d(x, y + h);
    gl->glEnd();
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glPopMatrix();
}

void QKOpenGLScene::rotateTexture()
{
    // Once recorded, the pivot no longer follows setPosition; passing the zero rectangle to
    // setRotatePosition, as the view's load() does, makes it follow again.
    if (m_rotatePosition == platform::rectZero())
        m_rotatePosition = m_position;
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    if (!gl)
        return;
    const float cx = float(m_rotatePosition.origin.x + m_rotatePosition.size.width / 2);
    const float cy = float(m_rotatePosition.origin.y + m_rotatePosition.size.height / 2);
    // The last call acts on a vertex first: centre to origin, turn, then back. With centre (30,
    // 30) and 90 degrees, corner (10, 20) becomes (-20, -10), then (10, -20), then (40, 10).
    gl->glTranslatef(cx, cy, 0);
    gl->glRotatef(float(m_rotateAngle), 0, 0, 1);
    gl->glTranslatef(-cx, -cy, 0);
}
