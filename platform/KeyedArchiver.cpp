/*
 * Turns a graph of values into a property list with a flat $objects table and a $top dictionary
 * that refers into it by UID. Each keyed encode call writes into the innermost dictionary of a
 * stack, so the same methods serve the caller at top level and an object's encodeWithCoder.
 * encode() looks for a UID the value already has, and encodeValue() builds the node. The first
 * failure sticks and turns later encode calls into no-ops. encodedData() assembles the tree once,
 * after which nothing more can be added.
 */
#include "platform/KeyedArchivePrivate.h"
#include "platform/BinaryPlistWriter.h"

#include "platform/Geometry.h"

#include <QHash>
#include <QSet>

#include <plist/plist.h>

#include <cstring>

namespace platform {

using Type = ArchiveValue::Type;
using namespace keyedarchive;

namespace {

// Keys beginning with '$' belong to the format; the original escapes a
// caller's such key with one more '$'.
QByteArray escapedKey(const QString& key)
{
    // A caller's "$class" becomes "$$class", which keeps it from clashing with the "$class" entry
    // added to each object's dictionary.
    return (key.startsWith(u'$') ? u"$"_qs + key : key).toUtf8();
}

plist_t newString(const QString& s) { return plist_new_string(s.toUtf8().constData()); }

plist_t newData(const QByteArray& bytes) { return plist_new_data(bytes.constData(), quint64(bytes.size())); }

// libplist keeps integers as unsigned 64-bit; two's complement writes a
// negative value as the 8-byte signed integer readers expect.
plist_t newInteger(qint64 v) { return plist_new_uint(quint64(v)); }

QStringList builtInChain(const QString& name)
{
    QStringList chain = KeyedArchiveRegistry::classAndAncestors(name);
    chain.append(u"NSObject"_qs);
    return chain;
}

} // namespace

struct KeyedArchiver::Impl {
    // $objects, indexed by UID. Kept out of libplist until the end: its
    // arrays are linked lists, and filling a reserved slot there walks them.
    std::vector<plist_t> objects;
    plist_t top = plist_new_dict();
    plist_t root = nullptr; // the assembled archive, once finished
    std::vector<plist_t> current; // dictionaries being filled, innermost last
    QHash<const Codable*, quint64> objectUIDs;
    // Objects whose encodeWithCoder has not returned yet; meeting one of them again means a cycle,
    // while other known objects are just shared.
    QSet<const Codable*> inProgress;
    std::vector<std::shared_ptr<Codable>> keepAlive; // so that an address is never reused
    // Values that were one object when read (an array several arrays refer
    // to) stay one object when written, instead of a copy per reference.
    QHash<const ArchiveValue::Payload*, quint64> sharedUIDs;
    std::vector<std::shared_ptr<const ArchiveValue::Payload>> keepPayloads;
    QHash<QString, quint64> classUIDs;
    QHash<QString, quint64> stringUIDs;
    QHash<qint64, quint64> integerUIDs;
    QHash<quint64, quint64> realUIDs; // by bit pattern
    // 0 means not written yet, which works because UID 0 belongs to $null.
    quint64 boolUIDs[2] = {0, 0};
    KeyedArchiver* owner = nullptr;
    int depth = 0;
    bool failed = false;
    QString error;

    Impl()
    {
        // Takes slot 0, so encode() can return 0 for a null value.
        objects.push_back(plist_new_string("$null"));
        current.push_back(top);
    }

    ~Impl()
    {
        // Until the archive is assembled, the object nodes and $top are separate trees and are
        // freed one by one. Afterwards root owns them all, and freeing them singly as well would
        // free them twice.
        if (root) {
            plist_free(root);
        } else {
            for (plist_t node : objects)
                plist_free(node);
            plist_free(top);
        }
    }

    void fail(const QString& why)
    {
        if (!failed) {
            failed = true;
            error = why;
        }
    }

    quint64 count() const { return objects.size(); }

    // Takes over the node. It is stored even when the limit is passed, so the returned UID is a
    // valid index and the destructor still frees the node.
    quint64 append(plist_t node)
    {
        objects.push_back(node);
        if (count() > quint64(kMaxObjects))
            fail(u"too many objects"_qs);
        return count() - 1;
    }

