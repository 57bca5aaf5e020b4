/*
 * Turns the bytes of a keyed archive into ArchiveValue trees and model objects, admitting only
 * classes the caller lists. The bytes pass a shape check, are parsed by libplist, and have their
 * header entries verified before a reader exists. From then on a keyed read looks up a node in the
 * innermost open dictionary and follows its UID into the object table. Model decoders call back
 * into the same reader, so decoding recurses through them. Caches, the nesting count, the item
 * budget and the first error are shared by the whole decode, and once an error is set, object
 * reads give null.
 */
#include "platform/KeyedArchivePrivate.h"
#include "platform/KeyedPlistCheck.h"
#include "platform/Geometry.h"

#include <QHash>
#include <QSet>

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {

using Type = ArchiveValue::Type;
using namespace keyedarchive;

namespace {

// A keyed archive nests its property list only a few levels deep ($objects,
// an object, its reference list); anything deeper is not an archive.
constexpr int kMaxPlistDepth = 64;

QByteArray escapedKey(const QString& key)
{
    // A caller's key that starts with a dollar sign gets a second one, so "$class" is looked up as
    // "$$class" and cannot collide with the archive's own entries.
    return (key.startsWith(u'$') ? u"$"_qs + key : key).toUtf8();
}

// A missing node answers PLIST_NONE, so callers can test the type of a lookup result without a
// null check first.
plist_type typeOf(plist_t node) { return node ? plist_get_node_type(node) : PLIST_NONE; }

QString stringOf(plist_t node)
{
    uint64_t length = 0;
    const char* p = plist_get_string_ptr(node, &length);
    // The explicit length is used instead of a terminator, and the text is converted into a
    // QString of its own, so the result outlives the libplist tree.
    return p ? QString::fromUtf8(p, qsizetype(length)) : QString(u""_qs);
}

QByteArray dataOf(plist_t node)
{
    uint64_t length = 0;
    const char* p = plist_get_data_ptr(node, &length);
    // Copies the bytes, which may contain zeros, so the result stays valid after the tree is
    // freed.
    return p ? QByteArray(p, qsizetype(length)) : QByteArray();
}

qint64 integerOf(plist_t node)
{
    uint64_t v = 0;
    plist_get_uint_val(node, &v);
    // The 64 bits are reinterpreted as signed: a node holding 0xFFFFFFFFFFFFFFFF reads as -1, and
    // 2^63 and above come out negative.
    return qint64(v);
}

// A reference: a UID node, or the {"CF$UID": n} dictionary that stands for
// one in XML property lists.
bool uidOf(plist_t node, quint64* out)
{
    // On a false answer *out is left untouched, so a caller must test the result before using the
    // number.
    if (typeOf(node) == PLIST_UID) {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        *out = v;
        return true;
    }
    // Exactly one entry is required; a dictionary that holds CF$UID beside other keys is not a
    // reference.
    if (typeOf(node) == PLIST_DICT && plist_dict_get_size(node) == 1) {
        plist_t v = plist_dict_get_item(node, "CF$UID");
        if (typeOf(v) == PLIST_UINT) {
            *out = quint64(integerOf(v));
            // A negative or huge number simply becomes a large UID here; decode and classNameOf
            // reject it when they compare it with count.
            return true;
        }
    }
    return false;
}

const QStringList& stringClasses()
{
    // Used wherever the format itself demands a string, such as dictionary keys and font names, so
    // callers need not list NSString for those.
    static const QStringList list{u"NSString"_qs};
    return list;
}

// What an attribute dictionary of attributed text may hold besides the
// caller's own classes.
const QStringList& attributeClasses()
{
    static const QStringList list{u"NSDictionary"_qs, u"NSArray"_qs,  u"NSString"_qs, u"NSNumber"_qs,
                                  u"NSData"_qs,       u"NSColor"_qs,  u"NSFont"_qs,   u"NSValue"_qs};
    return list;
}

// The elements of a property-list array, in order. libplist 2.2 keeps a
// parsed array as a linked list, so indexing it walks from the front; one
// walk here keeps decoding linear in the size of the archive.
std::vector<plist_t> arrayItems(plist_t array)
{
    std::vector<plist_t> items;
    // The size is used just to reserve; the walk below ends when libplist hands back no item.
    items.reserve(plist_array_get_size(array));
    plist_array_iter iter = nullptr;
    plist_array_new_iter(array, &iter);
    for (plist_t item = nullptr;;) {
        plist_array_next_item(array, iter, &item);
        if (!item)
            break;
        items.push_back(item);
    }
    // The iterator is heap memory that libplist leaves to the caller; the items themselves still
    // belong to the array.
    free(iter);
    return items;
}

} // namespace

// State of one decode. The node pointers in objects and current are borrowed from root, so they
// are valid as long as this struct lives.
struct KeyedUnarchiver::Impl {
    plist_t root = nullptr;
    std::vector<plist_t> objects; // $objects, indexed by UID
    quint64 count = 0;
    std::vector<plist_t> current; // dictionaries being read, innermost last
    // Back pointer without ownership, set by the constructor; decodeDictObject hands it to model
    // decoders so that they read through the same state.
    KeyedUnarchiver* owner = nullptr;

    // Maps the normalised text of a list to its index in lists. Entries are never removed, so an
    // id stays valid for the whole decode.
    QHash<QString, int> listIds;   // interned allow-lists
    std::vector<QStringList> lists;
    // Caches what the registry answers for a class name, since allowed runs for every object that
    // is decoded.
    QHash<QString, QStringList> ancestors;
    // Keyed by the UID of the class description, which many objects can share.
    QHash<quint64, QString> classNames;
    QHash<quint64, ArchiveValue> objectsMade; // model objects, one per UID
    // Keyed by UID and allow-list together: a container's contents were checked against that one
    // list, so the result must not be reused under another.
    QHash<QPair<quint64, int>, ArchiveValue> values;
    // UIDs of the dictionary objects now being decoded, from the outermost to the innermost;
    // meeting one again means a cycle.
    QSet<quint64> inProgress;
    // Attribute runs and index ranges made over the whole decode. Objects
    // may share their run data, and every sharer makes its own copy of the
    // runs; a sound archive makes fewer than it has bytes.
    qint64 itemBudget = 0;
    // How many dictionary objects are open at once in decode; this limits the recursion.
    int depth = 0;
    bool failed = false;
    QString error;

    // Releases the whole libplist tree, and with it every borrowed node.
    ~Impl() { plist_free(root); }

    // The first reason is kept, because later failures are usually consequences of it. The null
    // return value lets a caller fail and return in one statement.
    ArchiveValue fail(const QString& why)
    {
        if (!failed) {
            failed = true;
            error = why;
        }
        return {};
    }

    int listId(const QStringList& classes)
    {
        // Sorting and removing duplicates makes equal sets share one id: {"B", "A", "B"} and {"A",
        // "B"} both give the key "A\nB". Without this the values cache would miss for lists that
        // differ just in order.
        QStringList sorted = classes;
        sorted.sort();
        sorted.removeDuplicates();
        const QString key = sorted.join(u'\n');
        auto it = listIds.constFind(key);
        if (it != listIds.constEnd())
            return *it;
        const int id = int(lists.size());
        lists.push_back(sorted);
        listIds.insert(key, id);
        return id;
    }

    bool allowed(const QString& className, int list)
    {
        // A class passes when it or one of its ancestors is on the list, so allowing a base class
        // admits its subclasses too.
        auto it = ancestors.find(className);
        if (it == ancestors.end())
            it = ancestors.insert(className, KeyedArchiveRegistry::classAndAncestors(className));
        const QStringList& allowedList = lists[size_t(list)];
        return std::any_of(it->cbegin(), it->cend(), [&](const QString& c) { return allowedList.contains(c); });
    }

    plist_t valueForKey(const QString& key) const
    {
        // Reads from the innermost dictionary, which is $top until a model decoder runs. The node
        // is borrowed, and null when the key is absent.
        return plist_dict_get_item(current.back(), escapedKey(key).constData());
    }

    // The $classname of an object dictionary; empty (and failed) when malformed.
    QString classNameOf(plist_t dict)
    {
        quint64 uid = 0;
        // UID 0 is the archive's null, so it can never name a class.
        if (!uidOf(plist_dict_get_item(dict, "$class"), &uid) || uid == 0 || uid >= count) {
            fail(u"object without a valid $class"_qs);
            return {};
        }
        auto it = classNames.constFind(uid);
        if (it != classNames.constEnd())
            return *it;
        plist_t cls = objects[uid];
        // A class slot that is not a dictionary yields a null name, which the type test below
        // turns into a failure.
        plist_t name = typeOf(cls) == PLIST_DICT ? plist_dict_get_item(cls, "$classname") : nullptr;
        if (typeOf(name) != PLIST_STRING) {
            fail(u"malformed class description"_qs);
            return {};
        }
        const QString n = stringOf(name);
        classNames.insert(uid, n);
        return n;
    }

    ArchiveValue decode(quint64 uid, int list);
    ArchiveValue decodeDictObject(quint64 uid, plist_t dict, const QString& className, int list);
    ArchiveValue decodeReference(plist_t node, int list, bool mayBeAbsent);

    // Inline values inside a built-in object's dictionary.
    bool inlineInteger(plist_t dict, const char* key, qint64* out)
    {
        // Accepts an integer or a real and leaves *out alone otherwise, so a caller's default
        // survives a missing entry.
        plist_t n = plist_dict_get_item(dict, key);
        if (typeOf(n) == PLIST_UINT) {
            *out = integerOf(n);
            return true;
        }
        if (typeOf(n) == PLIST_REAL) {
            double r = 0;
            plist_get_real_val(n, &r);
            // Both bounds lie just inside the range of qint64 (about 9.223e18), so the cast is
            // defined. It drops the fraction: 2.7 gives 2.
            if (std::isfinite(r) && r >= -9.2e18 && r <= 9.2e18) {
                *out = qint64(r);
                return true;
            }
        }
        return false;
    }

    bool inlineReal(plist_t dict, const char* key, double* out)
    {
        // Integers are widened to double. NaN and infinity pass through, so a caller that needs a
        // finite number must check for it, as the font branch does.
        plist_t n = plist_dict_get_item(dict, key);
        if (typeOf(n) == PLIST_REAL) {
            plist_get_real_val(n, out);
            return true;
        }
        if (typeOf(n) == PLIST_UINT) {
            *out = double(integerOf(n));
            return true;
        }
        return false;
    }
};

ArchiveValue KeyedUnarchiver::Impl::decodeReference(plist_t node, int list, bool mayBeAbsent)
{
    // An absent node is either null or a failure, depending on the caller; elements of arrays and
    // dictionaries pass false. A reference to UID 0 is a different case: it is present, and decode
    // answers null for it.
    if (!node)
        return mayBeAbsent ? ArchiveValue() : fail(u"missing reference"_qs);
    quint64 uid = 0;
    if (!uidOf(node, &uid))
        return fail(u"expected an object reference"_qs);
    return decode(uid, list);
}

ArchiveValue KeyedUnarchiver::Impl::decode(quint64 uid, int list)
{
    // Turns one entry of the object table into a value. The order is: null, range and depth, then
    // the caches, then the cycle test, and only then real work, with the class checked before a
    // dictionary's contents are read.
    if (failed || uid == 0)
        return {};
    if (uid >= count)
        return fail(u"object reference out of range"_qs);
    if (depth >= kMaxDepth)
        return fail(u"objects nested too deep"_qs);

    // References to one model object must all yield the same instance. The class is checked again
    // because the first decode may have run under a different list.
    if (auto it = objectsMade.constFind(uid); it != objectsMade.constEnd()) {
        if (!allowed(it->className(), list))
            return fail(u"class not allowed: "_qs + it->className());
        return *it;
    }
    const QPair<quint64, int> cacheKey(uid, list);
    // No class check is needed on a hit: the entry was stored under this same list after passing
    // it.
    if (auto it = values.constFind(cacheKey); it != values.constEnd())
        return *it;
    // A finished object would have been found in a cache above, so a UID still in this set is
    // being decoded further up the call stack.
    if (inProgress.contains(uid))
        return fail(u"reference cycle"_qs);

    plist_t node = objects[uid];
    ArchiveValue value;
    QString className;
    // Plain property-list values have no $class, so each is given the matching class name and goes
    // through the same allow-list as archived objects.
    switch (typeOf(node)) {
    case PLIST_STRING:
        className = u"NSString"_qs;
        value = ArchiveValue::string(stringOf(node));
        break;
    case PLIST_UINT:
        className = u"NSNumber"_qs;
        value = ArchiveValue::integer(integerOf(node));
        break;
    case PLIST_REAL: {
        double r = 0;
        plist_get_real_val(node, &r);
        className = u"NSNumber"_qs;
        value = ArchiveValue::real(r);
        break;
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        className = u"NSNumber"_qs;
        value = ArchiveValue::boolean(b != 0);
        break;
    }
    case PLIST_DATA:
        className = u"NSData"_qs;
        value = ArchiveValue::data(dataOf(node));
        break;
    case PLIST_DICT: {
        className = classNameOf(node);
        if (failed)
            return {};
        // This comes before decodeDictObject so that no decoder runs for a class the caller did
        // not allow.
        if (!allowed(className, list))
            return fail(u"class not allowed: "_qs + className);
        // decodeDictObject can come back here for nested objects, directly or through a model
        // decoder, so the count and the set must be in place before the call and undone after it.
        ++depth;
        inProgress.insert(uid);
        value = decodeDictObject(uid, node, className, list);
        inProgress.remove(uid);
        --depth;
        // Nothing is cached after a failure, as the value may be incomplete.
        if (failed)
            return {};
        // Model objects are stored by UID alone to keep their identity; built-in values are stored
        // per list because their contents depend on it.
        if (value.type() == Type::Object)
            objectsMade.insert(uid, value);
        else
            values.insert(cacheKey, value);
        return value;
    }
    default:
        return fail(u"unsupported value in $objects"_qs);
    }
    if (!allowed(className, list))
        return fail(u"class not allowed: "_qs + className);
    values.insert(cacheKey, value);
    return value;
}

ArchiveValue KeyedUnarchiver::Impl::decodeDictObject(quint64 uid, plist_t dict, const QString& className, int list)
{
    // Compares with one name or with an immutable and mutable pair.
    const auto is = [&](const char16_t* a, const char16_t* b = nullptr) {
        return className == QStringView(a) || (b && className == QStringView(b));
    };
    // Kept as a flag on the value where the type has one; data objects come out the same for both
    // classes.
    const bool isMutable = className.startsWith(u"NSMutable");

    if (is(u"NSString", u"NSMutableString")) {
        plist_t s = plist_dict_get_item(dict, "NS.string");
        if (typeOf(s) != PLIST_STRING)
            return fail(u"string object without NS.string"_qs);
        return isMutable ? ArchiveValue::mutableString(stringOf(s)) : ArchiveValue::string(stringOf(s));
    }
    if (is(u"NSData", u"NSMutableData")) {
        plist_t bytes = plist_dict_get_item(dict, "NS.data");
        if (typeOf(bytes) != PLIST_DATA)
            return fail(u"data object without NS.data"_qs);
        return ArchiveValue::data(dataOf(bytes));
    }
    if (is(u"NSArray", u"NSMutableArray")) {
        plist_t refs = plist_dict_get_item(dict, "NS.objects");
        ArchiveArray items;
        // A missing NS.objects gives an empty array, while a present one must be a list.
        if (refs) {
            if (typeOf(refs) != PLIST_ARRAY)
                return fail(u"NS.objects is not a list"_qs);
            const std::vector<plist_t> refNodes = arrayItems(refs);
            items.reserve(qsizetype(refNodes.size()));
            // Elements are decoded under the same list as the array itself. The loop ends at the
            // first failure, and decode then discards the partial result.
            for (size_t i = 0; i < refNodes.size() && !failed; ++i)
                items.append(decodeReference(refNodes[i], list, false));
        }
        return ArchiveValue::array(items, isMutable);
    }
    if (is(u"NSDictionary", u"NSMutableDictionary")) {
        plist_t keys = plist_dict_get_item(dict, "NS.keys");
        plist_t refs = plist_dict_get_item(dict, "NS.objects");
        ArchiveDictionary items;
        if (keys || refs) {
            // Keys and values are parallel lists, so one without the other, or a difference in
            // length, leaves entries that cannot be paired.
            if (typeOf(keys) != PLIST_ARRAY || typeOf(refs) != PLIST_ARRAY
                || plist_array_get_size(keys) != plist_array_get_size(refs))
                return fail(u"malformed dictionary"_qs);
            // Keys are checked against a string-only list of their own; values keep the caller's
            // list.
            const int keyList = listId(stringClasses());
            const std::vector<plist_t> keyNodes = arrayItems(keys);
            const std::vector<plist_t> refNodes = arrayItems(refs);
            for (size_t i = 0; i < keyNodes.size() && !failed; ++i) {
                const ArchiveValue k = decodeReference(keyNodes[i], keyList, false);
                // This also catches a null key and a key whose decoding failed; in the latter case
                // fail keeps the earlier reason.
                if (k.type() != Type::String)
                    return fail(u"dictionary key is not a string"_qs);
                items.insert(k.toString(), decodeReference(refNodes[i], list, false));
            }
        }
        return ArchiveValue::dictionary(items, isMutable);
    }
    if (is(u"NSValue")) {
        qint64 special = 0;
        if (!inlineInteger(dict, "NS.special", &special))
            return fail(u"value object without NS.special"_qs);
        // The kind selects the entry to read: 2 reads NS.sizeval, for example. An unknown kind
        // leaves key null, so the node below is null too and the object is refused.
        const char* key = special == 1 ? "NS.pointval" : special == 2 ? "NS.sizeval" : special == 3 ? "NS.rectval" : nullptr;
        plist_t s = key ? plist_dict_get_item(dict, key) : nullptr;
        if (typeOf(s) != PLIST_STRING)
            return fail(u"unsupported value object"_qs);
        const QString text = stringOf(s);
        if (special == 1)
            return ArchiveValue::point(toQPointF(pointFromString(text)));
        if (special == 2)
            return ArchiveValue::size(toQSizeF(sizeFromString(text)));
        return ArchiveValue::rect(toQRectF(rectFromString(text)));
    }
    if (is(u"NSColor")) {
        qint64 space = 0;
        if (!inlineInteger(dict, "NSColorSpace", &space))
            return fail(u"colour without NSColorSpace"_qs);
        std::vector<double> c;
        if (space == Color::CalibratedRGB || space == Color::DeviceRGB) {
            plist_t bytes = plist_dict_get_item(dict, "NSRGB");
            // NSRGB is preferred, and NSComponents is read when it is absent.
            if (!bytes)
                bytes = plist_dict_get_item(dict, "NSComponents");
            if (typeOf(bytes) != PLIST_DATA || !parseComponents(dataOf(bytes), &c, 4) || c.size() < 3)
                return fail(u"malformed colour components"_qs);
            // With three components the alpha is 1.0; a fourth replaces it.
            return ArchiveValue::color(Color{c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0, int(space)});
        }
        if (space == Color::CalibratedWhite || space == Color::DeviceWhite) {
            plist_t bytes = plist_dict_get_item(dict, "NSWhite");
            if (typeOf(bytes) != PLIST_DATA || !parseComponents(dataOf(bytes), &c, 2))
                return fail(u"malformed grey colour"_qs);
            // One component is the grey level with alpha 1.0; a second one is the alpha.
            return ArchiveValue::color(Color::white(c[0], c.size() > 1 ? c[1] : 1.0, int(space)));
        }
        return fail(u"unsupported colour space"_qs);
    }
    if (is(u"NSFont")) {
        const ArchiveValue name = decodeReference(plist_dict_get_item(dict, "NSName"), listId(stringClasses()), false);
        Font f;
        // The size must be finite because inlineReal lets NaN and infinity through.
        if (name.type() != Type::String || !inlineReal(dict, "NSSize", &f.size) || !std::isfinite(f.size))
            return fail(u"malformed font"_qs);
        f.name = name.toString();
        // The result is ignored on purpose: without a usable entry the flags keep the default of
        // Font.
        inlineInteger(dict, "NSfFlags", &f.flags);
        return ArchiveValue::font(f);
    }
    if (is(u"NSIndexSet", u"NSMutableIndexSet")) {
        qint64 rangeCount = 0;
        // An absent count means an empty set, but one that is present and not a number is an
        // error.
        if (plist_dict_get_item(dict, "NSRangeCount") && !inlineInteger(dict, "NSRangeCount", &rangeCount))
            return fail(u"malformed index set"_qs);
        IndexSet set;
        if (rangeCount < 0)
            return fail(u"malformed index set"_qs);
        // A single range is stored inline as two numbers; two or more are packed into NSRangeData
        // as varints.
        if (rangeCount == 1) {
            qint64 location = 0, length = 0;
            if (!inlineInteger(dict, "NSLocation", &location) || !inlineInteger(dict, "NSLength", &length)
                || location < 0 || length < 0 || !set.addRange(quint64(location), quint64(length)))
                return fail(u"malformed index set"_qs);
        } else if (rangeCount > 1) {
            plist_t packed = plist_dict_get_item(dict, "NSRangeData");
            if (typeOf(packed) != PLIST_DATA)
                return fail(u"malformed index set"_qs);
            const QByteArray bytes = dataOf(packed);
            // Each range takes at least two bytes: a larger count cannot be true.
            if (rangeCount > bytes.size() / 2)
                return fail(u"malformed index set"_qs);
            // Charged before the ranges are allocated. The budget belongs to the whole decode, so
            // many index sets that share one data object cannot multiply its size without limit.
            if (rangeCount > itemBudget)
                return fail(u"archive expands too far"_qs);
            itemBudget -= rangeCount;
            std::vector<IndexSet::Range> ranges;
            ranges.reserve(size_t(rangeCount));
            qsizetype pos = 0;
            for (qint64 i = 0; i < rangeCount; ++i) {
                IndexSet::Range r;
                // Each range is a location followed by its length; data that ends early fails
                // here.
                if (!readVarint(bytes, &pos, &r.location) || !readVarint(bytes, &pos, &r.length))
                    return fail(u"malformed index set"_qs);
                ranges.push_back(r);
            }
            // Sorted first, so that building the set stays linear.
            std::sort(ranges.begin(), ranges.end(),
                      [](const auto& a, const auto& b) { return a.location < b.location; });
            for (const auto& r : ranges)
                if (!set.addRange(r.location, r.length))
                    return fail(u"malformed index set"_qs);
        }
        return ArchiveValue::indexSet(set, isMutable);
    }
    if (is(u"NSAttributedString", u"NSMutableAttributedString")) {
        AttributedString text;
        const ArchiveValue s = decodeReference(plist_dict_get_item(dict, "NSString"), listId(stringClasses()), false);
        if (s.type() != Type::String)
            return fail(u"attributed text without NSString"_qs);
        text.string = s.toString();
        // Attributes may use the built-in attribute classes as well as the caller's. The sum is a
        // new list, so listId can safely grow lists while storing it.
        const int attrList = listId(attributeClasses() + lists[size_t(list)]);
        const ArchiveValue attributes = decodeReference(plist_dict_get_item(dict, "NSAttributes"), attrList, true);
        // Must come before the type tests: a failed decode gives null, which would otherwise look
        // like text without attributes.
        if (failed)
            return {};
        if (attributes.type() == Type::Dictionary) {
            // A lone dictionary applies to the whole text and becomes a single run of its full
            // length.
            text.runs.push_back({text.string.size(), attributes.toDictionary()});
        } else if (attributes.type() == Type::Array) {
            const ArchiveArray dicts = attributes.toArray();
            // With several dictionaries, this data holds pairs of varints: a run's length and the
            // index of its dictionary in the array.
            const ArchiveValue info = decodeReference(plist_dict_get_item(dict, "NSAttributeInfo"),
                                                      listId({u"NSData"_qs}), false);
            if (info.type() != Type::Data)
                return fail(u"attributed text without NSAttributeInfo"_qs);
            const QByteArray bytes = info.toData();
            qsizetype pos = 0;
            quint64 covered = 0;
            // For a text of 5 units and the pairs (3, 0) and (2, 1), covered goes from 0 to 3 to 5
            // and the walk ends with the text exactly filled. Since covered never passes the text
            // size, the subtraction below cannot wrap.
            while (pos < bytes.size()) {
                quint64 length = 0, index = 0;
                if (!readVarint(bytes, &pos, &length) || !readVarint(bytes, &pos, &index)
                    || index >= quint64(dicts.size()) || dicts[qsizetype(index)].type() != Type::Dictionary
                    || length > quint64(text.string.size()) - covered)
                    return fail(u"malformed attribute runs"_qs);
                // Each run copies a dictionary value into the result, so runs are charged to the
                // same budget as index ranges.
                if (--itemBudget < 0)
                    return fail(u"archive expands too far"_qs);
                covered += length;
                text.runs.push_back({qsizetype(length), dicts[qsizetype(index)].toDictionary()});
            }
            // Runs that stop short would leave the tail of the text without a run, so they are
            // refused.
            if (covered != quint64(text.string.size()))
                return fail(u"attribute runs do not cover the text"_qs);
        } else if (!attributes.isNull()) {
            // Null attributes are accepted and leave the text with no runs.
            return fail(u"malformed attributes"_qs);
        }
        return ArchiveValue::attributedString(text, isMutable);
    }

    // A model class.
    const KeyedArchiveRegistry::Decoder decoder = decoderFor(className);
    // An allowed class still needs a registered decoder; being on the list does not provide one.
    if (!decoder)
        return fail(u"no decoder for class "_qs + className);
    Q_UNUSED(uid);
    // While the decoder runs, the keyed reads of owner look in this object's dictionary. Nested
    // model objects push their own on top, so the pop must follow directly to give the outer
    // object its keys back.
    current.push_back(dict);
    std::shared_ptr<Codable> object = decoder(*owner);
    current.pop_back();
    // A decoder may return an object even though one of its reads failed, so the flag decides and
    // not the pointer.
    if (failed)
        return {};
    return ArchiveValue::object(std::move(object));
}

KeyedUnarchiver::KeyedUnarchiver(std::unique_ptr<Impl> impl) : d(std::move(impl))
{
    // Set here because the Impl is built and filled before the reader that owns it exists.
    d->owner = this;
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

std::unique_ptr<KeyedUnarchiver> KeyedUnarchiver::initForReadingFromData(const QByteArray& data, QString* error)
{
    auto refuse = [&](const QString& why) -> std::unique_ptr<KeyedUnarchiver> {
        if (error)
            *error = why;
        return nullptr;
    };
    // The upper bound keeps the casts to uint32_t for libplist below from cutting off the length.
    if (data.isEmpty() || data.size() > std::numeric_limits<int32_t>::max())
        return refuse(u"not a property list"_qs);

    QString why;
    plist_t root = nullptr;
    if (data.startsWith("bplist00")) {
        // Must run before the parser, which has no limit of its own on nesting or expansion.
        if (!checkBinaryPlistShape(data, kMaxPlistDepth, &why))
            return refuse(why);
        plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    } else {
        if (!checkXmlPlistShape(data, kMaxPlistDepth, &why))
            return refuse(why);
        plist_from_xml(data.constData(), uint32_t(data.size()), &root);
    }
    if (!root)
        return refuse(u"not a property list"_qs);

    auto impl = std::make_unique<Impl>();
    // The tree is handed over at once, so each refusal below frees it through the destructor of
    // Impl.
    impl->root = root;
    plist_t archiver = typeOf(root) == PLIST_DICT ? plist_dict_get_item(root, "$archiver") : nullptr;
    if (typeOf(archiver) != PLIST_STRING || stringOf(archiver) != u"NSKeyedArchiver")
        return refuse(u"not a keyed archive ($archiver)"_qs);
    plist_t version = plist_dict_get_item(root, "$version");
    if (typeOf(version) != PLIST_UINT || integerOf(version) != 100000)
        return refuse(u"unsupported archive version"_qs);
    plist_t top = plist_dict_get_item(root, "$top");
    plist_t objects = plist_dict_get_item(root, "$objects");
    if (typeOf(top) != PLIST_DICT || typeOf(objects) != PLIST_ARRAY)
        return refuse(u"archive without $top or $objects"_qs);
    const quint64 count = plist_array_get_size(objects);
    // Checked before arrayItems builds a vector of that length.
    if (count > quint64(kMaxObjects))
        return refuse(u"too many objects"_qs);
    impl->objects = arrayItems(objects);
    impl->count = impl->objects.size();
    plist_t first = impl->count ? impl->objects[0] : nullptr;
    // decode answers null for UID 0 without looking at the slot, so the slot must really hold the
    // null marker.
    if (typeOf(first) != PLIST_STRING || stringOf(first) != u"$null")
        return refuse(u"$objects does not start with $null"_qs);
    // The allowance grows with the input and leaves small archives some room: 1000 bytes of data
    // give 5096 items.
    impl->itemBudget = data.size() + 4096;
    // Makes $top the bottom of the stack, so current is never empty when valueForKey takes its
    // last element.
    impl->current.push_back(top);
    return std::unique_ptr<KeyedUnarchiver>(new KeyedUnarchiver(std::move(impl)));
}

ArchiveValue KeyedUnarchiver::unarchiveObjectWithData(const QByteArray& data, const QStringList& allowedClasses,
                                                      QString* error)
{
    std::unique_ptr<KeyedUnarchiver> coder = initForReadingFromData(data, error);
    // The reason has already been written to *error by initForReadingFromData.
    if (!coder)
        return {};
    // Separates a missing root from a root that is null: the first is an error, the second returns
    // a null value without one.
    if (!coder->containsValueForKey(u"root"_qs)) {
        if (error)
            *error = u"archive without a root object"_qs;
        return {};
    }
    ArchiveValue root = coder->decodeObjectOfClasses_forKey(allowedClasses, u"root"_qs);
    if (coder->failed()) {
        if (error)
            *error = coder->error();
        return {};
    }
    return root;
}

namespace {

// Recurses through arrays and dictionary values; dictionary keys are not collected.
void collectStrings(plist_t node, QSet<QString>* out)
{
    switch (typeOf(node)) {
    case PLIST_STRING:
        out->insert(stringOf(node));
        break;
    case PLIST_ARRAY:
        for (plist_t item : arrayItems(node))
            collectStrings(item, out);
        break;
    case PLIST_DICT: {
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!key)
                break;
            // libplist allocates a copy of each key for the caller, so it is released even though
            // it is not used. The value still belongs to the tree.
            std::free(key);
            collectStrings(value, out);
        }
        std::free(it);
        break;
    }
    default:
        break;
    }
}

} // namespace

