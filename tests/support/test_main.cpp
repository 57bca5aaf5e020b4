// Test entry point: every test program runs with a Qt application object and
// with its own, empty settings, data and cache folders, so that tests never see
// the developer's defaults or each other's files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
// A sanitizer build reads the suppressions for system libraries by default, so
// that running a test program by hand or listing its tests reports only our
// own leaks. LSAN_OPTIONS from the environment still has the last word.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" TESSALY_LSAN_SUPPRESSIONS;
}

// The runtime's __tls_get_addr hook takes some dynamic thread-local blocks for
// those of a glibc older than 2.25 (by their offset in a page alone) and reads
// the words before them as a header; the leak checker then dies at exit now and
// then ("Tracer caught signal 11") with no leak to report. Nothing here needs the
// hook. A test program that sets its own options repeats this one.
extern "C" __attribute__((weak)) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// Qt unloads plugins, and libgphoto2 its camera drivers, with everything they
// brought in, before the leak checker looks at exit; a leak inside an unloaded
// library names no module that a suppression could match, and its addresses
// may even be taken for another library loaded there later. Nothing unloads.
extern "C" int dlclose(void*)
{
    return 0;
}
#endif

int main(int argc, char** argv)
{
#ifndef TESSALY_TEST_NEEDS_DISPLAY
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    const QString root = tessaly::test::processScratchDir();
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString dir = root + "/" + QString::fromLatin1(var).toLower();
        QDir().mkpath(dir);
        qputenv(var, QFile::encodeName(dir));
    }
    // No test talks to a session bus: the desktop's is not the tests' to touch
    // (keyring, portal), and with no address at all the first use of the bus
    // (Qt's accessibility bridge asks it for the first widget) makes libdbus
    // fork a launcher. In a sanitizer build that child can stop for good before
    // its exec, on an allocator lock another thread held at the fork, and the
    // test then waits on its pipe until it is killed. An address where nothing
    // listens is refused at once, with no child; tests that need a bus start
    // their own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + root + "/no-session-bus"));
    // As the application sets it: the sign-in windows' web engine shares GL
    // resources with the rest. Its renderer refuses to start as root inside
    // its sandbox, and tests on CI run as root.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("tessaly-tests"));
    QApplication::setApplicationName(QStringLiteral("tessaly-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    tessaly::test::removeProcessScratchDir();
    return rc;
}