    // Takes over the node in either case: it goes into the innermost dictionary, or is freed once
    // the archive has failed or is finished. Callers can therefore build nodes without checking
    // first.
    void set(const QString& key, plist_t node)
    {
        if (failed || root) {
            plist_free(node);
            return;
        }
        plist_dict_set_item(current.back(), escapedKey(key).constData(), node);
    }

    // One entry per class name; the chain passed with the first use is the one written.
    quint64 classUID(const QString& name, const QStringList& chain)
    {
        auto it = classUIDs.constFind(name);
        if (it != classUIDs.constEnd())
            return *it;
        plist_t cls = plist_new_dict();
        plist_dict_set_item(cls, "$classname", newString(name));
        plist_t list = plist_new_array();
        for (const QString& c : chain)
            plist_array_append_item(list, newString(c));
        plist_dict_set_item(cls, "$classes", list);
        const quint64 uid = append(cls);
        classUIDs.insert(name, uid);
        return uid;
    }

    // Takes over the node and frees it if the key is known, so encoding 7 twice gives the same UID
    // both times.
    template <class Map, class Key>
    quint64 unique(Map& map, const Key& key, plist_t node)
    {
        auto it = map.constFind(key);
        if (it != map.constEnd()) {
            plist_free(node);
            return *it;
        }
        const quint64 uid = append(node);
        map.insert(key, uid);
        return uid;
    }

    // Reserves the object's slot first, so that the root is UID 1 and an
    // object precedes what it refers to, as in the original's archives.
    quint64 encodeDictObject(const QString& className, const QStringList& chain,
                             const std::function<void(plist_t)>& fill)
    {
        const quint64 uid = append(plist_new_string("$null"));
        plist_t dict = plist_new_dict();
        current.push_back(dict);
        fill(dict);
        current.pop_back();
        // The class entry is added after the contents: a root array holding one new string gets
        // UID 1, the string 2 and the class 3.
        plist_dict_set_item(dict, "$class", plist_new_uid(classUID(className, chain)));
        // The slot is addressed by index because fill() may have grown the vector and moved its
        // elements.
        plist_free(objects[uid]);
        objects[uid] = dict;
        return uid;
    }

