// The engine's user stream.

#include <QtGlobal>

#include "sharesocial/twitter/CLTwitterEngine.h"
#include "sharesocial/twitter/CLTwitterEntity.h"
#include "sharesocial/twitter/URLConnection.h"

namespace {

// What a message that nobody takes looked like, without its text: stream
// messages carry direct messages and other private words.
QString kindOf(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("no JSON");
}

} // namespace

void CLTwitterEngine::startStreamingWithTweetHandler(CLStreamHandler handler)
{
    {
        std::lock_guard lock(m_mutex);
        if (_streamingConnection)
            return;
    }
    const QUrl url(QStringLiteral("https://") + hosts().userStream + QStringLiteral("/2/user.json"),
                   QUrl::StrictMode);
    platform::HttpRequest request = requestWithURL(url, "GET");
    authorizeRequest(request);

    // The receiver holds no reference to the engine: the connection may
    // outlive it by a moment on its own thread.
    auto receiver = [convert = converter(), handler = std::move(handler)](const QByteArray& message) {
        // Keep-alive line breaks.
        if (message.size() <= 2)
            return;
        const QJsonValue converted = convertWith(convert, message);
        if (const std::shared_ptr<CLTwitterEntity> object = createTwitterObject(converted)) {
            if (handler)
                handler(object);
            return;
        }
        qInfo("CANNOT HANDLE JSON: %lld bytes, %s", static_cast<long long>(message.size()),
              qUtf8Printable(kindOf(converted)));
    };
    // A broken stream is not reported: it simply delivers nothing more.
    auto connection = URLConnection::initWithRequest_dataReceiver_erorrHandler(
        request, std::move(receiver), [](const platform::NetworkError&) {});
    if (!connection)
        return;
    URLConnection* started = connection.get();
    {
        std::lock_guard lock(m_mutex);
        if (_streamingConnection)
            return;
        _streamingConnection = std::move(connection);
    }
    started->start();
}
