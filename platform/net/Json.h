#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace platform {

// The JSON reader of the sharing services. A value that is not there is the
// undefined QJsonValue, which stays apart from the JSON null; integers keep all
// 64 bits (QJsonValue::toInteger), so status and user ids come out exact.
class Json {
public:
    // Any JSON text, a bare string or number included; undefined when the
    // bytes are no JSON.
    static QJsonValue parse(const QByteArray& bytes);

    // True for a number written without fraction or exponent that fits in 64 bits.
    static bool isInteger(const QJsonValue& value);

    // The value's text as a "%@" format gives it: a string itself, an integer
    // its decimal digits, a boolean 1 or 0, the JSON null "<null>", nothing
    // "(null)", a list or object its compact JSON.
    static QString description(const QJsonValue& value);
};

} // namespace platform
