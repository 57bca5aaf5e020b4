#pragma once

// Keyed archives: the object-graph format of the list files, the user defaults
// values and the pasteboard payloads. The layout is the standard one
// ($archiver "NSKeyedArchiver", $version 100000, $top, $objects starting with
// "$null", every object a dictionary whose $class names {$classname, $classes}),
// written as a binary property list and read from binary or XML.
//
// Model classes derive from Codable and register a decoder under their archive
// class name with KeyedArchiveRegistry. Everything else travels as an
// ArchiveValue. Every decode names the classes it accepts; a class the data
// names but the caller did not allow is never made, and the whole decode then
// answers null.
//
// Registration: a model class calls KeyedArchiveRegistry::registerClass from
// its own code, e.g. a static `registerArchiveClass()` that keeps a
// function-local static flag and is called by the class's own initWithCoder /
// encode paths or by the subsystem's `registerArchiveClasses()`. Do not rely on
// a namespace-scope static initialiser: the linker drops it from a static
// library when nothing else in that object file is used.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace platform {

class KeyedArchiver;
class KeyedUnarchiver;

// A colour as the archive stores it: four doubles, so that it reads back
// exactly. The colour space is the archive's NSColorSpace number.
struct Color {
    enum Space : int { CalibratedRGB = 1, DeviceRGB = 2, CalibratedWhite = 3, DeviceWhite = 4 };
    double r = 0, g = 0, b = 0, a = 1;
    int colorSpace = DeviceRGB;

    static Color deviceRGB(double r, double g, double b, double a = 1) { return {r, g, b, a, DeviceRGB}; }
    static Color calibratedRGB(double r, double g, double b, double a = 1) { return {r, g, b, a, CalibratedRGB}; }
    // A grey colour: r, g and b all hold the white level.
    static Color white(double w, double a = 1, int space = CalibratedWhite) { return {w, w, w, a, space}; }
    bool isWhiteSpace() const { return colorSpace == CalibratedWhite || colorSpace == DeviceWhite; }
    bool operator==(const Color&) const = default;
};

// A font reference as archived: its PostScript-style name, point size and the
// archive's NSfFlags word (kept as read, written back unchanged).
struct Font {
    QString name;
    double size = 0;
    qint64 flags = 0;
    bool operator==(const Font&) const = default;
};

// A set of non-negative indexes kept as sorted, disjoint, non-adjacent ranges.
class IndexSet {
public:
    struct Range {
        quint64 location = 0;
        quint64 length = 0;
        bool operator==(const Range&) const = default;
    };

    IndexSet() = default;
    static IndexSet fromIndexes(const QList<quint64>& indexes);

    void addIndex(quint64 index);
    // Answers false (and adds nothing) when location + length overflows.
    bool addRange(quint64 location, quint64 length);
    bool containsIndex(quint64 index) const;
    bool isEmpty() const { return m_ranges.empty(); }
    quint64 count() const;
    const std::vector<Range>& ranges() const { return m_ranges; }
    // Every index in ascending order; meant for small sets (selections).
    QList<quint64> indexes() const;
    bool operator==(const IndexSet&) const = default;

private:
    std::vector<Range> m_ranges;
};

struct AttributedString;
class ArchiveValue;
class Codable;

using ArchiveArray = QList<ArchiveValue>;
using ArchiveDictionary = QMap<QString, ArchiveValue>;

// One value of an archive: the Foundation value classes and model objects.
// Cheap to copy (the payload is shared and immutable). A default-constructed
// value is null (nil); a null QString converts to null, an empty one to "".
class ArchiveValue {
public:
    enum class Type {
        Null,
        String,           // NSString (plain plist string) or NSMutableString (NS.string)
        Integer,          // NSNumber holding an integer
        Real,             // NSNumber holding a double (or a float rounded through float)
        Bool,             // NSNumber holding a BOOL
        Data,             // NSData
        Array,            // NSArray / NSMutableArray
        Dictionary,       // NSDictionary / NSMutableDictionary with string keys
        Point,            // NSValue NS.special 1
        Size,             // NSValue NS.special 2
        Rect,             // NSValue NS.special 3
        Color,            // NSColor
        Font,             // NSFont
        IndexSet,         // NSIndexSet / NSMutableIndexSet
        AttributedString, // NSAttributedString / NSMutableAttributedString
        Object,           // a registered Codable
    };

