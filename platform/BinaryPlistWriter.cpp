/*
 * Serialises a plist tree into the binary property list format in two passes. Writer::add walks
 * the tree depth first and flattens it into a list of objects, where a node's position in the list
 * is the number its parents refer to it by. writeBinaryPlist then emits the objects in that order,
 * notes where each one begins, and closes with the offset table and the trailer. Containers stay
 * unencoded until the second pass because the width of a reference depends on the final object
 * count.
 */
#include "platform/BinaryPlistWriter.h"

#include <QHash>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::keyedarchive {

namespace {

// Highest byte first: 0x1234 in 2 bytes gives 0x12, 0x34. Bits above the given width are dropped,
// so the width must fit the value.
void appendBigEndian(QByteArray* out, quint64 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out->append(char((value >> (8 * i)) & 0xff));
}

// Widths are powers of two because an integer marker stores the width as its log2: 255 takes 1
// byte, 256 takes 2, 65536 takes 4.
int bytesFor(quint64 value)
{
    if (value <= 0xff)
        return 1;
    if (value <= 0xffff)
        return 2;
    if (value <= 0xffffffffu)
        return 4;
    return 8;
}

int log2Of(int bytes) { return bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3; }

// A marker with a count: in its low nibble, or as an integer object after it.
void appendMarker(QByteArray* out, uchar kind, quint64 count)
{
    // A low nibble of 15 announces a separate count, so 15 itself no longer fits inline. An array
    // of 3 gives 0xA3; an array of 20 gives 0xAF, 0x10, 0x14.
    if (count < 15) {
        out->append(char((kind << 4) | count));
        return;
    }
    out->append(char((kind << 4) | 0x0f));
    const int n = bytesFor(count);
    out->append(char(0x10 | log2Of(n)));
    appendBigEndian(out, count, n);
}

void appendString(QByteArray* out, const char* utf8, quint64 length)
{
    bool ascii = true;
    for (quint64 i = 0; i < length && ascii; ++i)
        ascii = uchar(utf8[i]) < 0x80;
    if (ascii) {
        appendMarker(out, 0x5, length);
        out->append(utf8, qsizetype(length));
        return;
    }
    // The count is in UTF-16 units, not in UTF-8 bytes or characters: "é" is two bytes of input
    // but is written as 0x61, 0x00, 0xE9.
    const QString text = QString::fromUtf8(utf8, qsizetype(length));
    appendMarker(out, 0x6, quint64(text.size()));
    for (QChar c : text)
        appendBigEndian(out, c.unicode(), 2);
}

struct Writer {
    // A scalar's encoded bytes, or a container's marker and its children.
    struct Object {
        QByteArray bytes;
        uchar kind = 0; // 0xA array, 0xD dictionary, 0 for a scalar
        // Positions in objects. A dictionary keeps its keys first and then its values, in matching
        // order.
        std::vector<quint64> refs;
    };
    std::vector<Object> objects;
    // Looked up by encoded bytes, marker included, so the integer 1 (0x10, 0x01) and the boolean
    // true (0x09) stay separate objects.
    QHash<QByteArray, quint64> scalars;
    bool failed = false;

    quint64 scalar(QByteArray bytes)
    {
        if (auto it = scalars.constFind(bytes); it != scalars.constEnd())
            return *it;
        const quint64 index = objects.size();
        scalars.insert(bytes, index);
        objects.push_back(Object{std::move(bytes), 0, {}});
        return index;
    }

