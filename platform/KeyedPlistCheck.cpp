#include "platform/KeyedPlistCheck.h"

#include <vector>

// libplist 2.2 parses nesting by recursion and expands every reference of a
// binary property list into its own copy, so a deeply nested file overflows
// the stack and a file whose containers share children grows exponentially.
// These checks run first and refuse such shapes; a keyed archive is shallow
// and its containers never share at the property-list level.

namespace platform::keyedarchive {

namespace {

quint64 readBigEndian(const uchar* p, int n)
{
    quint64 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

struct BinaryReader {
    const uchar* bytes;
    quint64 size;       // whole file
    quint64 objectsEnd; // start of the offset table
    int offsetSize;
    int refSize;
    quint64 count;
    quint64 tableOffset;
    QString* error;

    bool fail(const char* why) const
    {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    }

    bool offsetOf(quint64 object, quint64* out) const
    {
        const quint64 at = tableOffset + object * quint64(offsetSize);
        *out = readBigEndian(bytes + at, offsetSize);
        return *out >= 8 && *out < objectsEnd;
    }

    // The length that follows a marker: its low nibble, or an integer object.
    bool lengthAt(quint64 pos, quint64* length, quint64* dataStart) const
    {
        const uchar marker = bytes[pos];
        if ((marker & 0x0f) != 0x0f) {
            *length = marker & 0x0f;
            *dataStart = pos + 1;
            return true;
        }
        if (pos + 2 > objectsEnd)
            return false;
        const uchar intMarker = bytes[pos + 1];
        if ((intMarker & 0xf0) != 0x10 || (intMarker & 0x0f) > 3)
            return false;
        const int n = 1 << (intMarker & 0x0f);
        if (pos + 2 + quint64(n) > objectsEnd)
            return false;
        *length = readBigEndian(bytes + pos + 2, n);
        *dataStart = pos + 2 + quint64(n);
        return true;
    }

    // Checks one object's bounds; for a container, answers where its
    // references start and how many there are; for a string or data, the
    // bytes the parser allocates for it.
    bool object(quint64 index, quint64* refsStart, quint64* refCount, quint64* leafBytes) const
    {
        *refCount = 0;
        *leafBytes = 0;
        quint64 pos = 0;
        if (!offsetOf(index, &pos))
            return fail("object offset out of range");
        const uchar marker = bytes[pos];
        const uchar kind = marker >> 4;
        quint64 length = 0, data = 0;
        switch (kind) {
        case 0x0:
            return true;
        case 0x1:
        case 0x2:
            if ((marker & 0x0f) > 4 || pos + 1 + (quint64(1) << (marker & 0x0f)) > objectsEnd)
                return fail("number out of range");
            return true;
        case 0x3:
            if (pos + 9 > objectsEnd)
                return fail("date out of range");
            return true;
        case 0x8:
            if (pos + 2 + (marker & 0x0f) > objectsEnd)
                return fail("uid out of range");
            return true;
        case 0x4:
        case 0x5:
        case 0x6:
        case 0xA:
        case 0xC:
        case 0xD: {
            if (!lengthAt(pos, &length, &data))
                return fail("bad length");
            const quint64 room = objectsEnd - data;
            quint64 unit = 1;
            if (kind == 0x6)
                unit = 2;
            else if (kind == 0xA || kind == 0xC)
                unit = quint64(refSize);
            else if (kind == 0xD)
                unit = 2 * quint64(refSize);
            if (length > room / unit)
                return fail("object runs past the end");
            // A UTF-16 unit becomes up to three bytes of UTF-8.
            if (kind <= 0x6)
                *leafBytes = kind == 0x6 ? 3 * length : length;
            if (kind >= 0xA) {
                *refsStart = data;
                *refCount = kind == 0xD ? 2 * length : length;
            }
            return true;
        }
        default:
            return fail("unknown object kind");
        }
    }
};

} // namespace

bool checkBinaryPlistShape(const QByteArray& data, int maxDepth, QString* error)
{
    const auto size = quint64(data.size());
    if (size < 8 + 32 || !data.startsWith("bplist00")) {
        if (error)
            *error = u"truncated property list"_qs;
        return false;
    }
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const uchar* trailer = bytes + size - 32;
    BinaryReader r{bytes, size, 0, trailer[6], trailer[7], readBigEndian(trailer + 8, 8), readBigEndian(trailer + 24, 8),
                   error};
    const quint64 top = readBigEndian(trailer + 16, 8);
    if (r.offsetSize < 1 || r.offsetSize > 8 || r.refSize < 1 || r.refSize > 8)
        return r.fail("bad trailer");
    if (r.count == 0 || top >= r.count || r.tableOffset < 8 || r.tableOffset > size - 32
        || r.count > (size - 32 - r.tableOffset) / quint64(r.offsetSize))
        return r.fail("bad offset table");
    r.objectsEnd = r.tableOffset;

    // Iterative depth-first walk: height of every reachable object, the size
    // the parser's copy would reach (in nodes, and in string and data bytes,
    // since a shared leaf is copied whole at every reference), and no cycles.
    // Writers share equal strings, so a sound file's keys expand a few times
    // over; the byte bound leaves room for that.
    enum : uchar { Unseen, Open, Done };
    std::vector<uchar> state(r.count, Unseen);
    std::vector<quint32> height(r.count, 0);
    std::vector<quint64> expanded(r.count, 0);
    std::vector<quint64> expandedBytes(r.count, 0);
    struct Frame {
        quint64 index, refsStart, refCount, next, bytes;
    };
    std::vector<Frame> stack;
    const quint64 expandLimit = 2 * size + 16;
    const quint64 expandBytesLimit = 32 * size + (quint64(1) << 20);

    auto open = [&](quint64 index) -> bool {
        Frame f{index, 0, 0, 0, 0};
        if (!r.object(index, &f.refsStart, &f.refCount, &f.bytes))
            return false;
        state[index] = Open;
        stack.push_back(f);
        if (int(stack.size()) > maxDepth)
            return r.fail("nesting too deep");
        return true;
    };
    if (!open(top))
        return false;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.refCount) {
            const quint64 child = readBigEndian(bytes + f.refsStart + f.next * quint64(r.refSize), r.refSize);
            ++f.next;
            if (child >= r.count)
                return r.fail("reference out of range");
            if (state[child] == Open)
                return r.fail("reference cycle");
            if (state[child] == Unseen && !open(child))
                return false;
            continue;
        }
        quint32 h = 0;
        quint64 total = 1;
        quint64 totalBytes = f.bytes;
        for (quint64 i = 0; i < f.refCount; ++i) {
            const quint64 child = readBigEndian(bytes + f.refsStart + i * quint64(r.refSize), r.refSize);
            h = std::max(h, height[child]);
            total += expanded[child];
            totalBytes += expandedBytes[child];
            if (total > expandLimit || totalBytes > expandBytesLimit)
                return r.fail("property list expands too far");
        }
        if (totalBytes > expandBytesLimit)
            return r.fail("property list expands too far");
        height[f.index] = h + 1;
        expanded[f.index] = total;
        expandedBytes[f.index] = totalBytes;
        state[f.index] = Done;
        stack.pop_back();
    }
    return true;
}

