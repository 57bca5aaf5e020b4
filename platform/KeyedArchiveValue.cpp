/*
 * Holds the values that go into and come out of a keyed archive, together with their small text
 * and byte encodings. Each factory fills one fresh payload, tags it with a type and hands it over
 * as pointer to const, so copies of a value can share it; a value without a payload is null. The
 * typed accessors check the tag and answer a default on a mismatch instead of failing. The
 * component and varint functions at the end turn colours, index ranges and attribute runs into
 * bytes and back.
 */
#include "platform/KeyedArchivePrivate.h"

#include "platform/Geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform {

using Payload = ArchiveValue::Payload;
using Type = ArchiveValue::Type;

// ---------------------------------------------------------------- IndexSet

IndexSet IndexSet::fromIndexes(const QList<quint64>& indexes)
{
    IndexSet set;
    for (quint64 i : indexes)
        set.addIndex(i);
    return set;
}

void IndexSet::addIndex(quint64 index) { addRange(index, 1); }

// Keeps the ranges sorted, disjoint and not touching, which the binary searches rely on. Adding
// location 5, length 3 to {0..4, 10..11} gives start 5 and end 8: the first range ends at 5 and is
// merged, the second begins at 10 and stays, leaving {0..7, 10..11}.
bool IndexSet::addRange(quint64 location, quint64 length)
{
    if (length == 0)
        return true;
    // The exclusive end has to fit into 64 bits. The test subtracts because location + length
    // could wrap; it also refuses the index 2^64 - 1, whose end would be 2^64.
    if (location > std::numeric_limits<quint64>::max() - length)
        return false;
    quint64 start = location;
    quint64 end = location + length; // exclusive
    // First range whose end reaches the new start (touching ranges merge).
    auto it = std::lower_bound(m_ranges.begin(), m_ranges.end(), start,
                               [](const Range& r, quint64 s) { return r.location + r.length < s; });
    auto last = it;
    while (last != m_ranges.end() && last->location <= end) {
        start = std::min(start, last->location);
        end = std::max(end, last->location + last->length);
        ++last;
    }
    // erase() returns the position behind the removed ranges, so inserting there keeps the order.
    it = m_ranges.erase(it, last);
    m_ranges.insert(it, Range{start, end - start});
    return true;
}

bool IndexSet::containsIndex(quint64 index) const
{
    // Finds the first range that begins after the index. As ranges don't overlap, the one before
    // it is the sole candidate, and the subtraction below can't wrap because that range begins at
    // or before the index.
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), index,
                               [](quint64 i, const Range& r) { return i < r.location; });
    if (it == m_ranges.begin())
        return false;
    --it;
    return index - it->location < it->length;
}

quint64 IndexSet::count() const
{
    // Disjoint ranges that end below 2^64 can't make this sum overflow.
    quint64 n = 0;
    for (const Range& r : m_ranges)
        n += r.length;
    return n;
}

QList<quint64> IndexSet::indexes() const
{
    // One list entry per index, so memory grows with count() and not with the number of ranges.
    QList<quint64> out;
    for (const Range& r : m_ranges)
        for (quint64 i = 0; i < r.length; ++i)
            out.append(r.location + i);
    return out;
}

// ---------------------------------------------------------------- ArchiveValue

namespace {

std::shared_ptr<Payload> make(Type t)
{
    auto p = std::make_shared<Payload>();
    p->type = t;
    return p;
}

const Payload& emptyPayload()
{
    static const Payload empty;
    return empty;
}

} // namespace

ArchiveValue::ArchiveValue() = default;

ArchiveValue::ArchiveValue(std::shared_ptr<const Payload> payload) : m_payload(std::move(payload)) {}

ArchiveValue::ArchiveValue(const QString& s)
{
    // A null QString leaves the value null here, while string() makes a String value from any
    // input.
    if (!s.isNull())
        *this = string(s);
}

ArchiveValue::ArchiveValue(const char* utf8String)
{
    if (utf8String)
        *this = string(QString::fromUtf8(utf8String));
}

