#pragma once

#include <QByteArray>
#include <QFile>

#include <algorithm>

namespace tessaly::test {

// The process's resident memory as the kernel counts it (/proc/self/status):
// now ("VmRSS") and at its highest ("VmHWM"). The highest mark can be brought
// down to the present, so that what one step of a test took is read alone.
//
// As an object: how far the peak rose while it lived, the peak being reset at
// construction so that what earlier tests of the process took does not hide
// the rise.
class PeakMemory {
public:
    PeakMemory()
    {
        resetPeak();
        // Without the reset, the old peak stands: only a rise above it shows.
        m_start = std::max(resident(), peak());
    }

    // Megabytes of the peak above the resident size at construction.
    double risenMB() const { return double(std::max<qint64>(0, peak() - m_start)) / (1024.0 * 1024.0); }

    // Bytes; -1 when they cannot be read.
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

    qint64 m_start = 0;
};

} // namespace tessaly::test
