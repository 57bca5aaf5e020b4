#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace tessaly::test {

// The changes made to the files of some folders, in the order the kernel saw
// them: what a process killed at any point would have left on disk is a
// prefix of this list. Each change reads "<what> <file name>", with <what>
// one of "written" (a file closed after writing, or renamed into place, as an
// atomic save ends) and "removed".
class FileEvents {
public:
    explicit FileEvents(const QStringList& folders)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        for (const QString& folder : folders)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE);
    }
    ~FileEvents()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileEvents(const FileEvents&) = delete;
    FileEvents& operator=(const FileEvents&) = delete;

    bool isValid() const { return m_fd >= 0; }

    // The changes since the last call.
    QStringList take()
    {
        QStringList changes;
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + e->len);
                if (e->len == 0)
                    continue;
                const QString name = QFile::decodeName(e->name);
                changes.append(((e->mask & IN_DELETE) ? QStringLiteral("removed ") : QStringLiteral("written ")) + name);
            }
        }
        return changes;
    }

private:
    int m_fd = -1;
};

} // namespace tessaly::test
