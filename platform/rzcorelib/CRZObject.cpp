/*
 * Formats printf-style messages of any length and hands each line to one process-wide sink, or to
 * stderr while none is set.
 */
#include "platform/rzcorelib/CRZObject.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
std::atomic<CRZObject::LogSink> g_sink{nullptr};
}

CRZObject::~CRZObject() = default;

void CRZObject::setLogSink(LogSink sink) { g_sink.store(sink); }

void CRZObject::LogMessage(RZLogType type, const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up an argument list, so the second pass needs its own.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Five characters need six bytes; a failed format leaves an empty line.
    std::vector<char> line(n > 0 ? static_cast<size_t>(n) + 1 : 1, '\0');
    if (n > 0)
        std::vsnprintf(line.data(), line.size(), format, args);
    va_end(args);

    if (LogSink sink = g_sink.load()) {
        sink(type, line.data());
        return;
    }
    std::fprintf(stderr, "%s\n", line.data());
}