    quint64 encode(const ArchiveValue& v);
    quint64 encodeValue(const ArchiveValue& v);
};

quint64 KeyedArchiver::Impl::encode(const ArchiveValue& v)
{
    if (failed || v.isNull())
        return 0;
    // An object's own encode calls come back through here, so the depth counts nested objects and
    // containers together.
    if (depth >= kMaxDepth) {
        fail(u"object graph nested too deep"_qs);
        return 0;
    }
    struct DepthGuard {
        int& d;
        explicit DepthGuard(int& depth) : d(depth) { ++d; }
        ~DepthGuard() { --d; }
    } guard(depth);

    switch (v.type()) {
    case Type::Null:
    case Type::Integer:
    case Type::Real:
    case Type::Bool:
    case Type::Object:
        // Numbers are written once per value, objects once per object.
        return encodeValue(v);
    case Type::String:
        if (!v.isMutable())
            return encodeValue(v);
        break;
    default:
        break;
    }
    // The lookup goes by payload address, not by content: one array used twice gets one entry, two
    // equal arrays built separately get two.
    const ArchiveValue::Payload* identity = v.payload().get();
    if (auto it = sharedUIDs.constFind(identity); it != sharedUIDs.constEnd())
        return *it;
    const quint64 uid = encodeValue(v);
    if (!failed) {
        // Holding the payload keeps its address from being reused by a later temporary, which
        // would then wrongly get this UID.
        keepPayloads.push_back(v.payload());
        sharedUIDs.insert(identity, uid);
    }
    return uid;
}

quint64 KeyedArchiver::Impl::encodeValue(const ArchiveValue& v)
{
    const QString className = v.className();
    switch (v.type()) {
    case Type::Null:
        return 0;
    case Type::String: {
        const QString s = v.toString();
        // libplist takes strings NUL-terminated and would cut this one short.
        if (s.contains(QChar(0))) {
            fail(u"string contains a NUL character"_qs);
            return 0;
        }
        // Equal immutable strings share one plain node. A mutable one becomes an object with its
        // own class entry reference, so equal ones stay apart.
        if (!v.isMutable())
            return unique(stringUIDs, s, newString(s));
        return encodeDictObject(className, builtInChain(className),
                                [&](plist_t d) { plist_dict_set_item(d, "NS.string", newString(s)); });
    }
    case Type::Integer:
        return unique(integerUIDs, v.toInt64(), newInteger(v.toInt64()));
    case Type::Real: {
        // Keyed by bits, a NaN finds its own entry again, and 0.0 and -0.0 keep separate ones;
        // comparing doubles would do neither.
        const double r = v.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &r, sizeof bits);
        return unique(realUIDs, bits, plist_new_real(r));
    }
    case Type::Bool: {
        quint64& slot = boolUIDs[v.toBool() ? 1 : 0];
        if (!slot)
            slot = append(plist_new_bool(v.toBool()));
        return slot;
    }
    case Type::Data:
        return append(newData(v.toData()));
    case Type::Array:
        // A null item is written as UID 0, so the other items keep their positions.
        return encodeDictObject(className, builtInChain(className), [&](plist_t d) {
            plist_t refs = plist_new_array();
            plist_dict_set_item(d, "NS.objects", refs);
            for (const ArchiveValue& item : v.toArray())
                plist_array_append_item(refs, plist_new_uid(encode(item)));
        });
    case Type::Dictionary:
        return encodeDictObject(className, builtInChain(className), [&](plist_t d) {
            plist_t keys = plist_new_array();
            plist_t values = plist_new_array();
            plist_dict_set_item(d, "NS.keys", keys);
            plist_dict_set_item(d, "NS.objects", values);
            const ArchiveDictionary dict = v.toDictionary();
            // Both arrays grow together, so entry i of one belongs to entry i of the other. Keys
            // pass through encode() as immutable strings, so a key used in many dictionaries is
            // stored once.
            for (auto it = dict.constBegin(); it != dict.constEnd(); ++it) {
                plist_array_append_item(keys, plist_new_uid(encode(ArchiveValue::string(it.key()))));
                plist_array_append_item(values, plist_new_uid(encode(it.value())));
            }
        });
    case Type::Point:
    case Type::Size:
    case Type::Rect:
        // The three kinds share the class NSValue; NS.special tells them apart.
        return encodeDictObject(className, builtInChain(className), [&](plist_t d) {
            if (v.type() == Type::Point) {
                plist_dict_set_item(d, "NS.pointval", newString(stringFromPoint(fromQPointF(v.toPoint()))));
                plist_dict_set_item(d, "NS.special", newInteger(1));
            } else if (v.type() == Type::Size) {
                plist_dict_set_item(d, "NS.sizeval", newString(stringFromSize(fromQSizeF(v.toSize()))));
                plist_dict_set_item(d, "NS.special", newInteger(2));
            } else {
                plist_dict_set_item(d, "NS.rectval", newString(stringFromRect(fromQRectF(v.toRect()))));
                plist_dict_set_item(d, "NS.special", newInteger(3));
            }
        });
    case Type::Color:
        return encodeDictObject(className, builtInChain(className), [&](plist_t d) {
            const Color c = v.toColor();
            plist_dict_set_item(d, "NSColorSpace", newInteger(c.colorSpace));
            // A white-space colour has its level in r, so g and b are not written.
            if (c.isWhiteSpace()) {
                plist_dict_set_item(d, "NSWhite", newData(formatComponents({c.r, c.a})));
            } else {
                plist_dict_set_item(d, "NSRGB", newData(formatComponents({c.r, c.g, c.b, c.a})));
                plist_dict_set_item(d, "NSComponents", newData(formatComponents({c.r, c.g, c.b, c.a})));
            }
        });
    case Type::Font:
        return encodeDictObject(className, builtInChain(className), [&](plist_t d) {
            const Font f = v.toFont();
            plist_dict_set_item(d, "NSName", plist_new_uid(encode(ArchiveValue::string(f.name))));
            plist_dict_set_item(d, "NSSize", plist_new_real(f.size));
            plist_dict_set_item(d, "NSfFlags", newInteger(f.flags));
        });
    case Type::IndexSet:
        return encodeDictObject(className, builtInChain(className), [&](plist_t d) {
            const IndexSet set = v.toIndexSet();
            const auto& ranges = set.ranges();
            plist_dict_set_item(d, "NSRangeCount", newInteger(qint64(ranges.size())));
            if (ranges.size() == 1) {
                plist_dict_set_item(d, "NSLocation", newInteger(qint64(ranges[0].location)));
                plist_dict_set_item(d, "NSLength", newInteger(qint64(ranges[0].length)));
            } else if (ranges.size() > 1) {
                // Location and length follow each other as varints: ranges (3, 2) and (300, 1)
                // give the bytes 03 02 ac 02 01. An empty set writes just the count.
                QByteArray packed;
                for (const auto& r : ranges) {
                    appendVarint(&packed, r.location);
                    appendVarint(&packed, r.length);
                }
                plist_dict_set_item(d, "NSRangeData", newData(packed));
            }
        });
    case Type::AttributedString:
        return encodeDictObject(className, builtInChain(className), [&](plist_t d) {
            const AttributedString text = v.toAttributedString();
            plist_dict_set_item(d, "NSString", plist_new_uid(encode(ArchiveValue::string(text.string))));
            // A single run needs no index, so its dictionary is written directly and
            // NSAttributeInfo is left out.
            if (text.runs.size() == 1) {
                plist_dict_set_item(d, "NSAttributes",
                                    plist_new_uid(encode(ArchiveValue::dictionary(text.runs[0].attributes))));
            } else if (text.runs.size() > 1) {
                // Each distinct attribute dictionary once; the runs name them by index.
                std::vector<const ArchiveDictionary*> distinct;
                // Holds a length and a dictionary index per run. Runs of 3, 2 and 4 characters
                // with attributes A, B, A give the dictionaries A, B and the bytes 03 00 02 01 04
                // 00.
                QByteArray info;
                for (const auto& run : text.runs) {
                    size_t index = 0;
                    while (index < distinct.size() && *distinct[index] != run.attributes)
                        ++index;
                    // The pointers stay valid because they point into the local copy in text,
                    // which outlives them and is not changed.
                    if (index == distinct.size())
                        distinct.push_back(&run.attributes);
                    // Varints are unsigned; a negative length is written as 0 instead of turning
                    // into a huge number.
                    appendVarint(&info, quint64(std::max<qsizetype>(run.length, 0)));
                    appendVarint(&info, index);
                }
                ArchiveArray dicts;
                for (const ArchiveDictionary* a : distinct)
                    dicts.append(ArchiveValue::dictionary(*a));
                plist_dict_set_item(d, "NSAttributes", plist_new_uid(encode(ArchiveValue::array(dicts))));
                plist_dict_set_item(d, "NSAttributeInfo", plist_new_uid(encode(ArchiveValue::data(info))));
            }
        });
    case Type::Object: {
        std::shared_ptr<Codable> object = v.toObject();
        const Codable* key = object.get();
        if (auto it = objectUIDs.constFind(key); it != objectUIDs.constEnd()) {
            if (inProgress.contains(key))
                fail(u"object graph has a cycle"_qs);
            return *it;
        }
        keepAlive.push_back(object);
        const quint64 uid = append(plist_new_string("$null"));
        // Recorded before encodeWithCoder runs, so that an object reached again from its own
        // contents is found above and reported as a cycle instead of recursing.
        objectUIDs.insert(key, uid);
        inProgress.insert(key);
        plist_t dict = plist_new_dict();
        // From here until the pop, the encode calls made by the object land in its own dictionary.
        current.push_back(dict);
        object->encodeWithCoder(*owner);
        current.pop_back();
        inProgress.remove(key);
        QStringList chain = object->archiveClassChain();
        if (chain.isEmpty())
            chain = QStringList{className, u"NSObject"_qs};
        plist_dict_set_item(dict, "$class", plist_new_uid(classUID(className, chain)));
        plist_free(objects[uid]);
        objects[uid] = dict;
        return uid;
    }
    }
    return 0;
}