    ArchiveValue();
    ArchiveValue(const QString& string);
    ArchiveValue(const char* utf8String);
    ArchiveValue(const QStringList& strings);
    ArchiveValue(const ArchiveArray& array);
    ArchiveValue(const ArchiveDictionary& dictionary);
    ArchiveValue(const platform::Color& color);
    ArchiveValue(const platform::Font& font);
    ArchiveValue(const platform::IndexSet& indexSet);
    ArchiveValue(const platform::AttributedString& text);
    ArchiveValue(std::shared_ptr<Codable> object);
    template <class T, std::enable_if_t<std::is_base_of_v<Codable, T>, int> = 0>
    ArchiveValue(std::shared_ptr<T> object)
        : ArchiveValue(std::static_pointer_cast<Codable>(std::move(object)))
    {
    }

    // Numbers and the rest are made explicitly, so that an int never turns
    // into a BOOL by accident.
    static ArchiveValue null() { return {}; }
    static ArchiveValue string(const QString& s);
    static ArchiveValue mutableString(const QString& s);
    static ArchiveValue integer(qint64 value);
    static ArchiveValue real(double value);
    static ArchiveValue floatNumber(float value); // kept as (double)value
    static ArchiveValue boolean(bool value);
    static ArchiveValue data(const QByteArray& bytes);
    static ArchiveValue array(const ArchiveArray& items, bool isMutable = false);
    static ArchiveValue dictionary(const ArchiveDictionary& items, bool isMutable = false);
    static ArchiveValue point(const QPointF& p);
    static ArchiveValue size(const QSizeF& s);
    static ArchiveValue rect(const QRectF& r);
    static ArchiveValue color(const platform::Color& c);
    static ArchiveValue font(const platform::Font& f);
    static ArchiveValue indexSet(const platform::IndexSet& set, bool isMutable = false);
    static ArchiveValue attributedString(const platform::AttributedString& text, bool isMutable = false);
    static ArchiveValue object(std::shared_ptr<Codable> object);
    template <class T>
    static ArchiveValue arrayOfObjects(const std::vector<std::shared_ptr<T>>& objects, bool isMutable = true)
    {
        ArchiveArray items;
        items.reserve(qsizetype(objects.size()));
        for (const auto& o : objects)
            items.append(ArchiveValue(std::static_pointer_cast<Codable>(o)));
        return array(items, isMutable);
    }

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const;
    // The Mutable… class was (or is to be) archived.
    bool isMutable() const;
    // The class name this value is archived under ("NSString", "NSMutableArray",
    // "QKTemplate", ...); empty for null.
    QString className() const;

    // Accessors answer the zero value when the type does not match, except
    // that numbers convert among integer, real and bool as NSNumber does.
    QString toString() const;
    qint64 toInt64() const;
    double toDouble() const;
    bool toBool() const;
    QByteArray toData() const;
    ArchiveArray toArray() const;
    // The string elements of an array (others skipped).
    QStringList toStringList() const;
    ArchiveDictionary toDictionary() const;
    QPointF toPoint() const;
    QSizeF toSize() const;
    QRectF toRect() const;
    platform::Color toColor() const;
    platform::Font toFont() const;
    platform::IndexSet toIndexSet() const;
    platform::AttributedString toAttributedString() const;
    std::shared_ptr<Codable> toObject() const;
    template <class T>
    std::shared_ptr<T> objectAs() const
    {
        return std::dynamic_pointer_cast<T>(toObject());
    }
    // The elements of an array that are T objects, in order.
    template <class T>
    std::vector<std::shared_ptr<T>> objectsAs() const
    {
        std::vector<std::shared_ptr<T>> out;
        for (const ArchiveValue& v : toArray())
            if (auto o = v.objectAs<T>())
                out.push_back(std::move(o));
        return out;
    }

