#include "platform/KeyedArchivePrivate.h"

namespace platform {

struct KeyedArchiver::Impl {
    QString error;
    bool failed = false;
};

KeyedArchiver::KeyedArchiver() : d(std::make_unique<Impl>()) {}
KeyedArchiver::~KeyedArchiver() = default;

QByteArray KeyedArchiver::archivedDataWithRootObject(const ArchiveValue& root, PlistFormat format)
{
    KeyedArchiver a;
    a.encodeObject_forKey(root, u"root"_qs);
    return a.encodedData(format);
}

void KeyedArchiver::encodeObject_forKey(const ArchiveValue&, const QString&) {}
void KeyedArchiver::encodeInt32_forKey(qint32, const QString&) {}
void KeyedArchiver::encodeInt64_forKey(qint64, const QString&) {}
void KeyedArchiver::encodeInteger_forKey(qint64, const QString&) {}
void KeyedArchiver::encodeDouble_forKey(double, const QString&) {}
void KeyedArchiver::encodeFloat_forKey(double, const QString&) {}
void KeyedArchiver::encodeBool_forKey(bool, const QString&) {}
void KeyedArchiver::encodeBytes_length_forKey(const char*, qsizetype, const QString&) {}
void KeyedArchiver::encodeBytes_forKey(const QByteArray&, const QString&) {}
void KeyedArchiver::encodePoint_forKey(const QPointF&, const QString&) {}
void KeyedArchiver::encodeSize_forKey(const QSizeF&, const QString&) {}
void KeyedArchiver::encodeRect_forKey(const QRectF&, const QString&) {}
QByteArray KeyedArchiver::encodedData(PlistFormat) { return {}; }
bool KeyedArchiver::failed() const { return d->failed; }
QString KeyedArchiver::error() const { return d->error; }

} // namespace platform