KeyedArchiver::KeyedArchiver() : d(std::make_unique<Impl>())
{
    d->owner = this;
}

KeyedArchiver::~KeyedArchiver() = default;

// A failure gives empty data, and its reason goes away with the local archiver; use an instance to
// read error().
QByteArray KeyedArchiver::archivedDataWithRootObject(const ArchiveValue& root, PlistFormat format)
{
    KeyedArchiver archiver;
    archiver.encodeObject_forKey(root, u"root"_qs);
    return archiver.encodedData(format);
}

void KeyedArchiver::encodeObject_forKey(const ArchiveValue& value, const QString& key)
{
    if (d->failed || d->root)
        return;
    // Nested objects push and pop their dictionaries during this call, so the entry set afterwards
    // lands in the caller's own. If encoding fails, set() frees the new node.
    const quint64 uid = d->encode(value);
    d->set(key, plist_new_uid(uid));
}

void KeyedArchiver::encodeInt32_forKey(qint32 value, const QString& key) { d->set(key, newInteger(value)); }
void KeyedArchiver::encodeInt64_forKey(qint64 value, const QString& key) { d->set(key, newInteger(value)); }
void KeyedArchiver::encodeInteger_forKey(qint64 value, const QString& key) { d->set(key, newInteger(value)); }
void KeyedArchiver::encodeDouble_forKey(double value, const QString& key) { d->set(key, plist_new_real(value)); }