    // Deep equality of values; objects compare by identity.
    bool operator==(const ArchiveValue& other) const;
    bool operator!=(const ArchiveValue& other) const { return !(*this == other); }

    struct Payload;
    // The shared payload: two values with the same payload are one object
    // of the archive (the archiver writes it once).
    const std::shared_ptr<const Payload>& payload() const { return m_payload; }

private:
    explicit ArchiveValue(std::shared_ptr<const Payload> payload);
    std::shared_ptr<const Payload> m_payload;
};

// Attributed text: the characters and their runs of attributes. Run lengths are
// in UTF-16 units (QString's) and cover the string exactly; an empty run list
// means no attributes at all.
struct AttributedString {
    struct Run {
        qsizetype length = 0;
        ArchiveDictionary attributes;
        bool operator==(const Run&) const = default;
    };
    QString string;
    std::vector<Run> runs;
    bool operator==(const AttributedString&) const = default;
};

// Base of every archivable model class.
class Codable {
public:
    virtual ~Codable() = default;
    // The name written as $classname, e.g. "QKTemplate".
    virtual QString archiveClassName() const = 0;
    // The $classes list, most derived first, ending in "NSObject".
    // Default: {archiveClassName(), "NSObject"}.
    virtual QStringList archiveClassChain() const;
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};

// Which model classes the unarchiver may make, and how.
class KeyedArchiveRegistry {
public:
    // Makes an object from the unarchiver positioned on its dictionary. Answer
    // null to make the value nil (not a failure); call coder.failWithError to
    // make the whole decode fail.
    using Decoder = std::function<std::shared_ptr<Codable>(KeyedUnarchiver&)>;

    // Registers (or replaces) a class. `superclasses` are the registered class's
    // own ancestors (nearest first, "NSObject" may be left out): allowing a
    // superclass in a decode call allows this class too. The ancestry written in
    // the data is never trusted for that.
    static void registerClass(const QString& name, Decoder initWithCoder);
    static void registerClass(const QString& name, const QStringList& superclasses, Decoder initWithCoder);
    static bool isRegistered(const QString& name);
    // The class itself, then its registered ancestors (built-in Foundation
    // classes included, e.g. NSMutableArray -> {NSMutableArray, NSArray}).
    static QStringList classAndAncestors(const QString& name);
};

enum class PlistFormat { Binary, Xml };

class KeyedArchiver {
public:
    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    // The root object as a binary property list; empty on failure (e.g. an
    // object graph deeper than the reader accepts, or a string holding a NUL
    // character, which the property-list writer cannot store).
    static QByteArray archivedDataWithRootObject(const ArchiveValue& root,
                                                 PlistFormat format = PlistFormat::Binary);

    // Values of the current object (or of $top when no object is being
    // encoded). A null value is written as a reference to $null.
    void encodeObject_forKey(const ArchiveValue& value, const QString& key);
    void encodeInt32_forKey(qint32 value, const QString& key);
    void encodeInt64_forKey(qint64 value, const QString& key);
    void encodeInteger_forKey(qint64 value, const QString& key);
    void encodeDouble_forKey(double value, const QString& key);
    // Stored as (double)(float)value.
    void encodeFloat_forKey(double value, const QString& key);
    void encodeBool_forKey(bool value, const QString& key);
    // Raw bytes stored in place (not as an NSData object).
    void encodeBytes_length_forKey(const char* bytes, qsizetype length, const QString& key);
    void encodeBytes_forKey(const QByteArray& bytes, const QString& key);
    // Geometry stored in place as the strings "{x, y}", "{w, h}", "{{x, y}, {w, h}}".
    void encodePoint_forKey(const QPointF& point, const QString& key);
    void encodeSize_forKey(const QSizeF& size, const QString& key);
    void encodeRect_forKey(const QRectF& rect, const QString& key);