// The array is marked mutable, so className() answers NSMutableArray. A null string becomes a null
// element and the others keep their positions.
ArchiveValue::ArchiveValue(const QStringList& strings)
{
    ArchiveArray items;
    items.reserve(strings.size());
    for (const QString& s : strings)
        items.append(ArchiveValue(s));
    *this = array(items, true);
}

ArchiveValue::ArchiveValue(const ArchiveArray& items) : ArchiveValue(array(items)) {}
ArchiveValue::ArchiveValue(const ArchiveDictionary& items) : ArchiveValue(dictionary(items)) {}
ArchiveValue::ArchiveValue(const platform::Color& c) : ArchiveValue(color(c)) {}
ArchiveValue::ArchiveValue(const platform::Font& f) : ArchiveValue(font(f)) {}
ArchiveValue::ArchiveValue(const platform::IndexSet& s) : ArchiveValue(indexSet(s)) {}
ArchiveValue::ArchiveValue(const platform::AttributedString& t) : ArchiveValue(attributedString(t)) {}
ArchiveValue::ArchiveValue(std::shared_ptr<Codable> o)
{
    if (o)
        *this = object(std::move(o));
}

ArchiveValue ArchiveValue::string(const QString& s)
{
    auto p = make(Type::String);
    p->string = s.isNull() ? QString(u""_qs) : s;
    return ArchiveValue(std::move(p));
}

ArchiveValue ArchiveValue::mutableString(const QString& s)
{
    auto p = make(Type::String);
    p->string = s.isNull() ? QString(u""_qs) : s;
    // Besides the class name, this flag decides how the archiver writes the text: mutable strings
    // are not merged with equal ones.
    p->isMutable = true;
    return ArchiveValue(std::move(p));
}

ArchiveValue ArchiveValue::integer(qint64 value)
{
    auto p = make(Type::Integer);
    p->integer = value;
    return ArchiveValue(std::move(p));
}

ArchiveValue ArchiveValue::real(double value)
{
    auto p = make(Type::Real);
    p->real = value;
    return ArchiveValue(std::move(p));
}

// Widening is exact, so 0.1f is stored as about 0.100000001490116 and not as the double 0.1.
ArchiveValue ArchiveValue::floatNumber(float value) { return real(double(value)); }

ArchiveValue ArchiveValue::boolean(bool value)
{
    auto p = make(Type::Bool);
    p->boolean = value;
    return ArchiveValue(std::move(p));
}

ArchiveValue ArchiveValue::data(const QByteArray& bytes)
{
    auto p = make(Type::Data);
    p->data = bytes;
    return ArchiveValue(std::move(p));
}

ArchiveValue ArchiveValue::array(const ArchiveArray& items, bool isMutable)
{
    auto p = make(Type::Array);
    p->array = items;
    p->isMutable = isMutable;
    return ArchiveValue(std::move(p));
}

ArchiveValue ArchiveValue::dictionary(const ArchiveDictionary& items, bool isMutable)
{
    auto p = make(Type::Dictionary);
    p->dictionary = items;
    p->isMutable = isMutable;
    return ArchiveValue(std::move(p));
}

ArchiveValue ArchiveValue::point(const QPointF& pt)
{
    auto p = make(Type::Point);
    p->geometry = QRectF(pt.x(), pt.y(), 0, 0);
    return ArchiveValue(std::move(p));
}

ArchiveValue ArchiveValue::size(const QSizeF& s)
{
    auto p = make(Type::Size);
    p->geometry = QRectF(0, 0, s.width(), s.height());
    return ArchiveValue(std::move(p));
}

ArchiveValue ArchiveValue::rect(const QRectF& r)
{
    auto p = make(Type::Rect);
    p->geometry = r;
    return ArchiveValue(std::move(p));
}

ArchiveValue ArchiveValue::color(const platform::Color& c)
{
    auto p = make(Type::Color);
    p->color = c;
    return ArchiveValue(std::move(p));
}

ArchiveValue ArchiveValue::font(const platform::Font& f)
{
    auto p = make(Type::Font);
    p->font = f;
    return ArchiveValue(std::move(p));
}

