/*
 * Writes plain text through Qt's logging categories and lets a LogCapture divert the process's
 * message handler into a list. Live captures form a stack linked by previousCapture, and
 * captureHandler appends to the top one. It takes captureMutex before the state's own mutex, while
 * the readers take only the latter.
 */
#include "platform/Log.h"

#include <QMutex>
#include <QMutexLocker>

namespace platform {

Q_LOGGING_CATEGORY(lcPlatform, "tessaly.platform")
Q_LOGGING_CATEGORY(lcModel, "tessaly.model")
Q_LOGGING_CATEGORY(lcCanvas, "tessaly.canvas")
Q_LOGGING_CATEGORY(lcApp, "tessaly.app")
Q_LOGGING_CATEGORY(lcShare, "tessaly.share")
Q_LOGGING_CATEGORY(lcIphoto, "tessaly.iphoto")

void logMessage(const QLoggingCategory& category, const QString& text)
{
    qCInfo(category).noquote().nospace() << text;
}

void logWarning(const QLoggingCategory& category, const QString& text)
{
    qCWarning(category).noquote().nospace() << text;
}

struct LogCapture::State {
    mutable QMutex mutex;
    QList<Line> lines;
    QtMessageHandler previousHandler = nullptr;
    State* previousCapture = nullptr;
};

namespace {

// The innermost capture; guarded by captureMutex, as is the handler chain.
QMutex captureMutex;
LogCapture::State* currentCapture = nullptr;

void captureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QMutexLocker lock(&captureMutex);
    // A thread can enter this handler just before the last capture restores the old one; its
    // message is then dropped.
    if (!currentCapture)
        return;
    QMutexLocker stateLock(&currentCapture->mutex);
    currentCapture->lines.append(
        LogCapture::Line{type, QString::fromLatin1(context.category ? context.category : ""), message});
}

} // namespace

LogCapture::LogCapture() : m_state(new State)
{
    QMutexLocker lock(&captureMutex);
    m_state->previousCapture = currentCapture;
    currentCapture = m_state;
    // For a nested capture the handler returned here is captureHandler itself, so ending the inner
    // one leaves the outer one collecting.
    m_state->previousHandler = qInstallMessageHandler(captureHandler);
}

LogCapture::~LogCapture()
{
    {
        QMutexLocker lock(&captureMutex);
        qInstallMessageHandler(m_state->previousHandler);
        currentCapture = m_state->previousCapture;
    }
    // The handler uses a state only under captureMutex, so after the block above it can no longer
    // reach this one. Captures must end in reverse order of creation, or currentCapture would be
    // set to a deleted state.
    delete m_state;
}

QList<LogCapture::Line> LogCapture::lines() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->lines;
}

QStringList LogCapture::texts() const
{
    QStringList out;
    for (const Line& line : lines())
        out.append(line.text);
    return out;
}

bool LogCapture::contains(const QString& text) const
{
    return texts().contains(text);
}

bool LogCapture::containsPart(const QString& part) const
{
    for (const Line& line : lines()) {
        if (line.text.contains(part))
            return true;
    }
    return false;
}

void LogCapture::clear()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->lines.clear();
}

} // namespace platform
