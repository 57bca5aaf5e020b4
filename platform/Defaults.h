#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace platform {

// The user defaults: a key-value store over QSettings (native format, file
// named after the bundle identifier). Keys are used verbatim; "/" and "\"
// are encoded so that QSettings does not read them as groups. Writes stay in
// memory until sync(), the event loop's next idle moment, or the end of the
// QApplication; call sync() after a write that must survive a crash.
// Every getter answers the caller's default when the key is absent or its
// value cannot be read as the asked type. Safe to use from several threads.
class Defaults {
public:
    // Process-wide, for the bundle identifier; created on first use, never freed.
    static Defaults& standardUserDefaults();

    // A store of its own for the given identifier (tests, other applications).
    explicit Defaults(const QString& identifier);
    ~Defaults();
    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;

    // An invalid QVariant when absent.
    QVariant objectForKey(const QString& key) const;
    bool hasKey(const QString& key) const;

    // True for a bool true, a non-zero number, or a string "YES"/"true"/"Y"/"T"
    // (any case) or one that reads as a non-zero number.
    bool boolForKey(const QString& key, bool defaultValue = false) const;
    qint64 integerForKey(const QString& key, qint64 defaultValue = 0) const;
    double doubleForKey(const QString& key, double defaultValue = 0) const;
    float floatForKey(const QString& key, float defaultValue = 0) const;
    QString stringForKey(const QString& key, const QString& defaultValue = {}) const;
    // Keyed-archive bytes and other binary values.
    QByteArray dataForKey(const QString& key, const QByteArray& defaultValue = {}) const;
    QVariantList arrayForKey(const QString& key, const QVariantList& defaultValue = {}) const;
    QStringList stringArrayForKey(const QString& key, const QStringList& defaultValue = {}) const;
    QVariantMap dictionaryForKey(const QString& key, const QVariantMap& defaultValue = {}) const;

    void setBool_forKey(bool value, const QString& key);
    void setInteger_forKey(qint64 value, const QString& key);
    void setDouble_forKey(double value, const QString& key);
    void setFloat_forKey(float value, const QString& key);
    // Any value QSettings can store: QString, QByteArray, QVariantList,
    // QStringList, QVariantMap, numbers. An invalid QVariant removes the key.
    void setObject_forKey(const QVariant& value, const QString& key);
    void removeObjectForKey(const QString& key);

    // Decoded keys, as they were set.
    QStringList allKeys() const;

    // Writes pending changes to disk now; false when the file could not be
    // written. The changes stay pending, and a later sync tries again.
    bool sync();
    bool synchronize() { return sync(); }

    // The file the values live in.
    QString fileName() const;

private:
    std::unique_ptr<QSettings> openSettings() const;

    mutable QMutex m_mutex;
    QString m_identifier;
    std::unique_ptr<QSettings> m_settings;
    // Values set (or removed, as null) since the last sync that reached the
    // file, by stored key.
    QHash<QString, std::optional<QVariant>> m_unwritten;
    bool m_writeFailed = false;
};

} // namespace platform