std::optional<QSet<QString>> KeyedUnarchiver::stringsInArchive(const QByteArray& data)
{
    // Builds a reader to get the same header checks but decodes nothing, so no class is checked
    // and no model decoder runs. The result therefore also holds "$null" and the names in class
    // descriptions.
    const std::unique_ptr<KeyedUnarchiver> coder = initForReadingFromData(data);
    if (!coder)
        return std::nullopt;
    QSet<QString> strings;
    // The shape check before parsing bounds the nesting, so the walk's depth.
    for (plist_t object : coder->d->objects)
        collectStrings(object, &strings);
    return strings;
}

// A key that refers to null counts as present; isNullForKey tells the two apart.
bool KeyedUnarchiver::containsValueForKey(const QString& key) const { return d->valueForKey(key) != nullptr; }

bool KeyedUnarchiver::isNullForKey(const QString& key) const
{
    quint64 uid = 1;
    // True just for a reference to UID 0; an absent key or an inline value answers false.
    return uidOf(d->valueForKey(key), &uid) && uid == 0;
}

ArchiveValue KeyedUnarchiver::decodeObjectOfClasses_forKey(const QStringList& classes, const QString& key)
{
    if (d->failed)
        return {};
    // An absent key reads as null and is not a failure; a decoder that requires the key must check
    // for it.
    ArchiveValue v = d->decodeReference(d->valueForKey(key), d->listId(classes), true);
    return d->failed ? ArchiveValue() : v;
}

