/*
 * Draws throwaway quads through OpenGL on two worker threads, so that the driver has met the
 * canvas's drawing state before the canvas needs it. The constructor decides whether the work is
 * due, makes one offscreen surface per thread and starts the threads; each runs drawPart() in a
 * context of its own, then reports through partDone(). The threads share an atomic counter and an
 * atomic success flag, and the last to report writes the version into a mark file that the next
 * start compares. The destructor joins the threads before the surfaces go.
 */
#include "canvas/QKCanvasWarmUp.h"

#include <QFile>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>

#include "canvas/QKOpenGL/QKCanvasLayers.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "platform/Paths.h"
#include "platform/Version.h"

namespace {

// The driver keys a program by whether each side of a texture is a power of
// two: the canvas's own backgrounds are, photos mostly are not. Each part
// draws two of these, so the four fall on two threads.
constexpr int kParts = 2;
// The first index is the part: part 0 draws 16x16 (both sides powers of two) and 16x29 (width
// only), part 1 draws 37x29 (neither) and 37x16 (height only).
const QSize kTextureSizes[kParts][2] = {{QSize(16, 16), QSize(16, 29)}, {QSize(37, 29), QSize(37, 16)}};

// GL_REPLACE takes the colour from the texture alone, so the zero colour colourQuad() leaves
// behind has no effect here. Texturing is off again at the end, which colourQuad() relies on.
void texturedQuad(QOpenGLFunctions_2_1* gl, GLuint texture)
{
    gl->glPushMatrix();
    gl->glEnable(GL_TEXTURE_2D);
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glBegin(GL_QUADS);
    gl->glTexCoord2d(0, 0);
    gl->glVertex2d(0, 0);
    gl->glTexCoord2d(1, 0);
    gl->glVertex2d(1, 0);
    gl->glTexCoord2d(1, 1);
    gl->glVertex2d(1, 1);
    gl->glTexCoord2d(0, 1);
    gl->glVertex2d(0, 1);
    gl->glEnd();
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glPopMatrix();
}

void colourQuad(QOpenGLFunctions_2_1* gl)
{
    gl->glColor4f(0, 0, 0, 0);
    gl->glBegin(GL_QUADS);
    gl->glVertex2d(0, 0);
    gl->glVertex2d(1, 0);
    gl->glVertex2d(1, 1);
    gl->glVertex2d(0, 1);
    gl->glEnd();
}

// Leaves `to` bound for reading and drawing, so the quads that follow a blit land in its
// destination.
void blit(QOpenGLExtraFunctions* f, GLuint from, GLuint to, const QSize& pixels)
{
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    f->glBlitFramebuffer(0, 0, pixels.width(), pixels.height(), 0, 0, pixels.width(), pixels.height(),
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    f->glBindFramebuffer(GL_FRAMEBUFFER, to);
}

// What a frame of the canvas draws: the layers (colour only) it builds the
// collage in, then the widget's own framebuffer (with depth and stencil),
// under the state the canvas sets up for its context.
bool drawPart(QOffscreenSurface* surface, int part)
{
    // A context can be made current only on the thread it belongs to, so it is created here on the
    // worker.
    QOpenGLContext context;
    context.setFormat(QKOpenGLView::canvasSurfaceFormat());
    if (!context.create() || !context.makeCurrent(surface))
        return false;
    QOpenGLFunctions_2_1* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&context);
    if (!gl || !QOpenGLFramebufferObject::hasOpenGLFramebufferBlit()) {
        context.doneCurrent();
        return false;
    }
    QOpenGLExtraFunctions* f = context.extraFunctions();
    {
        // This scope closes before doneCurrent(), so the framebuffer objects are destroyed while
        // their context is still current.
        const QSize pixels(64, 48);
        QOpenGLFramebufferObjectFormat widgetFormat;
        widgetFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        widgetFormat.setInternalTextureFormat(GL_RGBA8);
        QOpenGLFramebufferObject widget(pixels, widgetFormat);
        QOpenGLFramebufferObject base(pixels, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
        QOpenGLFramebufferObject under(pixels, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);

        GLuint textures[2] = {0, 0};
        gl->glGenTextures(2, textures);
        for (int i = 0; i < 2; ++i) {
            QImage image(kTextureSizes[part][i], QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            gl->glBindTexture(GL_TEXTURE_2D, textures[i]);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            // Pixels take 4 bytes, so rows are multiples of 4 (37 pixels make 148 bytes) and match
            // this alignment without padding.
            gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_BGRA,
                             GL_UNSIGNED_INT_8_8_8_8_REV, image.constBits());
        }
        gl->glBindTexture(GL_TEXTURE_2D, 0);

        QKOpenGLView::setUpDrawingState(gl);
        QKCanvasLayers::unitProjection(gl, pixels);

        f->glBindFramebuffer(GL_FRAMEBUFFER, base.handle());
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        for (GLuint texture : textures)
            texturedQuad(gl, texture);
        colourQuad(gl);
        blit(f, base.handle(), under.handle(), pixels);
        for (GLuint texture : textures)
            texturedQuad(gl, texture);
        blit(f, under.handle(), widget.handle(), pixels);
        for (GLuint texture : textures)
            texturedQuad(gl, texture);
        colourQuad(gl);
        // Waits until the driver has executed the commands, so a true result means drawn and not
        // merely queued.
        gl->glFinish();
        f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl->glDeleteTextures(2, textures);
    }
    context.doneCurrent();
    return true;
}

} // namespace

// Needs at least kParts + 2 = 4 hardware threads; a count of 0, meaning unknown, also skips the
// work.
QKCanvasWarmUp::QKCanvasWarmUp()
{
    // Worth it only with cores to spare beside the one building the window.
    if (std::thread::hardware_concurrency() < unsigned(kParts + 2) || !QOpenGLContext::supportsThreadedOpenGL())
        return;
    const QString folder = platform::cachesPath();
    QFile done(folder + QStringLiteral("/canvas-programs"));
    if (done.open(QIODevice::ReadOnly) && done.readAll() == platform::bundleVersion().toUtf8())
        return;
    // Without the folder m_mark stays empty: the parts are still drawn, but no mark is written and
    // the next start draws again.
    if (platform::ensureDirectory(folder))
        m_mark = done.fileName();

    // Surfaces are made on the GUI thread; the contexts on their own.
    m_parts.resize(kParts);
    for (Part& part : m_parts) {
        part.surface = std::make_unique<QOffscreenSurface>();
        part.surface->setFormat(QKOpenGLView::canvasSurfaceFormat());
        part.surface->create();
        if (!part.surface->isValid()) {
            m_parts.clear();
            return;
        }
    }
    // Set before the first thread starts, since a quick one may count down at once: 2 to 1
    // returns, 1 to 0 goes on to the mark.
    m_running = kParts;
    for (int i = 0; i < kParts; ++i) {
        m_parts[size_t(i)].thread = std::thread([this, surface = m_parts[size_t(i)].surface.get(), i] {
            if (!drawPart(surface, i))
                m_complete = false;
            partDone();
        });
    }
}

// Runs on the worker threads. The decrement stands first in the condition so that it happens on
// every call, even after a failed part.
void QKCanvasWarmUp::partDone()
{
    // The last part to end marks the whole as drawn.
    if (--m_running > 0 || !m_complete || m_mark.isEmpty())
        return;
    QFile done(m_mark);
    if (done.open(QIODevice::WriteOnly | QIODevice::Truncate))
        done.write(platform::bundleVersion().toUtf8());
}

// Destroying a joinable std::thread ends the program, and the workers use this object and its
// surfaces. After an early return m_parts is empty and nothing is waited for.
QKCanvasWarmUp::~QKCanvasWarmUp()
{
    for (Part& part : m_parts) {
        if (part.thread.joinable())
            part.thread.join();
    }
}
