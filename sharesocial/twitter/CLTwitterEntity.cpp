/*
 * Stores the JSON value unchecked at construction and tests for an object at each lookup, so a
 * list or a null can be wrapped and simply has no keys.
 */
#include "sharesocial/twitter/CLTwitterEntity.h"

#include <QJsonObject>

CLTwitterEntity::CLTwitterEntity(const QString& className, const QJsonValue& dictionary)
    : _dictionary(dictionary), m_className(className)
{
}

CLTwitterEntity::~CLTwitterEntity() = default;

QJsonValue CLTwitterEntity::valueForKey(const QString& key) const
{
    if (!_dictionary.isObject())
        return QJsonValue(QJsonValue::Undefined);
    return _dictionary.toObject().value(key);
}

bool CLTwitterEntity::hasKey(const QJsonValue& dictionary, const QString& key)
{
    return dictionary.isObject() && dictionary.toObject().contains(key);
}
