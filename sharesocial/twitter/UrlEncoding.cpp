/*
 * Turns values into percent-encoded text by way of their description and its UTF-8 bytes. The
 * dictionary form encodes keys and values separately, so an "&" or "=" inside one cannot be taken
 * for a separator.
 */
#include "sharesocial/twitter/UrlEncoding.h"

#include <QStringList>

#include "platform/net/Json.h"

QString UrlEncoding::urlEncodedString(const QJsonObject& dictionary)
{
    QStringList pairs;
    pairs.reserve(dictionary.size());
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it)
        pairs.append(urlEncode(it.key()) + QLatin1Char('=') + urlEncode(it.value()));
    return pairs.join(QLatin1Char('&'));
}

QString UrlEncoding::urlEncode(const QJsonValue& value)
{
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = toString(value).toUtf8();
    QString out;
    // Room for the worst case, in which every byte becomes three characters.
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Plain char may be signed, and a negative value would give a negative index into kHex.
        // "é" is the bytes C3 A9 and becomes "%C3%A9"; a space becomes "%20", not "+".
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            out.append(QLatin1Char(c));
        } else {
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(kHex[byte >> 4]));
            out.append(QLatin1Char(kHex[byte & 0x0F]));
        }
    }
    return out;
}

QString UrlEncoding::toString(const QJsonValue& value)
{
    return platform::Json::description(value);
}
