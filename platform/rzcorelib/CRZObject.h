#pragma once

// The small base that the photo-library reader's data classes stand on, with
// its one logging entry point. Plain C++ with no Qt: the reader is a shared
// library of its own.

enum RZLogType {
    RZLogTypeInfo = 0,
    RZLogTypeWarning = 1,
    RZLogTypeError = 2,
};

class CRZObject {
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
