/*
 * Prepares the process a fuzz target runs in, then hands out its scratch folder and a plain file
 * writer. The folders and environment variables are set before the application object is built,
 * because Qt picks its platform plugin from the environment at that moment. scratchPath() answers
 * a null string until startApplication() has run.
 */
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "platform/rzcorelib/CRZObject.h"

namespace tessaly::fuzz {
namespace {

QTemporaryDir* g_scratch = nullptr;

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}
void dropReaderLine(RZLogType, const char*) {}

} // namespace

void startApplication(int* argc, char*** argv)
{
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    g_scratch = new QTemporaryDir(base + QStringLiteral("/tessaly-fuzz-XXXXXX"));
    const QString root = g_scratch->path();
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString dir = root + u'/' + QString::fromLatin1(var).toLower();
        QDir().mkpath(dir);
        qputenv(var, QFile::encodeName(dir));
    }
    QDir().mkpath(root + QStringLiteral("/resources"));
    qputenv("TESSALY_RESOURCES", QFile::encodeName(root + QStringLiteral("/resources")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropMessage);
    CRZObject::setLogSink(dropReaderLine);
    // libFuzzer's own arguments stay with it; Qt sees only the program name.
    static int qtArgc = 1;
    // QGuiApplication keeps a reference to the count and uses the array for as long as it lives,
    // so both are static.
    static char* qtArgv[] = {argc && *argc > 0 ? (*argv)[0] : const_cast<char*>("fuzz"), nullptr};
    new QGuiApplication(qtArgc, qtArgv);
}

QString scratchPath() { return g_scratch ? g_scratch->path() : QString(); }

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure too, so a caller never goes on with a truncated input.
    return file.write(bytes) == bytes.size();
}

} // namespace tessaly::fuzz
