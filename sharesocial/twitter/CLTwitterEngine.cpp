/*
 * Carries each REST operation from an address to a handler: a request is built, signed by the
 * stored authorizer, counted as network use and fetched, and the answer bytes go through the
 * stored converter. The converter, authorizer and hosts share one mutex and are handed out as
 * copies, so hooks run with the mutex released and may call back into the engine. Both hooks
 * should be set before requests are sent, or answers read as undefined and requests go unsigned.
 */
#include "sharesocial/twitter/CLTwitterEngine.h"

#include <QJsonArray>
#include <QThread>

#include "sharesocial/twitter/CLNetworkUsageController.h"
#include "sharesocial/twitter/CLReflection.h"
#include "sharesocial/twitter/CLTwitterEntity.h"
#include "sharesocial/twitter/URLConnection.h"
#include "sharesocial/twitter/UrlEncoding.h"

CLTwitterEngine::CLTwitterEngine() = default;

// A QObject must not be deleted from a foreign thread, so there the deletion is queued on the
// connection's own event loop. Ownership is released first, or the unique_ptr would delete the
// object as well.
CLTwitterEngine::~CLTwitterEngine()
{
    // The connection belongs to the thread that opened the stream.
    if (_streamingConnection && _streamingConnection->thread() != QThread::currentThread())
        _streamingConnection.release()->deleteLater();
}

CLTwitterEngine* CLTwitterEngine::sharedEngine()
{
    // Created on first use, which C++ makes thread-safe, and not destroyed at exit, so late
    // callbacks still find a live engine.
    static CLTwitterEngine* const engine = new CLTwitterEngine;
    return engine;
}

bool CLTwitterEngine::isReady() const
{
    std::lock_guard lock(m_mutex);
    return m_converter && m_authorizer;
}

QJsonValue CLTwitterEngine::convertJSON(const QByteArray& data) const
{
    return convertWith(converter(), data);
}

QJsonValue CLTwitterEngine::convertWith(const Converter& convert, const QByteArray& data)
{
    // Calling an empty std::function would throw, so a missing converter is answered here.
    if (!convert)
        return QJsonValue(QJsonValue::Undefined);
    return convert(data);
}

void CLTwitterEngine::authorizeRequest(platform::HttpRequest& request) const
{
    // The hook is called on a copy outside the lock; std::mutex is not recursive, so an authorizer
    // that asks for hosts() would otherwise deadlock.
    const Authorizer authorize = authorizer();
    if (authorize)
        authorize(request);
}

CLTwitterEngine::Converter CLTwitterEngine::converter() const
{
    std::lock_guard lock(m_mutex);
    return m_converter;
}

void CLTwitterEngine::setConverter(Converter converter)
{
    std::lock_guard lock(m_mutex);
    m_converter = std::move(converter);
}

CLTwitterEngine::Authorizer CLTwitterEngine::authorizer() const
{
    std::lock_guard lock(m_mutex);
    return m_authorizer;
}

void CLTwitterEngine::setAuthorizer(Authorizer authorizer)
{
    std::lock_guard lock(m_mutex);
    m_authorizer = std::move(authorizer);
}

std::shared_ptr<CLTwitterEntity> CLTwitterEngine::createTwitterObject(const QJsonValue& dictionary)
{
    std::shared_ptr<CLTwitterEntity> result;
    CLReflection::forClassesConformingToProtocol_performAction(
        CLReflection::kCLTwitterEntityProtocol, [&](const CLClass& aClass) {
            // The iteration cannot stop early, so the test of result makes the first accepting
            // class win and table order decides between several matches.
            if (!result && aClass.isThisEntity && aClass.isThisEntity(dictionary))
                result = aClass.initWithDictionary(dictionary);
        });
    return result;
}

CLTwitterHosts CLTwitterEngine::hosts() const
{
    std::lock_guard lock(m_mutex);
    return m_hosts;
}

void CLTwitterEngine::setHosts(const CLTwitterHosts& hosts)
{
    std::lock_guard lock(m_mutex);
    m_hosts = hosts;
}

QUrl CLTwitterEngine::restAPIURL(const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("https://") + hosts().restAPI + pathAndQuery, QUrl::StrictMode);
}

QString CLTwitterEngine::pathValue(const QJsonValue& value)
{
    return UrlEncoding::urlEncode(value);
}

platform::HttpRequest CLTwitterEngine::requestWithURL(const QUrl& url, const QByteArray& method,
                                                      const std::optional<QJsonObject>& form)
{
    platform::HttpRequest request(url);
    request.setHTTPMethod(method);
    // An empty form still sets the header and body; only an absent one leaves them out.
    if (form) {
        request.setValue_forHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
        request.setHTTPBody(UrlEncoding::urlEncodedString(*form).toUtf8());
    }
    return request;
}

void CLTwitterEngine::sendRequest(const platform::HttpRequest& request,
                                  platform::HttpFetcher::Completion completion, bool sign) const
{
    auto fetcher = platform::HttpFetcher::fetcherWithRequest(request);
    // Signing waits until method, headers and body are in place, since a signature may cover them.
    if (sign)
        authorizeRequest(fetcher->mutableRequest());
    // Counted before the fetch starts, so the matching end in the completion cannot come first.
    CLNetworkUsageController::sharedController()->beginNetworkRequest();
    fetcher->beginFetchWithCompletionHandler(
        [completion = std::move(completion)](const QByteArray& data,
                                             const std::optional<platform::NetworkError>& error) {
            CLNetworkUsageController::sharedController()->endNetworkRequest();
            if (completion)
                completion(data, error);
        });
}

QList<QJsonValue> CLTwitterEngine::convertJSONList(const QByteArray& data) const
{
    const QJsonValue converted = convertJSON(data);
    QList<QJsonValue> elements;
    if (!converted.isArray())
        return elements;
    const QJsonArray array = converted.toArray();
    elements.reserve(array.size());
    for (const QJsonValue& element : array)
        elements.append(element);
    return elements;
}

void CLTwitterEngine::sendForError(const platform::HttpRequest& request, CLErrorHandler handler) const
{
    sendRequest(request, [handler = std::move(handler)](const QByteArray&,
                                                        const std::optional<platform::NetworkError>& error) {
        if (handler)
            handler(error);
    });
}
