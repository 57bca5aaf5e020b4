#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Form encoding of a dictionary, and the percent-encoding of single values that
// go into an address.
class UrlEncoding {
public:
    // "key=value" pairs joined by "&", key and value each through urlEncode, in
    // the dictionary's order (which a form body does not depend on). An empty
    // dictionary gives the empty string.
    static QString urlEncodedString(const QJsonObject& dictionary);

    // toString of the value as UTF-8, with every byte other than A-Z a-z 0-9
    // - . _ ~ written as %XX (upper-case hexadecimal).
    static QString urlEncode(const QJsonValue& value);

    // The value's text as a "%@" format gives it (see platform::Json::description).
    static QString toString(const QJsonValue& value);
};