bool checkXmlPlistShape(const QByteArray& data, int maxDepth, QString* error)
{
    const char* p = data.constData();
    const qsizetype n = data.size();
    int depth = 0;
    auto skipPast = [&](qsizetype from, const char* end) -> qsizetype {
        const qsizetype at = data.indexOf(end, from);
        return at < 0 ? n : at + qsizetype(qstrlen(end));
    };
    for (qsizetype i = 0; i < n;) {
        if (p[i] != '<') {
            ++i;
            continue;
        }
        const QByteArrayView rest(p + i, n - i);
        if (rest.startsWith("<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (rest.startsWith("<?")) {
            i = skipPast(i + 2, "?>");
        } else if (rest.startsWith("<!")) {
            i = skipPast(i + 2, ">");
        } else if (rest.startsWith("</")) {
            --depth;
            i = skipPast(i + 2, ">");
        } else {
            // libplist honours quoted attribute values, so a '>' or "/>"
            // inside one does not end the tag.
            qsizetype close = -1;
            char quote = 0;
            for (qsizetype j = i + 1; j < n && close < 0; ++j) {
                if (quote)
                    quote = p[j] == quote ? 0 : quote;
                else if (p[j] == '"' || p[j] == '\'')
                    quote = p[j];
                else if (p[j] == '>')
                    close = j;
            }
            if (close < 0) {
                if (error)
                    *error = u"unterminated tag"_qs;
                return false;
            }
            if (p[close - 1] != '/' && ++depth > maxDepth) {
                if (error)
                    *error = u"nesting too deep"_qs;
                return false;
            }
            i = close + 1;
        }
    }
    return true;
}

} // namespace platform::keyedarchive
