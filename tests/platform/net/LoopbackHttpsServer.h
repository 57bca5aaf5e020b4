#pragma once

// A small HTTPS peer on 127.0.0.1 for network tests, on a thread of its own so
// that a client waiting on the test thread (a synchronous send) still gets its
// answer. Its certificate is issued by a CA made with openssl for this process
// only; clients trust it through HttpFetcher::setExtraCaCertificates.
// Header-only: both the fetcher's and the Twitter client's test programs use it.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "tests/support/TestSupport.h"

namespace tessaly::test {

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const
    {
        for (const auto& h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
};

struct CannedAnswer {
    enum Kind { Answer, CloseWithoutAnswer, Stall };
    Kind kind = Answer;
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // An Answer is written this long after the request has come in.
    int delayMs = 0;
    // Content-Length sent instead of the body's own size; negative: none
    // (the body then ends when the connection closes).
    std::optional<qint64> contentLength;
    // After the body the connection stays open, as a peer that has more to
    // send but does not send it.
    bool holdOpen = false;
    // When set, the body goes out one byte at a time, this many milliseconds
    // apart (the header at once): a peer that never lets the line go quiet.
    int trickleMs = 0;
    // When set, after the body this piece is written again and again, as fast
    // as the client takes it, until the client goes: a peer that never ends
    // its answer. No Content-Length is sent.
    QByteArray endlessPiece;

    static CannedAnswer json(const QByteArray& body, int status = 200)
    {
        CannedAnswer a;
        a.status = status;
        a.headers = {{"Content-Type", "application/json"}};
        a.body = body;
        return a;
    }
};

struct TestCertificates {
    QSslCertificate ca;
    QSslCertificate server;
    QSslKey key;
    bool ok = false;
};

// Made once per process: a CA, and a server certificate for IP 127.0.0.1.
inline const TestCertificates& testCertificates()
{
    static const TestCertificates certificates = [] {
        TestCertificates c;
        const QString dir = freshDir(QStringLiteral("loopback-tls"));
        const QString ext = dir + "/server.ext";
        writeFile(ext, "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                       "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
        const QStringList ecKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                   "-nodes"};
        const bool made =
            runProgram("openssl", QStringList{"req", "-x509"} + ecKey +
                                      QStringList{"-keyout", dir + "/ca.key", "-out", dir + "/ca.pem",
                                                  "-days", "2", "-subj", "/CN=Tessaly Test CA",
                                                  "-addext", "basicConstraints=critical,CA:TRUE",
                                                  "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) == 0 &&
            runProgram("openssl", QStringList{"req"} + ecKey +
                                      QStringList{"-keyout", dir + "/server.key", "-out",
                                                  dir + "/server.csr", "-subj", "/CN=127.0.0.1"}) == 0 &&
            runProgram("openssl", {"x509", "-req", "-in", dir + "/server.csr", "-CA", dir + "/ca.pem",
                                   "-CAkey", dir + "/ca.key", "-CAcreateserial", "-out",
                                   dir + "/server.pem", "-days", "2", "-extfile", ext}) == 0;
        if (!made)
            return c;
        const auto cas = QSslCertificate::fromData(readFile(dir + "/ca.pem"));
        const auto servers = QSslCertificate::fromData(readFile(dir + "/server.pem"));
        c.key = QSslKey(readFile(dir + "/server.key"), QSsl::Ec);
        if (cas.isEmpty() || servers.isEmpty() || c.key.isNull())
            return c;
        c.ca = cas.first();
        c.server = servers.first();
        c.ok = true;
        return c;
    }();
    return certificates;
}

// Makes the web engine of this process trust the test CA. The engine takes
// its trust anchors from the NSS database in $HOME/.pki/nssdb, so the
// process gets a home of its own holding one with the CA; call it before the
// first web view of the process is made. False when certutil failed.
inline bool trustTestCaInWebEngine()
{
    const TestCertificates& certificates = testCertificates();
    if (!certificates.ok)
        return false;
    const QString home = freshDir(QStringLiteral("web-engine-home"));
    const QString database = home + "/.pki/nssdb";
    QDir().mkpath(database);
    const QString caFile = home + "/ca.pem";
    writeFile(caFile, certificates.ca.toPem());
    const bool made =
        runProgram("certutil", {"-d", "sql:" + database, "-N", "--empty-password"}) == 0 &&
        runProgram("certutil", {"-d", "sql:" + database, "-A", "-t", "C,,", "-n", "Tessaly Test CA", "-i", caFile}) == 0;
    if (made)
        qputenv("HOME", QFile::encodeName(home));
    return made;
}

// A port on which nothing listens (it was free a moment ago).
inline quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

class LoopbackHttpsServer {
public:
    using Responder = std::function<CannedAnswer(const RecordedRequest&)>;

    explicit LoopbackHttpsServer(Responder responder) : m_responder(std::move(responder))
    {
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
        const TestCertificates& certificates = testCertificates();
        if (!certificates.ok)
            return;
        QMetaObject::invokeMethod(
            m_context,
            [this, &certificates] {
                m_server = new QSslServer(m_context);
                QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
                configuration.setLocalCertificate(certificates.server);
                configuration.setPrivateKey(certificates.key);
                configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
                m_server->setSslConfiguration(configuration);
                // A browser opens spare connections ahead of need and may
                // take its time with their handshakes on a loaded machine.
                m_server->setHandshakeTimeout(120000);
                QObject::connect(m_server, &QSslServer::errorOccurred, m_server,
                                 [this](QSslSocket*, QAbstractSocket::SocketError error) {
                                     std::lock_guard lock(m_mutex);
                                     m_handshakeErrors.append(int(error));
                                 });
                QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, m_server,
                                 [this] { acceptAll(); });
                if (m_server->listen(QHostAddress::LocalHost, 0))
                    m_port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }

    ~LoopbackHttpsServer()
    {
        QMetaObject::invokeMethod(m_context, [this] { delete m_context; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString authority() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString url(const QString& pathAndQuery) const
    {
        return QStringLiteral("https://") + authority() + pathAndQuery;
    }

    QList<RecordedRequest> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Bytes of endless pieces handed to the connections so far.
    qint64 endlessBytesSent() const { return m_endlessBytes; }
    // Connections whose TLS handshake failed (QAbstractSocket::SocketError).
    QList<int> handshakeErrors() const
    {
        std::lock_guard lock(m_mutex);
        return m_handshakeErrors;
    }

private:
    void acceptAll()
    {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket, buffer] { readFrom(socket, *buffer); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The request may have come in with the handshake, before we listened.
            if (socket->bytesAvailable() > 0)
                readFrom(socket, *buffer);
        }
    }

    void readFrom(QTcpSocket* socket, QByteArray& buffer)
    {
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        RecordedRequest request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = lines[i].left(colon).trimmed();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
        }
        if (buffer.size() < headerEnd + 4 + contentLength)
            return;
        request.body = buffer.mid(headerEnd + 4, contentLength);
        buffer.clear();
        {
            std::lock_guard lock(m_mutex);
            m_requests.append(request);
        }
        const CannedAnswer answer = m_responder(request);
        switch (answer.kind) {
        case CannedAnswer::Stall:
            return;
        case CannedAnswer::CloseWithoutAnswer:
            socket->abort();
            return;
        case CannedAnswer::Answer:
            break;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " Canned\r\n";
        for (const auto& h : answer.headers)
            out += h.first + ": " + h.second + "\r\n";
        const qint64 length =
            answer.endlessPiece.isEmpty() ? answer.contentLength.value_or(answer.body.size()) : -1;
        if (length >= 0)
            out += "Content-Length: " + QByteArray::number(length) + "\r\n";
        out += "Connection: close\r\n\r\n";
        const bool holdOpen = answer.holdOpen;
        if (answer.trickleMs > 0) {
            socket->write(out);
            auto* drip = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            QObject::connect(drip, &QTimer::timeout, socket, [socket, drip, sent, body = answer.body, holdOpen] {
                if (*sent < body.size()) {
                    socket->write(body.mid((*sent)++, 1));
                    return;
                }
                drip->stop();
                if (!holdOpen)
                    socket->disconnectFromHost();
            });
            drip->start(answer.trickleMs);
            return;
        }
        out += answer.body;
        if (!answer.endlessPiece.isEmpty()) {
            // Kept a few pieces ahead of the client, never more: the peer's
            // own memory stays small however long the answer runs.
            auto* tls = qobject_cast<QSslSocket*>(socket);
            auto topUp = [this, socket, tls, piece = answer.endlessPiece] {
                const auto queued = [&] {
                    return socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
                };
                while (socket->state() == QAbstractSocket::ConnectedState && queued() < 4 * piece.size()) {
                    socket->write(piece);
                    m_endlessBytes += piece.size();
                }
            };
            // Plain bytes are taken when they are encrypted, encrypted ones
            // when the kernel takes them: either can make room.
            QObject::connect(socket, &QIODevice::bytesWritten, socket, topUp);
            if (tls)
                QObject::connect(tls, &QSslSocket::encryptedBytesWritten, socket, topUp);
            socket->write(out);
            topUp();
            return;
        }
        QTimer::singleShot(answer.delayMs, socket, [socket, out, holdOpen] {
            socket->write(out);
            if (!holdOpen)
                socket->disconnectFromHost();
        });
    }

    Responder m_responder;
    QThread m_thread;
    QObject* m_context = nullptr;
    QSslServer* m_server = nullptr;
    quint16 m_port = 0;
    mutable std::mutex m_mutex;
    QList<RecordedRequest> m_requests;
    QList<int> m_handshakeErrors;
    std::atomic<qint64> m_endlessBytes = 0;
};

// Runs the calling thread's event loop until done() holds or the time is up.
inline bool spinUntil(const std::function<bool()>& done, int milliseconds = 10000)
{
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(milliseconds);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    if (!done())
        loop.exec();
    return done();
}

// Keeps the calling thread busy, its event loop not running, as a window busy
// with other work would, until `server` has handed `most` bytes of its endless
// answers to the connections, or has handed over nothing more for a quarter
// of a second: the client takes no more until its thread is free again.
// Answers how much was handed over meanwhile.
inline qint64 stayBusyWhilePeerSends(const LoopbackHttpsServer& server, qint64 most)
{
    const qint64 start = server.endlessBytesSent();
    qint64 seen = start;
    QElapsedTimer still;
    still.start();
    while (seen - start < most && still.elapsed() < 250) {
        QThread::msleep(5);
        const qint64 now = server.endlessBytesSent();
        if (now != seen) {
            seen = now;
            still.restart();
        }
    }
    return seen - start;
}

} // namespace tessaly::test
