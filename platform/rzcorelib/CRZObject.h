#pragma once

// The small base that the photo-library reader's data classes stand on, with
// its one logging entry point. Plain C++ with no Qt: the reader is a shared
// library of its own, and the one home of this class in a process. It is built
// with hidden symbols, so the class is marked as part of the reader's interface:
// the reader's exported classes derive from it.
#define RZCORELIB_EXPORT __attribute__((visibility("default")))

enum RZLogType {
    RZLogTypeInfo = 0,
    RZLogTypeWarning = 1,
    RZLogTypeError = 2,
};

class RZCORELIB_EXPORT CRZObject {
public:
    CRZObject() = default;
    virtual ~CRZObject();

    // printf-style; the text is written as given, one line, to standard error.
    static void LogMessage(RZLogType type, const char* format, ...)
        __attribute__((format(printf, 2, 3)));

    // Tests capture the log through this hook; null restores standard error.
    using LogSink = void (*)(RZLogType type, const char* line);
    static void setLogSink(LogSink sink);
};
