#include "platform/KeyedArchivePrivate.h"

namespace platform {

struct KeyedUnarchiver::Impl {
    QString error;
    bool failed = false;
};

KeyedUnarchiver::KeyedUnarchiver(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
KeyedUnarchiver::~KeyedUnarchiver() = default;

ArchiveValue KeyedUnarchiver::unarchiveObjectWithData(const QByteArray&, const QStringList&, QString*) { return {}; }
std::unique_ptr<KeyedUnarchiver> KeyedUnarchiver::initForReadingFromData(const QByteArray&, QString*) { return nullptr; }
bool KeyedUnarchiver::containsValueForKey(const QString&) const { return false; }
bool KeyedUnarchiver::isNullForKey(const QString&) const { return false; }
ArchiveValue KeyedUnarchiver::decodeObjectOfClasses_forKey(const QStringList&, const QString&) { return {}; }
ArchiveValue KeyedUnarchiver::decodeObjectOfClass_forKey(const QString& c, const QString& k) { return decodeObjectOfClasses_forKey({c}, k); }
qint32 KeyedUnarchiver::decodeInt32ForKey(const QString&) { return 0; }
qint64 KeyedUnarchiver::decodeInt64ForKey(const QString&) { return 0; }
qint64 KeyedUnarchiver::decodeIntegerForKey(const QString&) { return 0; }
double KeyedUnarchiver::decodeDoubleForKey(const QString&) { return 0; }
float KeyedUnarchiver::decodeFloatForKey(const QString&) { return 0; }
bool KeyedUnarchiver::decodeBoolForKey(const QString&) { return false; }
QByteArray KeyedUnarchiver::decodeBytesForKey(const QString&) { return {}; }
QPointF KeyedUnarchiver::decodePointForKey(const QString&) { return {}; }
QSizeF KeyedUnarchiver::decodeSizeForKey(const QString&) { return {}; }
QRectF KeyedUnarchiver::decodeRectForKey(const QString&) { return {}; }
void KeyedUnarchiver::failWithError(const QString& m) { if (!d->failed) { d->failed = true; d->error = m; } }
bool KeyedUnarchiver::failed() const { return d->failed; }
QString KeyedUnarchiver::error() const { return d->error; }

} // namespace platform