ArchiveValue KeyedUnarchiver::decodeObjectOfClass_forKey(const QString& className, const QString& key)
{
    return decodeObjectOfClasses_forKey(QStringList{className}, key);
}

namespace {

// Absent and Bad are kept apart because a missing number reads as zero, while a value of another
// type fails the decode.
enum class Number { Absent, Integer, Real, Bad };

// Integers and booleans fill both outputs; a real fills only *r, so *i must not be used for it.
Number numberOf(plist_t node, qint64* i, double* r)
{
    switch (typeOf(node)) {
    case PLIST_NONE:
        return Number::Absent;
    case PLIST_UINT:
        *i = integerOf(node);
        *r = double(*i);
        return Number::Integer;
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        *i = b ? 1 : 0;
        *r = double(*i);
        return Number::Integer;
    }
    case PLIST_REAL:
        plist_get_real_val(node, r);
        return Number::Real;
    default:
        return Number::Bad;
    }
}

} // namespace

qint64 KeyedUnarchiver::decodeInt64ForKey(const QString& key)
{
    if (d->failed)
        return 0;
    qint64 i = 0;
    double r = 0;
    switch (numberOf(d->valueForKey(key), &i, &r)) {
    case Number::Absent:
        return 0;
    case Number::Integer:
        return i;
    case Number::Real:
        // The upper bound is excluded because 2^63 is one more than the largest qint64, while
        // -2^63 fits exactly. Within the range the fraction is dropped: -2.9 gives -2.
        if (!std::isfinite(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0) {
            d->fail(u"number out of range for key "_qs + key);
            return 0;
        }
        return qint64(r);
    case Number::Bad:
        break;
    }
    d->fail(u"not a number for key "_qs + key);
    return 0;
}

qint64 KeyedUnarchiver::decodeIntegerForKey(const QString& key) { return decodeInt64ForKey(key); }

qint32 KeyedUnarchiver::decodeInt32ForKey(const QString& key)
{
    const qint64 v = decodeInt64ForKey(key);
    // A value such as 3000000000 fails instead of wrapping. After an earlier failure v is 0 and
    // passes, so the first error stays.
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) {
        d->fail(u"number out of range for key "_qs + key);
        return 0;
    }
    return qint32(v);
}

