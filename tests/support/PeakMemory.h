#pragma once

#include <QByteArray>
#include <QFile>

#include <algorithm>

namespace tessaly::test {

// How far the resident memory of this process rose while this object lived,
// by the kernel's own peak count (VmHWM), which is reset at construction so
// that what earlier tests of the process took does not hide the rise.
class PeakMemory {
public:
    PeakMemory()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        m_start = statusKilobytes("VmRSS:");
        // Without the reset, the old peak stands: only a rise above it shows.
        m_start = std::max(m_start, statusKilobytes("VmHWM:"));
    }

    // Megabytes of the peak above the resident size at construction.
    double risenMB() const { return double(std::max<qint64>(0, statusKilobytes("VmHWM:") - m_start)) / 1024.0; }

private:
    static qint64 statusKilobytes(const char* field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
        return 0;
    }

    qint64 m_start = 0;
};

} // namespace tessaly::test
