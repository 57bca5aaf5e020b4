/*
 * Reaches the desktop outside the process through the session bus, child programs and Qt's URL
 * opening. The plain bus call and runProgram block until they have a result. Portal requests are
 * asynchronous: requestPortal makes a PortalRequest, which listens for the Response signal before
 * the call goes out. The signal or a failed call, whichever comes first, ends the request and runs
 * the callback once.
 */
#include "app/QKSessionDesktopBridge.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QObject>
#include <QProcess>

#include <utility>

#include "app/QKDesktopHandoff.h"

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One request to the portal, waiting for its Response signal; it deletes
// itself once it has answered.
class PortalRequest : public QObject {
    Q_OBJECT

public:
    PortalRequest(QDBusConnection bus, std::function<void(const QKPortalAnswer&)> answered)
        : m_bus(std::move(bus)), m_answered(std::move(answered))
    {
    }

    // Listens on `handle`, in place of any handle listened on before.
    void follow(const QString& handle)
    {
        // After finish the callback is empty; a late reply to the call must not start listening
        // again on an object about to be deleted.
        if (!m_answered)
            return;
        stopListening();
        m_handle = handle;
        m_bus.connect(QKDesktopHandoff::kPortalService, m_handle, kRequestInterface, QStringLiteral("Response"), this,
                      SLOT(response(uint, QVariantMap)));
    }
    const QString& handle() const { return m_handle; }

    void finish(const QKPortalAnswer& answer)
    {
        if (!m_answered)
            return;
        stopListening();
        // The callback is moved out before it runs, so a second finish, from the signal or from
        // the call's error, returns at the test above. deleteLater is needed because this may be
        // running inside a slot of this very object.
        const auto answered = std::exchange(m_answered, nullptr);
        deleteLater();
        answered(answer);
    }

public slots:
    // Portals answer 0 for success, 1 for a cancel by the user and 2 for any other end; failures
    // made in this file carry 2 as well, with the first field false.
    void response(uint code, const QVariantMap& results) { finish({true, code, results, {}}); }

private:
    void stopListening()
    {
        if (!m_handle.isEmpty())
            m_bus.disconnect(QKDesktopHandoff::kPortalService, m_handle, kRequestInterface,
                             QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
        m_handle.clear();
    }

    QDBusConnection m_bus;
    std::function<void(const QKPortalAnswer&)> m_answered;
    QString m_handle;
};

} // namespace

// The error text is written only on failure, and the pointer may be null.
bool QKSessionDesktopBridge::callSessionBus(const QString& service, const QString& path, const QString& interface,
                                            const QString& method, const QVariantList& args, QString* error)
{
    QDBusConnection& bus = m_bus;
    if (!bus.isConnected()) {
        if (error)
            *error = QStringLiteral("No session bus.");
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(args);
    // The services called here answer at once; only a missing service can
    // make this wait, and never for long.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // Some D-Bus errors carry only a name, which is then reported in place of an empty text.
    if (error)
        *error = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return false;
}

void QKSessionDesktopBridge::requestPortal(const QString& interface, const QString& method, const QVariantList& args,
                                           std::function<void(const QKPortalAnswer&)> answered)
{
    QDBusConnection& bus = m_bus;
    // The token goes into the last argument, so an empty list cannot be used. In this branch the
    // callback runs before the function returns; otherwise it runs later, from the event loop.
    if (!bus.isConnected() || args.isEmpty()) {
        answered({false, 2, {}, QStringLiteral("No session bus.")});
        return;
    }
    // The portal names the request after our bus name and a token of ours,
    // so the answer can be listened for before the call is made: a portal
    // may answer before its reply to the call arrives.
    static uint serial = 0;
    const QString token = QStringLiteral("tessaly%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    // The bus name loses its colon and its dots become underscores, as in the portal's object
    // paths: ":1.42" gives "1_42".
    const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
    auto* request = new PortalRequest(bus, std::move(answered));
    request->follow(QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token));

    QVariantList withToken = args;
    // The last argument is taken as the options map. Its other entries are kept; a value that is
    // no map is replaced by one holding just the token.
    QVariantMap options = withToken.last().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    withToken.last() = options;
    QDBusMessage call = QDBusMessage::createMethodCall(QKDesktopHandoff::kPortalService,
                                                       QKDesktopHandoff::kPortalPath, interface, method);
    call.setArguments(withToken);
    // The watcher is a child of the request and goes with it. The request is also the connection's
    // context, so the lambda cannot run once the request is deleted.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), request);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, request, [request, watcher] {
        // A reply without error only means that the request was accepted; the user's answer still
        // comes through Response.
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            const QDBusError error = reply.error();
            request->finish({false, 2, {}, error.message().isEmpty() ? error.name() : error.message()});
            return;
        }
        // A portal older than the handle tokens names the request itself.
        if (reply.value().path() != request->handle())
            request->follow(reply.value().path());
    });
}

// Blocks for up to about 16 seconds: 5 to start, 10 to finish and 1 more after a kill. A crash, a
// timeout and a non-zero exit code all give false.
bool QKSessionDesktopBridge::runProgram(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(5000))
        return false;
    if (!process.waitForFinished(10000)) {
        process.kill();
        // Gives the killed process time to end before the QProcess object is destroyed.
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// True only means that the program started. It runs on independently, and its exit code is not
// seen here.
bool QKSessionDesktopBridge::startProgram(const QString& program, const QStringList& args)
{
    return QProcess::startDetached(program, args);
}

bool QKSessionDesktopBridge::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

// Empty when the variable is unset. It may list several names separated by colons, so callers
// should not expect a single one.
QString QKSessionDesktopBridge::currentDesktop() const
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP");
}

#include "QKSessionDesktopBridge.moc"
