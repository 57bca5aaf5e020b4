#pragma once

// Shared between the archiver and the unarchiver; not part of the public API.

#include "platform/KeyedArchive.h"

namespace platform {

struct ArchiveValue::Payload {
    Type type = Type::Null;
    bool isMutable = false;
    QString string;
    qint64 integer = 0;
    double real = 0;
    bool boolean = false;
    QByteArray data;
    ArchiveArray array;
    ArchiveDictionary dictionary;
    QRectF geometry; // a point uses x/y, a size width/height
    Color color;
    Font font;
    IndexSet indexSet;
    AttributedString text;
    std::shared_ptr<Codable> object;
};

namespace keyedarchive {

inline constexpr int kMaxDepth = 256;
inline constexpr qint64 kMaxObjects = 1000000;

// Parses the numbers of a colour's ASCII component list ("0.5 1 0 1").
bool parseComponents(const QByteArray& bytes, std::vector<double>* out, int maxCount);
QByteArray formatComponents(std::initializer_list<double> values);

// Base-128 varints as used by index-set range data and attribute run info.
void appendVarint(QByteArray* out, quint64 value);
bool readVarint(const QByteArray& in, qsizetype* pos, quint64* value);

} // namespace keyedarchive
} // namespace platform

namespace platform::keyedarchive {
KeyedArchiveRegistry::Decoder decoderFor(const QString& name);
bool isBuiltInClass(const QString& name);
} // namespace platform::keyedarchive
