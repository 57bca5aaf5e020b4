#pragma once

#include <QByteArray>
#include <QFile>

namespace tessaly::test {

// The process's resident memory as the kernel counts it (/proc/self/status),
// in bytes: now ("VmRSS") and at its highest ("VmHWM"). The highest mark can
// be brought down to the present, so that what one step of a test took is
// read alone. -1 when it cannot be read.
class PeakMemory {
public:
    static qint64 resident() { return field("VmRSS:"); }
    static qint64 peak() { return field("VmHWM:"); }
    // False when the kernel does not allow it.
    static bool resetPeak()
    {
        QFile file(QStringLiteral("/proc/self/clear_refs"));
        return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
    }

private:
    static qint64 field(const QByteArray& name)
    {
        QFile file(QStringLiteral("/proc/self/status"));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.startsWith(name))
                continue;
            bool ok = false;
            const qint64 kb = line.mid(name.size()).trimmed().split(' ').value(0).toLongLong(&ok);
            return ok ? kb * 1024 : -1;
        }
        return -1;
    }
};

} // namespace tessaly::test
