/*
 * Passes an address from a second process to the running one over a local socket. The second
 * process calls sendURL(), which writes one line and waits for a receipt; the first has called
 * listen(), reads the line in readFrom() and announces it through deliverURL(). The receipt is
 * written only after deliverURL() has accepted the address, so both ends have to agree on
 * kReceipt.
 */
#include "sharesocial/flickr/URLEventRelay.h"

#include <QByteArray>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "platform/Log.h"
#include "platform/Paths.h"

namespace platform {

namespace {
const QByteArray kReceipt = QByteArrayLiteral("ok\n");
// A peer that sends nothing usable is dropped after this long.
constexpr int kPeerTimeoutMs = 5000;
} // namespace

URLEventRelay& URLEventRelay::shared()
{
    // Never deleted, so handlers may disconnect from it as late as process exit.
    static URLEventRelay* relay = [] {
        auto* r = new URLEventRelay;
        r->setAcceptedSchemes({QStringLiteral("oatransquv")});
        return r;
    }();
    return *relay;
}

URLEventRelay::URLEventRelay(QObject* parent) : QObject(parent) {}

URLEventRelay::~URLEventRelay()
{
    close();
}

QString URLEventRelay::defaultServerName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QLatin1Char('/') + bundleIdentifier() + QStringLiteral(".urls");
}

bool URLEventRelay::listen(const QString& serverName)
{
    // Comes before the probe: a relay already listening on this name would otherwise answer itself
    // and be taken for another live instance.
    close();
    // Listening replaces an existing socket file, so a live instance is
    // looked for first; a file nobody answers on was left by a crash.
    {
        QLocalSocket probe;
        probe.connectToServer(serverName);
        if (probe.waitForConnected(1000))
            return false;
    }
    QLocalServer::removeServer(serverName);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverName)) {
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &URLEventRelay::accept);
    m_server = server;
    return true;
}

bool URLEventRelay::isListening() const
{
    return m_server && m_server->isListening();
}

void URLEventRelay::close()
{
    // Accepted sockets are children of the server, so open peers go with it. The QPointer turns
    // null on deletion, which makes a second close() harmless.
    if (m_server) {
        m_server->close();
        delete m_server.data();
    }
}

void URLEventRelay::accept()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kPeerTimeoutMs, socket, [socket] { socket->abort(); });
        // Bytes that came before readyRead was connected may raise no further signal, so they are
        // read here.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void URLEventRelay::readFrom(QLocalSocket* socket)
{
    // One line per connection: whatever follows the first is ignored.
    if (socket->property("done").toBool())
        return;
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxURLBytes)
            socket->abort();
        return;
    }
    socket->setProperty("done", true);
    // The limit leaves room for the line ending. A line of 9000 bytes is cut at 8194, still above
    // 8192, so deliverURL() refuses it instead of announcing a shortened address.
    const QByteArray line = socket->readLine(kMaxURLBytes + 2).trimmed();
    const bool accepted = deliverURL(QString::fromUtf8(line));
    if (accepted)
        socket->write(kReceipt);
    // Closes only once the pending receipt has been written; abort() would drop it.
    socket->disconnectFromServer();
}

bool URLEventRelay::deliverURL(const QString& url)
{
    // Counted in UTF-8 bytes as in sendURL(), so an accented letter may count as two.
    if (url.toUtf8().size() > kMaxURLBytes)
        return false;
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative())
        return false;
    bool known = false;
    for (const QString& scheme : m_schemes)
        known = known || parsed.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
    if (!known) {
        logWarning(lcShare(), QStringLiteral("Refused an address of an unknown scheme."));
        return false;
    }
    emit getURLEvent(url);
    return true;
}

bool URLEventRelay::sendURL(const QString& url, const QString& serverName, int timeoutMs)
{
    const QByteArray bytes = url.toUtf8();
    // A line break inside the address would end the line early at the receiver.
    if (bytes.isEmpty() || bytes.size() > kMaxURLBytes || bytes.contains('\n') || bytes.contains('\r'))
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(bytes + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    // The receipt may come in pieces. A refusal closes the connection without one, which ends the
    // wait with an empty answer. timeoutMs bounds each wait, not their sum.
    while (!answer.contains('\n')) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs))
            break;
        answer += socket.readAll();
        if (answer.size() > kReceipt.size())
            break;
    }
    return answer == kReceipt;
}

} // namespace platform
