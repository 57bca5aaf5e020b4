/*
 * Gives each store test its own folders and redirects two environment variables to them, then
 * encodes and decodes the store layout by hand. referenceStore builds a file as an 88-byte header
 * with the table offset at byte 80, each entry as an 80-byte record followed by its bytes, and
 * finally a table repeating the records. rawRecords and linearFind read that table back through
 * readU64At. Numbers are little-endian on both sides.
 */
#include "tests/model/store/StoreFixture.h"

#include <QDir>
#include <QImage>

#include <cstring>

#include "tests/support/TestSupport.h"

namespace {
// Incremented before use, so the folders are store-1, store-2 and so on within one process.
int g_testNumber = 0;
}

void StoreTest::SetUp()
{
    const QString root = tessaly::test::freshDir(QStringLiteral("store-%1").arg(++g_testNumber));
    m_resources = root + "/resources";
    m_sources = root + "/sources";
    m_data = root + "/data";
    QDir().mkpath(m_resources);
    QDir().mkpath(m_sources);
    QDir().mkpath(m_data);
    // Saved before the overrides below, because TearDown restores from these copies.
    m_oldResources = qgetenv("TESSALY_RESOURCES");
    m_oldData = qgetenv("XDG_DATA_HOME");
    qputenv("TESSALY_RESOURCES", QFile::encodeName(m_resources));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data));
}

void StoreTest::TearDown()
{
    qputenv("TESSALY_RESOURCES", m_oldResources);
    qputenv("XDG_DATA_HOME", m_oldData);
}

// Builds the path only; a test that needs the folder creates it. An empty name leaves a trailing
// slash.
QString StoreTest::userFolder(const QString& folderName) const
{
    return m_data + "/org.tessaly.Tessaly/" + folderName;
}

QString StoreTest::makeBytesFile(const QString& name, int size, char fill)
{
    const QString path = m_sources + "/" + name;
    EXPECT_TRUE(tessaly::test::writeFile(path, QByteArray(size, fill)));
    return path;
}

// Writes PNG data whatever extension the name has.
QString StoreTest::makeImageFile(const QString& name, int width, int height, QRgb colour)
{
    const QString path = m_sources + "/" + name;
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Needs offset + 8 <= file.size(). The bytes 5c 01 followed by six zeros give 0x15c = 348.
std::uint64_t readU64At(const QByteArray& file, qsizetype offset)
{
    std::uint64_t value = 0;
    // Starts at the highest byte; the unsigned cast keeps bytes from 0x80 up from being
    // sign-extended.
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(file.at(offset + i));
    return value;
}

// Needs a complete header. A tail shorter than 80 bytes is ignored.
std::vector<RawRecord> rawRecords(const QByteArray& file)
{
    std::vector<RawRecord> records;
    const std::uint64_t table = readU64At(file, 80);
    for (std::uint64_t at = table; at + 80 <= static_cast<std::uint64_t>(file.size()); at += 80) {
        RawRecord r;
        const char* field = file.constData() + at;
        // The bound of 64 stops a name without a terminator from running into the location field.
        r.name = QByteArray(field, static_cast<qsizetype>(strnlen(field, 64)));
        r.location = readU64At(file, static_cast<qsizetype>(at + 64));
        r.size = readU64At(file, static_cast<qsizetype>(at + 72));
        records.push_back(r);
    }
    return records;
}

static QByteArray u64(std::uint64_t v)
{
    QByteArray b(8, '\0');
    for (int i = 0; i < 8; ++i) {
        b[i] = static_cast<char>(v & 0xff);
        v >>= 8;
    }
    return b;
}

static QByteArray recordBytes(const QByteArray& name, std::uint64_t location, std::uint64_t size)
{
    // Pads with zeros or truncates, so the number fields stay at 64 and 72.
    QByteArray r = name.leftJustified(64, '\0', true);
    return r + u64(location) + u64(size);
}

QByteArray referenceStore(const std::vector<RawEntry>& entries)
{
    QByteArray data;
    QByteArray table;
    // Entries of 40 and 60 bytes get locations 168 and 288, and the table starts at 348.
    std::uint64_t offset = 88;
    for (const RawEntry& e : entries) {
        const QByteArray record = recordBytes(e.name, offset + 80, static_cast<std::uint64_t>(e.bytes.size()));
        data += record + e.bytes;
        table += record;
        offset += 80 + static_cast<std::uint64_t>(e.bytes.size());
    }
    QByteArray header(88, '\0');
    std::memcpy(header.data(), "Tessaly", 7);
    std::memcpy(header.data() + 64, "2.0.0", 5);
    header.replace(80, 8, u64(offset));
    return header + data + table;
}

std::optional<RawRecord> linearFind(const QByteArray& file, const QString& name)
{
    if (file.size() < 88)
        return std::nullopt;
    const std::uint64_t table = readU64At(file, 80);
    // The lower bound also keeps table - 88 below from wrapping.
    if (table < 88 || table > static_cast<std::uint64_t>(file.size()))
        return std::nullopt;
    // Each entry has an 80-byte record copy in the data area.
    if ((static_cast<std::uint64_t>(file.size()) - table) / 80 > (table - 88) / 80)
        return std::nullopt;
    for (const RawRecord& r : rawRecords(file)) {
        if (QString::fromUtf8(r.name) != name)
            continue;
        // Size is compared first so that table - r.size cannot wrap. A bad first match ends the
        // search, even if a later record has the same name.
        if (r.location < 168 || r.size > table || r.location > table - r.size)
            return std::nullopt;
        return r;
    }
    return std::nullopt;
}
