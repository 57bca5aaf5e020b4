#include <QApplication>
#include <QImageReader>
#include <QMessageBox>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

#include "app/MainWindow.h"
#include "app/QKNamedImage.h"
#include "canvas/AppDelegate.h"
#include "canvas/QKCanvasWarmUp.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "model/QKModelClasses.h"
#include "platform/DisplayDensity.h"
#include "platform/Paths.h"
#include "platform/Version.h"
#include "sharesocial/flickr/URLEventRelay.h"

namespace {

// The canvas draws with OpenGL. Without a context Qt cannot paint the window
// at all and the application would vanish at its first paint, so the check
// comes before the window is shown; empty when a context can be made and
// used on `surface`, else why not. Safe on any thread.
QString openGLUnavailableReason(QOffscreenSurface* surface)
{
    QOpenGLContext context;
    context.setFormat(QKOpenGLView::canvasSurfaceFormat());
    if (!context.create())
        return QStringLiteral("No OpenGL context can be made on this display.");
    if (!surface->isValid() || !context.makeCurrent(surface))
        return QStringLiteral("An OpenGL context was made but cannot be used on this display.");
    context.doneCurrent();
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    // The web sign-in windows share GL resources with the rest of the
    // application; this must be set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(platform::bundleName());
    QApplication::setOrganizationDomain(platform::bundleIdentifier());
    QApplication::setOrganizationName(platform::bundleIdentifier());
    QApplication::setApplicationVersion(platform::bundleVersion());
    QApplication::setDesktopFileName(platform::bundleIdentifier());
    QApplication::setWindowIcon(QKNamedImage::applicationIcon());

    // An address of our own scheme given on the command line is the desktop
    // handing back a sign-in; a running instance takes it and this one goes.
    QString url;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (QUrl(arguments.at(i)).isValid() && !QUrl(arguments.at(i)).scheme().isEmpty()) {
            url = arguments.at(i);
            break;
        }
    }
    platform::URLEventRelay& relay = platform::URLEventRelay::shared();
    if (!relay.listen() && !url.isEmpty() && platform::URLEventRelay::sendURL(url))
        return 0;

    // Beside the building of the window; waits for its end at return.
    const QKCanvasWarmUp canvasWarmUp;

    platform::DisplayDensity::fillFromPrimaryScreen();
    // Photos up to about 256 megapixels (4 bytes each).
    QImageReader::setAllocationLimit(1024);
    QKRegisterModelClasses();

    // The check, which costs the driver a context of its own, runs while the
    // window is built; the window is shown only once it passed. A surface
    // belongs to the thread that shows windows.
    QOffscreenSurface checkSurface;
    checkSurface.setFormat(QKOpenGLView::canvasSurfaceFormat());
    checkSurface.create();
    QFuture<QString> openGLCheck = QtConcurrent::run(openGLUnavailableReason, &checkSurface);
    MainWindow window;
    const QString noOpenGL = openGLCheck.result();
    if (!noOpenGL.isEmpty()) {
        const QString message =
            QStringLiteral("%1 cannot start: it draws the collage with OpenGL, and %2")
                .arg(platform::bundleName(), noOpenGL.left(1).toLower() + noOpenGL.mid(1));
        std::fprintf(stderr, "%s\n", qPrintable(message));
        QMessageBox::critical(nullptr, platform::bundleName(), message);
        return 1;
    }
    QObject::connect(&app, &QCoreApplication::aboutToQuit, window.appDelegate(),
                     [&window] { window.appDelegate()->applicationWillTerminate(); });
    window.showAndFinishLaunching();
    if (!url.isEmpty())
        relay.deliverURL(url);
    return QApplication::exec();
}
