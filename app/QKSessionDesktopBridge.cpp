#include "app/QKSessionDesktopBridge.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QProcess>

bool QKSessionDesktopBridge::callSessionBus(const QString& service, const QString& path, const QString& interface,
                                            const QString& method, const QVariantList& args, QString* error)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (error)
            *error = QStringLiteral("No session bus.");
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(args);
    // The portals answer at once with a request handle; only a missing
    // service can make this wait, and never for long.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    if (error)
        *error = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return false;
}

bool QKSessionDesktopBridge::runProgram(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(5000))
        return false;
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool QKSessionDesktopBridge::startProgram(const QString& program, const QStringList& args)
{
    return QProcess::startDetached(program, args);
}

bool QKSessionDesktopBridge::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

QString QKSessionDesktopBridge::currentDesktop() const
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP");
}