void KeyedArchiver::encodeFloat_forKey(double value, const QString& key)
{
    // Rounds to float precision first, then stores the result as a double.
    d->set(key, plist_new_real(double(float(value))));
}

void KeyedArchiver::encodeBool_forKey(bool value, const QString& key) { d->set(key, plist_new_bool(value)); }

void KeyedArchiver::encodeBytes_length_forKey(const char* bytes, qsizetype length, const QString& key)
{
    // A null pointer or a length of zero or less writes empty data.
    d->set(key, plist_new_data(bytes, bytes && length > 0 ? quint64(length) : 0));
}

void KeyedArchiver::encodeBytes_forKey(const QByteArray& bytes, const QString& key) { d->set(key, newData(bytes)); }

void KeyedArchiver::encodePoint_forKey(const QPointF& point, const QString& key)
{
    // Stored as text right in the current dictionary, unlike a point passed as a value, which
    // becomes an NSValue object with a UID.
    d->set(key, newString(stringFromPoint(fromQPointF(point))));
}

void KeyedArchiver::encodeSize_forKey(const QSizeF& size, const QString& key)
{
    d->set(key, newString(stringFromSize(fromQSizeF(size))));
}

void KeyedArchiver::encodeRect_forKey(const QRectF& rect, const QString& key)
{
    d->set(key, newString(stringFromRect(fromQRectF(rect))));
}

QByteArray KeyedArchiver::encodedData(PlistFormat format)
{
    if (d->failed)
        return {};
    // Assembled on the first call; later ones just write the same tree again, possibly in another
    // format.
    if (!d->root) {
        d->root = plist_new_dict();
        plist_dict_set_item(d->root, "$version", newInteger(100000));
        plist_dict_set_item(d->root, "$archiver", plist_new_string("NSKeyedArchiver"));
        plist_dict_set_item(d->root, "$top", d->top);
        plist_t objects = plist_new_array();
        for (plist_t node : d->objects)
            plist_array_append_item(objects, node);
        // The nodes now belong to root, in the order of their UIDs. Clearing the list gives up the
        // archiver's own pointers to them.
        d->objects.clear();
        plist_dict_set_item(d->root, "$objects", objects);
    }
    char* out = nullptr;
    uint32_t length = 0;
    QByteArray bytes;
    if (format == PlistFormat::Xml) {
        plist_to_xml(d->root, &out, &length);
        if (out)
            bytes = QByteArray(out, qsizetype(length));
        // QByteArray has made its copy by now, so libplist's buffer can go.
        plist_to_xml_free(out);
    } else {
        bytes = writeBinaryPlist(d->root);
    }
    // Empty output counts as a failure too, so check failed() after this call and not just before
    // it.
    if (bytes.isEmpty())
        d->fail(u"property list could not be written"_qs);
    return bytes;
}

bool KeyedArchiver::failed() const { return d->failed; }
QString KeyedArchiver::error() const { return d->error; }


} // namespace platform
