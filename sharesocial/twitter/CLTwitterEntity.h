#pragma once

#include <QJsonValue>
#include <QString>

// A model of the Twitter client: it wraps the JSON dictionary it was made from
// and reads every property from it when asked. A model that wraps anything but
// a dictionary reads every property as nothing.
//
// The entity kinds (CLTweet, CLTwitterUser, CLDirectMessage, CLTwitterEvent)
// derive from this class and are listed, with the key that tells their kind,
// in CLReflection's class table.
class CLTwitterEntity {
public:
    CLTwitterEntity(const QString& className, const QJsonValue& dictionary);
    virtual ~CLTwitterEntity();

    CLTwitterEntity(const CLTwitterEntity&) = delete;
    CLTwitterEntity& operator=(const CLTwitterEntity&) = delete;

    // The name of the entity class this object is, e.g. "CLTweet".
    const QString& className() const { return m_className; }

    // The wrapped value as the service sent it.
    const QJsonValue& dictionary() const { return _dictionary; }

    // The value under key, or undefined (nothing) when the key is absent or
    // the wrapped value is not a dictionary. The JSON null is a value.
    QJsonValue valueForKey(const QString& key) const;

    // Whether dictionary is a dictionary in which key is present.
    static bool hasKey(const QJsonValue& dictionary, const QString& key);

protected:
    QJsonValue _dictionary;

private:
    QString m_className;
};
