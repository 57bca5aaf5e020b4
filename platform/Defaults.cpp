/*
 * Keeps typed settings in a QSettings store and converts whatever type comes back into the one
 * asked for. The typed getters go through objectForKey, which holds the mutex just for the lookup,
 * and convert afterwards without it. The setters end in setObject_forKey or removeObjectForKey,
 * which change QSettings and record the same change in m_unwritten. sync() clears that record once
 * the file has been written, or replays it into a new QSettings object after a failed write. The
 * mutex is not recursive, so a method holding it must not call another one that locks.
 */
#include "platform/Defaults.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <cmath>
#include <optional>

#include "platform/Log.h"
#include "platform/Paths.h"

namespace platform {

namespace {

// QSettings reads "/" and "\" as group separators; "%" is encoded too so
// that the encoding can be undone.
QString encodeKey(const QString& key)
{
    // "a/b%" becomes "a%2Fb%25". Every access to m_settings by key has to use this form, or it
    // would miss the stored entry.
    QString out;
    out.reserve(key.size());
    for (const QChar ch : key) {
        if (ch == u'%')
            out += QLatin1String("%25");
        else if (ch == u'/')
            out += QLatin1String("%2F");
        else if (ch == u'\\')
            out += QLatin1String("%5C");
        else
            out += ch;
    }
    return out;
}

QString decodeKey(const QString& stored)
{
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        // A "%" without two characters after it, or followed by a code encodeKey does not produce,
        // is kept as it stands. Decoded output is not scanned again, so "%252F" gives "%2F" and
        // not "/".
        if (stored[i] == u'%' && i + 2 < stored.size()) {
            const QStringView code = QStringView(stored).mid(i + 1, 2);
            if (code == u"25" || code == u"2F" || code == u"5C") {
                out += code == u"25" ? u'%' : code == u"2F" ? u'/' : u'\\';
                i += 2;
                continue;
            }
        }
        out += stored[i];
    }
    return out;
}

// Bools and strings are left out on purpose: readNumber and stringForKey treat them separately.
bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// The INI file keeps numbers and bools as text, so every typed read goes
// through the text as well.
std::optional<double> readNumber(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    if (isNumeric(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

} // namespace

Defaults& Defaults::standardUserDefaults()
{
    // Initialisation of a local static runs once even when several threads arrive together, so
    // there is one instance and one post routine.
    static Defaults* instance = [] {
        auto* d = new Defaults(bundleIdentifier());
        // The instance is never freed; its pending writes go out when the
        // application object ends.
        qAddPostRoutine([] { Defaults::standardUserDefaults().sync(); });
        return d;
    }();
    return *instance;
}

// openSettings() reads m_identifier, so that member must stay declared before m_settings in the
// class.
Defaults::Defaults(const QString& identifier)
    : m_identifier(identifier)
    , m_settings(openSettings())
{
}

std::unique_ptr<QSettings> Defaults::openSettings() const
{
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, m_identifier, QString());
    // Without this, a key missing from the user's file could be answered from a system-wide one,
    // and absent keys would not yield the caller's default.
    settings->setFallbacksEnabled(false);
    return settings;
}

Defaults::~Defaults()
{
    // Calls QSettings directly because sync() would lock the same mutex again.
    QMutexLocker lock(&m_mutex);
    m_settings->sync();
}

QVariant Defaults::objectForKey(const QString& key) const
{
    if (key.isEmpty())
        return {};
    QMutexLocker lock(&m_mutex);
    return m_settings->value(encodeKey(key));
}

bool Defaults::hasKey(const QString& key) const
{
    if (key.isEmpty())
        return false;
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(encodeKey(key));
}

bool Defaults::boolForKey(const QString& key, bool defaultValue) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return defaultValue;
    // Words are matched first, since readNumber cannot parse them. "0" and "2" fall through to the
    // number test and give false and true; text that is neither, such as "maybe", gives the
    // default.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == u"yes" || s == u"true" || s == u"y" || s == u"t")
            return true;
        if (s == u"no" || s == u"false" || s == u"n" || s == u"f")
            return false;
    }
    if (const auto d = readNumber(v))
        return *d != 0;
    return defaultValue;
}

qint64 Defaults::integerForKey(const QString& key, qint64 defaultValue) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return defaultValue;
    // Integers are parsed as such before trying double, which holds 53 significant bits:
    // "9007199254740993" would otherwise come back as 9007199254740992. Text like "3.7" fails here
    // and is truncated to 3 below.
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 i = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return i;
    } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        return v.toLongLong();
    }
    const auto d = readNumber(v);
    // The bounds are plus and minus 2^63. The upper one is excluded because the largest qint64 is
    // 2^63 - 1, the lower one is itself valid. Casting a value outside them, or one that is not
    // finite, would be undefined behaviour.
    if (!d || !std::isfinite(*d) || *d >= 9.2233720368547758e18 || *d < -9.2233720368547758e18)
        return defaultValue;
    return static_cast<qint64>(*d);
}