double KeyedUnarchiver::decodeDoubleForKey(const QString& key)
{
    if (d->failed)
        return 0;
    qint64 i = 0;
    double r = 0;
    switch (numberOf(d->valueForKey(key), &i, &r)) {
    case Number::Absent:
        return 0;
    // numberOf has stored an integer in r as well, so both kinds share this return. Integers
    // beyond 2^53 may be rounded.
    case Number::Integer:
    case Number::Real:
        return r;
    case Number::Bad:
        break;
    }
    d->fail(u"not a number for key "_qs + key);
    return 0;
}

float KeyedUnarchiver::decodeFloatForKey(const QString& key) { return float(decodeDoubleForKey(key)); }

bool KeyedUnarchiver::decodeBoolForKey(const QString& key)
{
    if (d->failed)
        return false;
    qint64 i = 0;
    double r = 0;
    switch (numberOf(d->valueForKey(key), &i, &r)) {
    case Number::Absent:
        return false;
    case Number::Integer:
        return i != 0;
    case Number::Real:
        // Any real other than zero counts as true, so 0.5 is true and is not truncated to 0 first.
        return r != 0;
    case Number::Bad:
        break;
    }
    d->fail(u"not a number for key "_qs + key);
    return false;
}

QByteArray KeyedUnarchiver::decodeBytesForKey(const QString& key)
{
    if (d->failed)
        return {};
    plist_t node = d->valueForKey(key);
    // A missing key gives empty bytes without failing, so callers that must tell it from empty
    // data need containsValueForKey.
    if (!node)
        return {};
    if (typeOf(node) != PLIST_DATA) {
        d->fail(u"not bytes for key "_qs + key);
        return {};
    }
    return dataOf(node);
}