    quint64 add(plist_t node)
    {
        QByteArray bytes;
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            bytes.append(char(b ? 0x09 : 0x08));
            return scalar(bytes);
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            // Values with the top bit set are negative numbers kept in two's
            // complement: eight bytes, which readers take as signed.
            const int n = v > 0x7fffffffffffffffull ? 8 : bytesFor(v);
            bytes.append(char(0x10 | log2Of(n)));
            appendBigEndian(&bytes, v, n);
            return scalar(bytes);
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            quint64 bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            bytes.append(char(0x23));
            appendBigEndian(&bytes, bits, 8);
            return scalar(bytes);
        }
        case PLIST_UID: {
            uint64_t v = 0;
            plist_get_uid_val(node, &v);
            const int n = bytesFor(v);
            // Unlike an integer marker, this nibble holds the byte count less one, not its log2: a
            // two-byte reference starts with 0x81.
            bytes.append(char(0x80 | (n - 1)));
            appendBigEndian(&bytes, v, n);
            return scalar(bytes);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t length = 0;
            const char* p = plist_get_string_ptr(node, &length);
            appendString(&bytes, p ? p : "", p ? length : 0);
            return scalar(bytes);
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* p = plist_get_data_ptr(node, &length);
            appendMarker(&bytes, 0x4, p ? length : 0);
            if (p)
                bytes.append(p, qsizetype(length));
            return scalar(bytes);
        }
        case PLIST_ARRAY: {
            // The slot is taken before the children are added, so a container precedes the
            // children it introduces and a container at the root gets index 0.
            const quint64 index = objects.size();
            objects.push_back(Object{{}, 0xA, {}});
            std::vector<quint64> refs;
            refs.reserve(plist_array_get_size(node));
            plist_array_iter iter = nullptr;
            plist_array_new_iter(node, &iter);
            for (plist_t item = nullptr;;) {
                plist_array_next_item(node, iter, &item);
                if (!item)
                    break;
                refs.push_back(add(item));
            }
            free(iter);
            // Reached by index again, since adding the children may have grown objects and moved
            // its elements.
            objects[index].refs = std::move(refs);
            return index;
        }
        case PLIST_DICT: {
            const quint64 index = objects.size();
            objects.push_back(Object{{}, 0xD, {}});
            std::vector<quint64> keys, values;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iter, &key, &value);
                if (!key || !value) {
                    free(key);
                    break;
                }
                QByteArray keyBytes;
                appendString(&keyBytes, key, std::strlen(key));
                free(key);
                // A key goes through the same pool as string values, so a key repeated across many
                // dictionaries is stored once. Both lists grow together, which keeps key i paired
                // with value i.
                keys.push_back(scalar(keyBytes));
                values.push_back(add(value));
            }
            free(iter);
            // For {a: 1, b: 2} the references become a, b, 1, 2, the order the format expects.
            keys.insert(keys.end(), values.begin(), values.end());
            objects[index].refs = std::move(keys);
            return index;
        }
        default:
            // The walk carries on with 0 as a placeholder reference; writeBinaryPlist checks the
            // flag and discards the whole result.
            failed = true;
            return 0;
        }
    }
};

} // namespace

QByteArray writeBinaryPlist(plist_t root)
{
    if (!root)
        return {};
    Writer w;
    const quint64 top = w.add(root);
    if (w.failed)
        return {};
    const quint64 count = w.objects.size();
    // A successful walk adds at least one object, so count - 1 cannot wrap. It is the highest
    // reference: 256 objects still need just one byte each.
    const int refSize = bytesFor(count - 1);

    QByteArray out("bplist00");
    std::vector<quint64> offsets;
    offsets.reserve(count);
    for (const Writer::Object& object : w.objects) {
        // Offsets count from the start of the output, header included, so the first object is at
        // 8.
        offsets.push_back(quint64(out.size()));
        if (!object.kind) {
            out.append(object.bytes);
            continue;
        }
        // The marker counts pairs, while the loop below writes both halves of refs.
        const quint64 entries = object.kind == 0xD ? object.refs.size() / 2 : object.refs.size();
        appendMarker(&out, object.kind, entries);
        for (quint64 ref : object.refs)
            appendBigEndian(&out, ref, refSize);
    }
    const quint64 tableOffset = quint64(out.size());
    // The table starts after the last object, so a width that fits its position fits every offset
    // in it.
    const int offsetSize = bytesFor(tableOffset);
    out.reserve(out.size() + qsizetype(count) * offsetSize + 32);
    for (quint64 offset : offsets)
        appendBigEndian(&out, offset, offsetSize);
    // The trailer is 32 bytes: 6 zeros, 2 width bytes and three 8-byte numbers. Readers locate it
    // from the end of the data, so nothing may follow it.
    out.append(QByteArray(6, '\0'));
    out.append(char(offsetSize));
    out.append(char(refSize));
    appendBigEndian(&out, count, 8);
    appendBigEndian(&out, top, 8);
    appendBigEndian(&out, tableOffset, 8);
    return out;
}

} // namespace platform::keyedarchive
