#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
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

class CLDirectMessage;
class CLTweet;
class CLTwitterEntity;
class CLTwitterUser;
class URLConnection;

// The handler shapes of the network operations. Each is called once, on the
// event loop of the thread that started the operation.
using CLErrorHandler = std::function<void(const std::optional<platform::NetworkError>& error)>;
template <class T>
using CLObjectHandler =
    std::function<void(std::shared_ptr<T> object, const std::optional<platform::NetworkError>& error)>;
template <class T>
using CLListHandler = std::function<void(std::optional<QList<std::shared_ptr<T>>> list,
                                         const std::optional<platform::NetworkError>& error)>;
// User ids as the service sends them (numbers); no list on failure, and none
// when the answer holds no list under "ids".
using CLIdListHandler = std::function<void(std::optional<QJsonArray> ids,
                                           const std::optional<platform::NetworkError>& error)>;
// Each object the user stream delivers that the entity factory recognises.
using CLStreamHandler = std::function<void(std::shared_ptr<CLTwitterEntity> object)>;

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

    // The converter's reading of data; undefined without a converter.
    static QJsonValue convertWith(const Converter& convert, const QByteArray& data);

    // Pipeline steps 3 to 7 with the result built by this engine's converter
    // (as it is when the request is sent): an error handler, an object made by wrap from the converted
    // answer, or a list of the converted list's elements, each wrapped.
    void sendForError(const platform::HttpRequest& request, CLErrorHandler handler) const;
    template <class T>
    void sendForObject(const platform::HttpRequest& request, CLObjectHandler<T> handler,
                       std::function<std::shared_ptr<T>(const QJsonValue&)> wrap) const;
    template <class T>
    void sendForList(const platform::HttpRequest& request, CLListHandler<T> handler,
                     std::function<std::shared_ptr<T>(const QJsonValue&)> wrap) const;

    // Timelines, favourites and the account. The follow, unfollow and
    // profile rows sign through the shared engine (and follow converts
    // through it); with the one engine of the application that is this one.
    void getTimeLineWithCompletionHandler(CLListHandler<CLTweet> handler) const;
    void getMentionsWithCompletionHandler(CLListHandler<CLTweet> handler) const;
    void getRetweetsOfMeWithCompletionHandler(CLListHandler<CLTweet> handler) const;
    void getPendingFollowRequestsOfMeWithHandler(CLIdListHandler handler) const;
    void getMyPendingFollowRequestsWithHandler(CLIdListHandler handler) const;
    void followUserWithScreenName_handler(const QString& screenName,
                                          CLObjectHandler<CLTwitterUser> handler) const;
    void stopFollowingUserWithScreenName_errorHandler(const QString& screenName,
                                                      CLErrorHandler handler) const;
    void getMyFavoritesPage_withCompletionHandler(const QJsonValue& page,
                                                  CLListHandler<CLTweet> handler) const;
    // The blocked ids, then the users looked up for them; an empty id list
    // answers with an empty list and no second request.
    void getBlockedUsersWithCompletionHandler(CLListHandler<CLTwitterUser> handler) const;
    // A null string or an empty address is an argument not given; only the
    // given ones are sent, with "include_entities" always.
    void updateProfileWithName_url_location_description_completionHandler(
        const QString& name, const QUrl& url, const QString& location, const QString& description,
        CLObjectHandler<CLTwitterUser> handler) const;
    void updateProfileImage_withErrorHandler(const QImage& image, CLErrorHandler handler) const;

    // The elements of the converted answer, each a tweet; empty when the
    // answer is no list.
    QList<std::shared_ptr<CLTweet>> getTweetsFromJSONData(const QByteArray& data) const;

    // The multipart body of a profile picture for a given boundary, and the
    // whole request (before signing) with a new boundary.
    static QByteArray profileImageBody(const QByteArray& boundary, const QByteArray& png);
    platform::HttpRequest profileImageRequest(const QImage& image) const;

    // The account's recent messages, received and sent, newest first. The
    // handler runs once: with the merged list when both answers are in, or
    // with the first failure.
    void getRecentDirectMessagesWithCompletionHandler(CLListHandler<CLDirectMessage> handler) const;

    // Opens the user stream once per engine; later calls do nothing. Each
    // recognised object reaches handler on this thread's event loop.
    void startStreamingWithTweetHandler(CLStreamHandler handler);

private:
    mutable std::mutex m_mutex;
    Converter m_converter;
    Authorizer m_authorizer;
    CLTwitterHosts m_hosts;
    // Made by the first startStreamingWithTweetHandler and never cleared, so
    // that the stream is opened at most once.
    std::unique_ptr<URLConnection> _streamingConnection;
};

template <class T>
void CLTwitterEngine::sendForObject(const platform::HttpRequest& request, CLObjectHandler<T> handler,
                                    std::function<std::shared_ptr<T>(const QJsonValue&)> wrap) const
{
    sendRequest(request, [convert = converter(), handler = std::move(handler), wrap = std::move(wrap)](
                             const QByteArray& data, const std::optional<platform::NetworkError>& error) {
        if (!handler)
            return;
        if (error)
            handler(nullptr, error);
        else
            handler(wrap(convertWith(convert, data)), std::nullopt);
    });
}

template <class T>
void CLTwitterEngine::sendForList(const platform::HttpRequest& request, CLListHandler<T> handler,
                                  std::function<std::shared_ptr<T>(const QJsonValue&)> wrap) const
{
    sendRequest(request, [convert = converter(), handler = std::move(handler), wrap = std::move(wrap)](
                             const QByteArray& data, const std::optional<platform::NetworkError>& error) {
        if (!handler)
            return;
        if (error) {
            handler(std::nullopt, error);
            return;
        }
        QList<std::shared_ptr<T>> list;
        const QJsonValue converted = convertWith(convert, data);
        if (converted.isArray()) {
            for (const QJsonValue& element : converted.toArray())
                list.append(wrap(element));
        }
        handler(list, std::nullopt);
    });
}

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