double Defaults::doubleForKey(const QString& key, double defaultValue) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return defaultValue;
    return readNumber(v).value_or(defaultValue);
}

float Defaults::floatForKey(const QString& key, float defaultValue) const
{
    return static_cast<float>(doubleForKey(key, defaultValue));
}

QString Defaults::stringForKey(const QString& key, const QString& defaultValue) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return defaultValue;
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (isNumeric(v) || v.typeId() == QMetaType::Bool)
        return v.toString();
    return defaultValue;
}

QByteArray Defaults::dataForKey(const QString& key, const QByteArray& defaultValue) const
{
    const QVariant v = objectForKey(key);
    // An absent key gives an invalid variant, which fails this type test too, so it needs no check
    // of its own. The list and dictionary getters rely on the same thing.
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return defaultValue;
}

QVariantList Defaults::arrayForKey(const QString& key, const QVariantList& defaultValue) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QVariantList)
        return v.toList();
    // A list made up of strings can come back as a QStringList, so it is widened element by
    // element.
    if (v.typeId() == QMetaType::QStringList) {
        QVariantList out;
        for (const QString& s : v.toStringList())
            out.append(s);
        return out;
    }
    return defaultValue;
}

QStringList Defaults::stringArrayForKey(const QString& key, const QStringList& defaultValue) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    if (v.typeId() == QMetaType::QVariantList) {
        QStringList out;
        for (const QVariant& item : v.toList()) {
            // One element of another type rejects the whole list; the caller gets the default
            // rather than a shortened list.
            if (item.typeId() != QMetaType::QString)
                return defaultValue;
            out.append(item.toString());
        }
        return out;
    }
    return defaultValue;
}

QVariantMap Defaults::dictionaryForKey(const QString& key, const QVariantMap& defaultValue) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QVariantMap)
        return v.toMap();
    return defaultValue;
}

void Defaults::setBool_forKey(bool value, const QString& key) { setObject_forKey(QVariant(value), key); }
void Defaults::setInteger_forKey(qint64 value, const QString& key) { setObject_forKey(QVariant(value), key); }
void Defaults::setDouble_forKey(double value, const QString& key) { setObject_forKey(QVariant(value), key); }
void Defaults::setFloat_forKey(float value, const QString& key)
{
    setObject_forKey(QVariant(static_cast<double>(value)), key);
}

void Defaults::setObject_forKey(const QVariant& value, const QString& key)
{
    if (key.isEmpty()) {
        logWarning(lcPlatform(), QStringLiteral("Defaults: refused a value for an empty key"));
        return;
    }
    // This has to come before the lock, because removeObjectForKey takes the mutex itself.
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(encodeKey(key), value);
    // A later change to the same key replaces the earlier one, so the record holds the last state
    // per key.
    m_unwritten.insert(encodeKey(key), value);
}

void Defaults::removeObjectForKey(const QString& key)
{
    if (key.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    m_settings->remove(encodeKey(key));
    // The removal is recorded as an empty optional. Erasing the entry instead would let a replay
    // leave the old value in the file.
    m_unwritten.insert(encodeKey(key), std::nullopt);
}

QStringList Defaults::allKeys() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    for (const QString& stored : m_settings->allKeys())
        out.append(decodeKey(stored));
    return out;
}

bool Defaults::sync()
{
    QMutexLocker lock(&m_mutex);
    if (m_writeFailed) {
        // QSettings keeps a write error for as long as the object lives, so
        // every later sync would fail too, even once the file can be written
        // again: a fresh object takes over, with the changes that have not
        // reached the file yet. It is made only now, because a new object
        // tries the pending writes as it opens.
        std::unique_ptr<QSettings> fresh = openSettings();
        // QHash has no fixed order, which does not matter here: each key occurs once with its
        // final state. The keys are already encoded and must not be encoded again.
        for (auto it = m_unwritten.cbegin(); it != m_unwritten.cend(); ++it) {
            if (it.value())
                fresh->setValue(it.key(), *it.value());
            else
                fresh->remove(it.key());
        }
        m_settings = std::move(fresh);
    }
    m_settings->sync();
    // A format error comes from reading a damaged file and says nothing about
    // this write.
    m_writeFailed = m_settings->status() == QSettings::AccessError;
    if (!m_writeFailed) {
        // Cleared on success alone, so after several failures in a row the record still covers
        // every change since the last sync that worked.
        m_unwritten.clear();
        return true;
    }
    logWarning(lcPlatform(), QStringLiteral("Defaults: could not write %1").arg(m_settings->fileName()));
    return false;
}

QString Defaults::fileName() const
{
    // The lock is needed even for this read, since sync() may replace m_settings from another
    // thread.
    QMutexLocker lock(&m_mutex);
    return m_settings->fileName();
}

} // namespace platform