ArchiveValue ArchiveValue::indexSet(const platform::IndexSet& s, bool isMutable)
{
    auto p = make(Type::IndexSet);
    p->indexSet = s;
    p->isMutable = isMutable;
    return ArchiveValue(std::move(p));
}

ArchiveValue ArchiveValue::attributedString(const platform::AttributedString& t, bool isMutable)
{
    auto p = make(Type::AttributedString);
    p->text = t;
    p->isMutable = isMutable;
    return ArchiveValue(std::move(p));
}

ArchiveValue ArchiveValue::object(std::shared_ptr<Codable> o)
{
    // Without an object the result is null, so code that sees Type::Object, such as className(),
    // can use the pointer without testing it.
    if (!o)
        return {};
    auto p = make(Type::Object);
    p->object = std::move(o);
    return ArchiveValue(std::move(p));
}

ArchiveValue::Type ArchiveValue::type() const { return m_payload ? m_payload->type : Type::Null; }

bool ArchiveValue::isNumber() const
{
    const Type t = type();
    return t == Type::Integer || t == Type::Real || t == Type::Bool;
}

bool ArchiveValue::isMutable() const { return m_payload && m_payload->isMutable; }

QString ArchiveValue::className() const
{
    const bool m = isMutable();
    switch (type()) {
    case Type::Null:
        return {};
    case Type::String:
        return m ? u"NSMutableString"_qs : u"NSString"_qs;
    case Type::Integer:
    case Type::Real:
    case Type::Bool:
        return u"NSNumber"_qs;
    case Type::Data:
        return u"NSData"_qs;
    case Type::Array:
        return m ? u"NSMutableArray"_qs : u"NSArray"_qs;
    case Type::Dictionary:
        return m ? u"NSMutableDictionary"_qs : u"NSDictionary"_qs;
    case Type::Point:
    case Type::Size:
    case Type::Rect:
        return u"NSValue"_qs;
    case Type::Color:
        return u"NSColor"_qs;
    case Type::Font:
        return u"NSFont"_qs;
    case Type::IndexSet:
        return m ? u"NSMutableIndexSet"_qs : u"NSIndexSet"_qs;
    case Type::AttributedString:
        return m ? u"NSMutableAttributedString"_qs : u"NSAttributedString"_qs;
    case Type::Object:
        return m_payload->object->archiveClassName();
    }
    return {};
}

QString ArchiveValue::toString() const { return type() == Type::String ? m_payload->string : QString(); }

