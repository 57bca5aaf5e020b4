#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace platform {

// Brings addresses of the application's own URL schemes (registered by its
// .desktop entry) to the one running instance: the desktop starts a second
// process with the address as argument, which hands it over a local socket to
// the first and exits. The first instance listens and announces each address
// through getURLEvent, as the get-URL event of the original platform.
//
// Whatever arrives over the socket is untrusted: one line per connection, of
// bounded length, and only an absolute address of an accepted scheme is
// announced.
class URLEventRelay : public QObject {
    Q_OBJECT
public:
    // Longest address accepted, in bytes.
    static constexpr qsizetype kMaxURLBytes = 8192;

    // The relay of this process; its handlers are the get-URL event handlers.
    static URLEventRelay& shared();

    explicit URLEventRelay(QObject* parent = nullptr);
    ~URLEventRelay() override;

    // Schemes whose addresses are announced (compared ignoring case).
    void setAcceptedSchemes(const QStringList& schemes) { m_schemes = schemes; }
    const QStringList& acceptedSchemes() const { return m_schemes; }

    // The socket path for this user and bundle: in the user's private runtime
    // folder, so another user cannot stand in for the running instance.
    static QString defaultServerName();

    // Starts listening. False when another live instance already listens
    // there (this process should then hand its address over and quit) or the
    // socket cannot be made; a socket left behind by a crashed instance is
    // replaced.
    bool listen(const QString& serverName = defaultServerName());
    bool isListening() const;
    void close();

    // Second start: hands the address to the listening instance and waits
    // for its receipt. False when nobody listens, the address is refused or
    // the wait runs out.
    static bool sendURL(const QString& url, const QString& serverName = defaultServerName(),
                        int timeoutMs = 3000);

    // Announces an address, as one that arrived over the socket; the first
    // instance calls this with an address it was started with. False (and
    // nothing announced) when the address is not one of ours.
    bool deliverURL(const QString& url);

signals:
    void getURLEvent(const QString& url);

private:
    void accept();
    void readFrom(QLocalSocket* socket);

    QStringList m_schemes;
    QPointer<QLocalServer> m_server;
};

} // namespace platform