namespace {

// Absent or malformed geometry reads as zero, as the original's parser answers.
QString geometryString(KeyedUnarchiver::Impl& d, const QString& key)
{
    if (d.failed)
        return {};
    plist_t node = d.valueForKey(key);
    if (node && typeOf(node) != PLIST_STRING) {
        d.fail(u"not a geometry string for key "_qs + key);
        return {};
    }
    // A missing key passes an empty string to the geometry parser; a node of another type has
    // already failed the decode above.
    return node ? stringOf(node) : QString();
}

} // namespace

QPointF KeyedUnarchiver::decodePointForKey(const QString& key) { return toQPointF(pointFromString(geometryString(*d, key))); }
QSizeF KeyedUnarchiver::decodeSizeForKey(const QString& key) { return toQSizeF(sizeFromString(geometryString(*d, key))); }
QRectF KeyedUnarchiver::decodeRectForKey(const QString& key) { return toQRectF(rectFromString(geometryString(*d, key))); }

// Lets a model decoder reject contents that it finds invalid; the whole decode then fails, and an
// earlier message is not replaced.
void KeyedUnarchiver::failWithError(const QString& message) { d->fail(message); }
bool KeyedUnarchiver::failed() const { return d->failed; }
QString KeyedUnarchiver::error() const { return d->error; }

} // namespace platform