qint64 ArchiveValue::toInt64() const
{
    switch (type()) {
    case Type::Integer:
        return m_payload->integer;
    case Type::Bool:
        return m_payload->boolean ? 1 : 0;
    case Type::Real: {
        const double v = m_payload->real;
        if (std::isnan(v))
            return 0;
        // Converting an out-of-range double to an integer is undefined, so it is clamped first.
        // 2^63 is a double but no qint64, hence >=; -2^63 fits both types, hence the strict <
        // below. 1e19 gives the maximum, and -2.7 is cut to -2.
        if (v >= 9223372036854775808.0)
            return std::numeric_limits<qint64>::max();
        if (v < -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        return qint64(v);
    }
    default:
        return 0;
    }
}

double ArchiveValue::toDouble() const
{
    switch (type()) {
    case Type::Integer:
        // Beyond 2^53 a double can't hold each integer, so 2^53 + 1 comes out as 2^53.
        return double(m_payload->integer);
    case Type::Bool:
        return m_payload->boolean ? 1 : 0;
    case Type::Real:
        return m_payload->real;
    default:
        return 0;
    }
}

bool ArchiveValue::toBool() const
{
    switch (type()) {
    case Type::Integer:
        return m_payload->integer != 0;
    case Type::Bool:
        return m_payload->boolean;
    case Type::Real:
        return m_payload->real != 0;
    default:
        return false;
    }
}

QByteArray ArchiveValue::toData() const { return type() == Type::Data ? m_payload->data : QByteArray(); }
ArchiveArray ArchiveValue::toArray() const { return type() == Type::Array ? m_payload->array : ArchiveArray(); }

// Elements of other types are dropped, so the array "a", 1, "b" gives two strings and "b" moves to
// position 1.
QStringList ArchiveValue::toStringList() const
{
    QStringList out;
    for (const ArchiveValue& v : toArray())
        if (v.type() == Type::String)
            out.append(v.toString());
    return out;
}

ArchiveDictionary ArchiveValue::toDictionary() const
{
    return type() == Type::Dictionary ? m_payload->dictionary : ArchiveDictionary();
}

QPointF ArchiveValue::toPoint() const { return type() == Type::Point ? m_payload->geometry.topLeft() : QPointF(); }
QSizeF ArchiveValue::toSize() const { return type() == Type::Size ? m_payload->geometry.size() : QSizeF(); }
QRectF ArchiveValue::toRect() const { return type() == Type::Rect ? m_payload->geometry : QRectF(); }
Color ArchiveValue::toColor() const { return type() == Type::Color ? m_payload->color : Color(); }
Font ArchiveValue::toFont() const { return type() == Type::Font ? m_payload->font : Font(); }
IndexSet ArchiveValue::toIndexSet() const { return type() == Type::IndexSet ? m_payload->indexSet : IndexSet(); }

AttributedString ArchiveValue::toAttributedString() const
{
    return type() == Type::AttributedString ? m_payload->text : AttributedString();
}

std::shared_ptr<Codable> ArchiveValue::toObject() const
{
    return type() == Type::Object ? m_payload->object : nullptr;
}

// Equal pointers settle the matter at once, also for two values without payloads. Otherwise type
// and mutability must agree before contents count: Integer 1 differs from Real 1, and a mutable
// array differs from an immutable one with the same items.
bool ArchiveValue::operator==(const ArchiveValue& other) const
{
    if (m_payload == other.m_payload)
        return true;
    if (type() != other.type() || isMutable() != other.isMutable())
        return false;
    const Payload& a = m_payload ? *m_payload : emptyPayload();
    const Payload& b = other.m_payload ? *other.m_payload : emptyPayload();
    switch (type()) {
    case Type::Null:
        return true;
    case Type::String:
        return a.string == b.string;
    case Type::Integer:
        return a.integer == b.integer;
    case Type::Real:
        // Bitwise, so that NaN equals itself and -0 differs from 0.
        return std::memcmp(&a.real, &b.real, sizeof(double)) == 0;
    case Type::Bool:
        return a.boolean == b.boolean;
    case Type::Data:
        return a.data == b.data;
    case Type::Array:
        return a.array == b.array;
    case Type::Dictionary:
        return a.dictionary == b.dictionary;
    case Type::Point:
    case Type::Size:
    case Type::Rect:
        // QRectF's own operator== compares approximately; comparing the four numbers keeps this
        // exact.
        return a.geometry.x() == b.geometry.x() && a.geometry.y() == b.geometry.y()
            && a.geometry.width() == b.geometry.width() && a.geometry.height() == b.geometry.height();
    case Type::Color:
        return a.color == b.color;
    case Type::Font:
        return a.font == b.font;
    case Type::IndexSet:
        return a.indexSet == b.indexSet;
    case Type::AttributedString:
        return a.text == b.text;
    case Type::Object:
        // Compares identity: two separate objects with the same contents are different.
        return a.object == b.object;
    }
    return false;
}

// The archiver writes this chain under $classes. Superclasses given to the registry are not
// consulted here.
QStringList Codable::archiveClassChain() const { return {archiveClassName(), u"NSObject"_qs}; }

// ---------------------------------------------------------------- text forms

namespace keyedarchive {

QByteArray formatComponents(std::initializer_list<double> values)
{
    QByteArray out;
    for (double v : values) {
        if (!out.isEmpty())
            out.append(' ');
        out.append(platform::formatNumber(v).toLatin1());
    }
    // The original writes the C string with its terminator.
    out.append('\0');
    return out;
}

namespace {

// Scans the numbers of a text, skipping everything else, as the original's
// geometry parser does. Stops after maxCount + 1 numbers.
std::vector<double> scanNumbers(QByteArrayView text, int maxCount)
{
    std::vector<double> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // One number beyond the limit is let through so that parseComponents can tell too many from
    // just enough: with maxCount 4, "1 2 3 4 5" yields five numbers and is refused.
    while (i < n && int(out.size()) <= maxCount) {
        const char c = text[i];
        // The letters let from_chars try "nan" and "inf". A letter that begins neither fails to
        // parse, and the scan moves on by one character, so the loop always ends.
        const bool starts = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'n' || c == 'i'
            || c == 'N' || c == 'I';
        if (!starts) {
            ++i;
            continue;
        }
        double v = 0;
        const char* begin = text.data() + i;
        const char* p = begin;
        // from_chars accepts a minus sign but no plus sign.
        if (*p == '+')
            ++p;
        auto res = std::from_chars(p, text.data() + n, v);
        if (res.ec == std::errc() || res.ec == std::errc::result_out_of_range) {
            if (res.ec == std::errc::result_out_of_range) {
                // from_chars leaves v untouched; keep the sign and magnitude class.
                v = (*p == '-') ? -std::numeric_limits<double>::infinity()
                                : std::numeric_limits<double>::infinity();
                QByteArrayView token(p, res.ptr - p);
                // The same error code covers values too large and too small, so the exponent's
                // sign decides: "1e400" becomes infinity, "-1e-400" becomes -0.0. indexOf answers
                // -1 for the letter that is absent, so the maximum below is the position of the
                // one in use.
                if (token.contains('e') || token.contains('E')) {
                    const qsizetype e = std::max(token.indexOf('e'), token.indexOf('E'));
                    if (e + 1 < token.size() && token[e + 1] == '-')
                        v = (*p == '-') ? -0.0 : 0.0;
                }
            }
            out.push_back(v);
            i = res.ptr - text.data();
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace

// Succeeds for one to maxCount finite numbers. An overflowing component such as "1e400" scans as
// infinity and is refused by the last test. *out is overwritten on failure too, so read it only
// after true.
bool parseComponents(const QByteArray& bytes, std::vector<double>* out, int maxCount)
{
    QByteArrayView view(bytes);
    // formatComponents ends its text with a NUL; whatever follows the first one is ignored.
    const qsizetype nul = view.indexOf('\0');
    if (nul >= 0)
        view = view.first(nul);
    *out = scanNumbers(view, maxCount);
    // "nan" and "inf" scan as numbers but are no colour component.
    return !out->empty() && int(out->size()) <= maxCount
        && std::all_of(out->begin(), out->end(), [](double v) { return std::isfinite(v); });
}

// Writes seven bits per byte, lowest first, with the top bit set while more follow. 300 gives 0xac
// (its low bits 0x2c plus 0x80), then 0x02. The loop tests at the end so that 0 still produces one
// byte.
void appendVarint(QByteArray* out, quint64 value)
{
    do {
        char byte = char(value & 0x7f);
        value >>= 7;
        if (value)
            byte = char(byte | 0x80);
        out->append(byte);
    } while (value);
}

// Reads from *pos and leaves it behind the last byte taken. On failure *value is untouched, but
// *pos may already have moved.
bool readVarint(const QByteArray& in, qsizetype* pos, quint64* value)
{
    quint64 v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (*pos >= in.size())
            return false;
        const auto byte = quint8(in[*pos]);
        ++*pos;
        const quint64 bits = quint64(byte & 0x7f);
        // Nine bytes carry 63 bits, so the tenth has room for a single one. A larger tenth byte is
        // refused here, and one that announces an eleventh falls out of the loop into the final
        // return.
        if (shift == 63 && bits > 1)
            return false;
        v |= bits << shift;
        if (!(byte & 0x80)) {
            *value = v;
            return true;
        }
    }
    return false;
}

} // namespace keyedarchive

} // namespace platform
