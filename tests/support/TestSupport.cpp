/*
 * Gives tests scratch folders, whole-file reads and writes, child processes, menu text as
 * displayed and a temporary cap on file size. The folders hang off one shared QTemporaryDir, made
 * on first request and deleted by an explicit call. The cap changes process-wide state, so it is
 * undone by a destructor.
 */
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include <csignal>
#include <sys/resource.h>

namespace tessaly::test {

namespace {
std::unique_ptr<QTemporaryDir>& scratch()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

QString processScratchDir()
{
    auto& dir = scratch();
    if (!dir)
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/tessaly-test-XXXXXX");
    return dir->path();
}

// Asking for the scratch folder after this makes a new one under another path.
void removeProcessScratchDir() { scratch().reset(); }

QString freshDir(const QString& name)
{
    // Reusing a name wipes what the earlier caller left there.
    const QString path = processScratchDir() + "/" + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

int runProgram(const QString& program, const QStringList& args, QByteArray* out, QByteArray* err,
               const QByteArray& input)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    if (!input.isEmpty())
        p.write(input);
    // A child that reads its input to the end would otherwise wait forever.
    p.closeWriteChannel();
    if (!p.waitForFinished(270000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (out)
        *out = p.readAllStandardOutput();
    if (err)
        *err = p.readAllStandardError();
    // A crash gives -1 too, though the output is filled by then.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// "&Cut && Paste" gives "Cut & Paste"; a trailing lone '&' is dropped.
QString shownMnemonicText(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                shown += text.at(++i);
            continue;
        }
        shown += text.at(i);
    }
    return shown;
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // Ignored before the limit drops, since SIGXFSZ by default ends the process.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_previous = limit.rlim_cur;
    // Only the soft limit changes, so an unprivileged process can raise it again.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(m_previous);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_previousHandler);
}

} // namespace tessaly::test