    // Ends encoding and answers the property list; empty when encoding failed.
    QByteArray encodedData(PlistFormat format = PlistFormat::Binary);
    bool failed() const;
    QString error() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

class KeyedUnarchiver {
public:
    ~KeyedUnarchiver();
    KeyedUnarchiver(const KeyedUnarchiver&) = delete;
    KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

    // Answers the root object (the "root" key of $top) when the data is a valid
    // keyed archive and every class on the way is allowed; null otherwise.
    // Allowing "NSArray" and "NSString" reads an array of strings; allowing a
    // model class also allows its registered subclasses. `error` (optional)
    // receives why a decode failed.
    static ArchiveValue unarchiveObjectWithData(const QByteArray& data, const QStringList& allowedClasses,
                                                QString* error = nullptr);
    // Same, answering the root as a T; null when it is something else.
    template <class T>
    static std::shared_ptr<T> unarchiveObjectOfClass(const QByteArray& data, const QStringList& allowedClasses,
                                                     QString* error = nullptr)
    {
        return unarchiveObjectWithData(data, allowedClasses, error).template objectAs<T>();
    }

    // An unarchiver reading $top's keys; null when the data is not a keyed
    // archive (bad plist, wrong $archiver or $version, missing $top/$objects).
    static std::unique_ptr<KeyedUnarchiver> initForReadingFromData(const QByteArray& data,
                                                                   QString* error = nullptr);

    // Key look-ups read the current object (or $top). Absent key, explicit
    // $null and a failed decode all answer null from decodeObject…; tell them
    // apart with containsValueForKey / isNullForKey / failed().
    bool containsValueForKey(const QString& key) const;
    bool isNullForKey(const QString& key) const;

    // Decodes an object reference. Every class met (the object itself and, for
    // arrays and dictionaries, their elements) must be one of `classes` or a
    // registered subclass of one; model objects decode their own keys with
    // their own lists. A class outside the list fails the whole decode.
    ArchiveValue decodeObjectOfClasses_forKey(const QStringList& classes, const QString& key);
    ArchiveValue decodeObjectOfClass_forKey(const QString& className, const QString& key);
    template <class T>
    std::shared_ptr<T> decodeObjectOfClass_forKey(const QString& className, const QString& key)
    {
        return decodeObjectOfClass_forKey(className, key).template objectAs<T>();
    }

    // Absent keys answer 0, NO, empty. Numbers convert among integer, real and
    // bool as the original does; a value of another kind or out of range fails
    // the decode.
    qint32 decodeInt32ForKey(const QString& key);
    qint64 decodeInt64ForKey(const QString& key);
    qint64 decodeIntegerForKey(const QString& key);
    double decodeDoubleForKey(const QString& key);
    float decodeFloatForKey(const QString& key);
    bool decodeBoolForKey(const QString& key);
    QByteArray decodeBytesForKey(const QString& key);
    // Geometry strings; a malformed string reads as zero, as the original's
    // parser answers.
    QPointF decodePointForKey(const QString& key);
    QSizeF decodeSizeForKey(const QString& key);
    QRectF decodeRectForKey(const QString& key);

    // Every string the archive holds, whatever object it belongs to and
    // without decoding any object; absent when the data is not a keyed
    // archive. Tells what an archive may refer to by name.
    static std::optional<QSet<QString>> stringsInArchive(const QByteArray& data);

    // Makes the whole decode fail (a model class refusing what it read).
    void failWithError(const QString& message);
    bool failed() const;
    QString error() const;

    struct Impl;

private:
    explicit KeyedUnarchiver(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace platform
