/*
 * Finds out whether this process can run OpenGL 2.1 and supplies the offscreen contexts, plain
 * images and pixel checks that the canvas tests share. The probe makes an OffscreenContext,
 * queries its format and functions while it is current, and releases it on return.
 */
#include "tests/canvas/gl/GLTestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>

#include <cstdlib>

namespace gltest {

QString glUnavailableReason()
{
    // A function-local static runs the lambda on the first call only, so later calls return the
    // stored answer without making another context.
    static const QString reason = [] {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return QStringLiteral("the offscreen platform has no GL (run under Xvfb)");
        OffscreenContext context;
        if (!context.isValid())
            return QStringLiteral("no context could be made current");
        const QSurfaceFormat format = QOpenGLContext::currentContext()->format();
        if (format.version() < qMakePair(2, 1))
            return QStringLiteral("the context is OpenGL %1.%2").arg(format.majorVersion()).arg(format.minorVersion());
        if (!QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext()))
            return QStringLiteral("the context offers no 2.1 fixed-function entry points");
        return QString();
    }();
    return reason;
}

OffscreenContext::OffscreenContext(QOpenGLContext* shareWith)
{
    m_surface.setFormat(QKOpenGLView::canvasSurfaceFormat());
    m_surface.create();
    m_context.setFormat(QKOpenGLView::canvasSurfaceFormat());
    // The share context has to be set before create(), which is when Qt reads it.
    m_context.setShareContext(shareWith);
    // Stays false if either step fails; the destructor then leaves the current context alone.
    m_valid = m_context.create() && m_context.makeCurrent(&m_surface);
}

OffscreenContext::~OffscreenContext()
{
    if (m_valid)
        m_context.doneCurrent();
}

QImage solidImage(int w, int h, const QColor& color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QColor pixelAt(const QImage& frame, int x, int y)
{
    // QImage row 0 is the top: in a frame 100 high, y = 5 reads row 94.
    return frame.pixelColor(x, frame.height() - 1 - y);
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    // Alpha is not compared.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

void keepScreenshot(const QImage& frame, const QString& name)
{
    const QString dir = qEnvironmentVariable("TESSALY_GL_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        frame.save(QDir(dir).filePath(name + ".png"));
}

} // namespace gltest
