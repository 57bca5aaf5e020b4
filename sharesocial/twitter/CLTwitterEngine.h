#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/net/HttpFetcher.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetworkError.h"

class CLTwitterEntity;

// The handler shapes of the network operations. Each is called once, on the
// event loop of the thread that started the operation.
using CLErrorHandler = std::function<void(const std::optional<platform::NetworkError>& error)>;
template <class T>
using CLObjectHandler =
    std::function<void(std::shared_ptr<T> object, const std::optional<platform::NetworkError>& error)>;
template <class T>
using CLListHandler = std::function<void(std::optional<QList<std::shared_ptr<T>>> list,
                                         const std::optional<platform::NetworkError>& error)>;

// The service's hosts, each "name" or "name:port". Settings: the defaults are
// the public service; tests point them at a loopback peer.
struct CLTwitterHosts {
    QString restAPI = QStringLiteral("api.twitter.com");
    QString userStream = QStringLiteral("userstream.twitter.com");
    QString webSite = QStringLiteral("twitter.com");
};

// The Twitter client's engine: two hooks set by its user (a JSON converter and
// a request signer), the one request pipeline every operation follows, and the
// entity factory.
class CLTwitterEngine {
public:
    // Answer bytes to a JSON value; undefined when the bytes are no JSON.
    using Converter = std::function<QJsonValue(const QByteArray& data)>;
    // Signs a request in place, its method, address, headers and body set.
    using Authorizer = std::function<void(platform::HttpRequest& request)>;

    CLTwitterEngine();
    virtual ~CLTwitterEngine();
    CLTwitterEngine(const CLTwitterEngine&) = delete;
    CLTwitterEngine& operator=(const CLTwitterEngine&) = delete;

    static CLTwitterEngine* sharedEngine();

    bool isReady() const;
    // Without a converter there is nothing to read: undefined.
    QJsonValue convertJSON(const QByteArray& data) const;
    // Without an authorizer the request stays unsigned (and the service will
    // refuse it).
    void authorizeRequest(platform::HttpRequest& request) const;

    Converter converter() const;
    void setConverter(Converter converter);
    Authorizer authorizer() const;
    void setAuthorizer(Authorizer authorizer);

    // The entity factory: an object of the first listed entity class that
    // accepts the dictionary, or null.
    static std::shared_ptr<CLTwitterEntity> createTwitterObject(const QJsonValue& dictionary);

    CLTwitterHosts hosts() const;
    void setHosts(const CLTwitterHosts& hosts);

    // Pipeline step 1: every request goes over HTTPS, since each carries a
    // token or a signature. pathAndQuery is already encoded (values through
    // pathValue).
    QUrl restAPIURL(const QString& pathAndQuery) const;
    // A value as it goes into a path or query: percent-encoded, so that an
    // id or a name can never change the address's shape.
    static QString pathValue(const QJsonValue& value);

    // Pipeline step 2: the method, and for a row with form parameters the
    // form header and body.
    static platform::HttpRequest requestWithURL(const QUrl& url, const QByteArray& method,
                                                const std::optional<QJsonObject>& form = std::nullopt);

    // Pipeline steps 3 to 7: a fetcher for the request, signed with this
    // engine's authorizer (unless sign is false), counted in, fetched, and on
    // completion counted out before the completion runs.
    void sendRequest(const platform::HttpRequest& request, platform::HttpFetcher::Completion completion,
                     bool sign = true) const;

    // Result building: the converted answer wrapped by makeObject, and the
    // elements of a converted list, each wrapped (an empty list when the
    // answer is no list).
    template <class T>
    static void objectCompletion(const CLObjectHandler<T>& handler, const QByteArray& data,
                                 const std::optional<platform::NetworkError>& error,
                                 const std::function<std::shared_ptr<T>(const QByteArray&)>& makeObject);
    QList<QJsonValue> convertJSONList(const QByteArray& data) const;

private:
    mutable std::mutex m_mutex;
    Converter m_converter;
    Authorizer m_authorizer;
    CLTwitterHosts m_hosts;
};

template <class T>
void CLTwitterEngine::objectCompletion(const CLObjectHandler<T>& handler, const QByteArray& data,
                                       const std::optional<platform::NetworkError>& error,
                                       const std::function<std::shared_ptr<T>(const QByteArray&)>& makeObject)
{
    if (!handler)
        return;
    if (error)
        handler(nullptr, error);
    else
        handler(makeObject(data), std::nullopt);
}
