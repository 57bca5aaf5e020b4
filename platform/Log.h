#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace platform {

// One category per subsystem: "tessaly.platform", "tessaly.model",
// "tessaly.canvas", "tessaly.app", "tessaly.share", "tessaly.iphoto".
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcModel)
Q_DECLARE_LOGGING_CATEGORY(lcCanvas)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcShare)
Q_DECLARE_LOGGING_CATEGORY(lcIphoto)

// Logs text exactly as written (no quotes, no added spaces) at info level.
void logMessage(const QLoggingCategory& category, const QString& text);
// The same at warning level, for failures.
void logWarning(const QLoggingCategory& category, const QString& text);

// While alive, collects every log line of the process (all threads) instead
// of printing it; the previous handler comes back when it is destroyed.
// Captures nest: the innermost one collects.
class LogCapture {
public:
    struct Line {
        QtMsgType type = QtInfoMsg;
        QString category;
        QString text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Line> lines() const;
    QStringList texts() const;
    // True when some line's text equals text exactly.
    bool contains(const QString& text) const;
    // True when some line's text contains part.
    bool containsPart(const QString& part) const;
    void clear();

    // Kept out of the header; public only so the message handler can reach it.
    struct State;

private:
    State* m_state;
};

} // namespace platform
