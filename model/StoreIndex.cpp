/*
 * Parses the table of fixed-size records at the end of an image store and caches it per path. A
 * lookup starts at table(), which compares the file's current stamp with the cached one and runs
 * readTable() when they differ or nothing is cached. One mutex guards the cache, while the tables
 * handed out are shared and const, so callers read them without the lock. The static helpers touch
 * no cached state.
 */
#include "model/StoreIndex.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

// Little-endian whatever the host's byte order: the last byte is shifted in first, so a field of
// 0x58, 0x01 and six zeros gives 0x0158 = 344.
std::uint64_t StoreIndex::readU64(const char* bytes)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

void StoreIndex::writeU64(char* bytes, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<char>(value & 0xff);
        value >>= 8;
    }
}

QString StoreIndex::decodeName(const char* field)
{
    // A name may fill all 64 bytes without a NUL, so the search is bounded by the field and then
    // takes its full length.
    const void* nul = std::memchr(field, 0, kNameFieldSize);
    const int length = nul ? static_cast<int>(static_cast<const char*>(nul) - field) : kNameFieldSize;
    return QString::fromUtf8(field, length);
}

StoreIndex::Record StoreIndex::decodeRecord(const char* bytes)
{
    Record record;
    record.name = decodeName(bytes);
    record.location = readU64(bytes + kNameFieldSize);
    record.size = readU64(bytes + kNameFieldSize + 8);
    return record;
}

QByteArray StoreIndex::encodeRecord(const Record& record)
{
    QByteArray bytes(kRecordSize, '\0');
    // At most 63 bytes are copied over the zero-filled field, so a NUL follows the name. A longer
    // name reads back shortened and is then found only under its cut form.
    const QByteArray name = cutToUtf8Bytes(record.name, kMaxNameBytes).toUtf8();
    std::memcpy(bytes.data(), name.constData(), static_cast<size_t>(name.size()));
    writeU64(bytes.data() + kNameFieldSize, record.location);
    writeU64(bytes.data() + kNameFieldSize + 8, record.size);
    return bytes;
}

bool StoreIndex::recordIsSound(const Record& record, std::uint64_t endTableOffset)
{
    // The size is tested first so that the subtraction cannot wrap, where location + size could
    // overflow on a damaged record. With the table at 1000 and a size of 100, locations 168 to 900
    // pass.
    return record.location >= kFirstLocation && record.size <= endTableOffset
        && record.location <= endTableOffset - record.size;
}

QString StoreIndex::cutToUtf8Bytes(const QString& text, int maxBytes)
{
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const char16_t unit = text.at(end).unicode();
        int units = 1;
        int width;
        if (QChar::isHighSurrogate(unit) && end + 1 < text.size()
            && QChar::isLowSurrogate(text.at(end + 1).unicode())) {
            units = 2;
            width = 4;
        } else if (unit < 0x80) {
            width = 1;
        } else if (unit < 0x800) {
            width = 2;
        } else {
            width = 3;
        }
        // Stops at the first character that does not fit, even if a shorter one follows: with 62
        // of 63 bytes used, a two-byte character ends the run.
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        end += units;
    }
    return text.left(end);
}

std::optional<StoreIndex::Record> StoreIndex::Table::find(const QString& name) const
{
    const auto it = firstByName.constFind(name);
    if (it == firstByName.cend())
        return std::nullopt;
    const Record& record = records[static_cast<size_t>(*it)];
    // readTable() keeps unsound records too, so the check is made here. A later record of the same
    // name is not tried.
    if (!recordIsSound(record, endTableOffset))
        return std::nullopt;
    return record;
}

std::shared_ptr<StoreIndex::Table> StoreIndex::readTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto table = std::make_shared<Table>();
    const qint64 length = file.size();
    table->fileLength = static_cast<std::uint64_t>(length);
    if (length == 0) {
        table->endTableOffset = kHeaderSize;
        table->wellFormed = true;
        return table;
    }
    if (length < kHeaderSize)
        return nullptr;
    char header[kHeaderSize];
    if (file.read(header, kHeaderSize) != kHeaderSize)
        return nullptr;
    const std::uint64_t offset = readU64(header + kEndTableOffsetField);
    // These bounds also keep the unsigned subtractions below from wrapping.
    if (offset < kHeaderSize || offset > table->fileLength)
        return nullptr;
    table->endTableOffset = offset;
    const std::uint64_t tableBytes = table->fileLength - offset;
    const std::uint64_t count = tableBytes / kRecordSize;
    // Spare bytes after the last whole record clear the flag but do not stop lookups: with length
    // 1000 and offset 830, 170 bytes give two records and 10 spare.
    table->wellFormed = tableBytes % kRecordSize == 0;
    // Every entry takes at least its 80-byte record copy in the data area, so
    // a table longer than the data area lists entries that cannot be there:
    // the header or the end of the file is damaged (a file grown by a
    // gigabyte of zeros behind a short data area), and nothing the table says
    // can be trusted.
    if (count > (offset - kHeaderSize) / kRecordSize)
        return nullptr;
    if (!file.seek(static_cast<qint64>(offset)))
        return nullptr;
    table->records.reserve(count);
    table->firstByName.reserve(static_cast<qsizetype>(count));
    constexpr std::uint64_t kRecordsPerRead = 1024;
    for (std::uint64_t i = 0; i < count;) {
        const std::uint64_t batch = std::min(kRecordsPerRead, count - i);
        const QByteArray bytes = file.read(static_cast<qint64>(batch * kRecordSize));
        if (static_cast<std::uint64_t>(bytes.size()) != batch * kRecordSize)
            return nullptr;
        for (std::uint64_t b = 0; b < batch; ++b, ++i) {
            table->records.push_back(decodeRecord(bytes.constData() + b * kRecordSize));
            const QString& name = table->records.back().name;
            if (!table->firstByName.contains(name))
                table->firstByName.insert(name, static_cast<int>(i));
            if (!recordIsSound(table->records.back(), offset))
                table->wellFormed = false;
        }
    }
    // Entries may be listed in any order, but no two may share bytes: a
    // removal moves everything after the removed entry, and overlapping
    // entries would move with both.
    if (table->wellFormed) {
        // Pointers are sorted instead of the records, whose order the positions in firstByName
        // depend on.
        std::vector<const Record*> byLocation;
        byLocation.reserve(table->records.size());
        for (const Record& record : table->records)
            byLocation.push_back(&record);
        std::sort(byLocation.begin(), byLocation.end(),
            [](const Record* a, const Record* b) { return a->location < b->location; });
        for (size_t i = 1; i < byLocation.size(); ++i) {
            const Record& previous = *byLocation[i - 1];
            // An entry starts at its record copy, 80 bytes before its location. After an image at
            // 168 of size 100, ending at 268, the next location must be 348 or more. Neither side
            // can wrap, since every record has passed recordIsSound().
            if (previous.location + previous.size > byLocation[i]->location - kRecordSize) {
                table->wellFormed = false;
                break;
            }
        }
    }
    return table;
}

std::optional<StoreIndex::FileStamp> StoreIndex::stamp(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    FileStamp result;
    result.size = static_cast<std::int64_t>(info.st_size);
    result.mtimeSec = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    result.mtimeNsec = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    // A file rewritten in place with its modification time put back (touch -r)
    // still has a new change time, which nothing but the kernel sets.
    result.ctimeSec = static_cast<std::int64_t>(info.st_ctim.tv_sec);
    result.ctimeNsec = static_cast<std::int64_t>(info.st_ctim.tv_nsec);
    result.inode = static_cast<std::uint64_t>(info.st_ino);
    result.device = static_cast<std::uint64_t>(info.st_dev);
    return result;
}

std::shared_ptr<const StoreIndex::Table> StoreIndex::table(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    // The lock is held through the read, so threads asking for the same store wait for one read;
    // those asking for another store wait as well.
    const QMutexLocker lock(&m_mutex);
    const std::optional<FileStamp> before = stamp(path);
    if (!before) {
        m_entries.remove(path);
        return nullptr;
    }
    const auto it = m_entries.constFind(path);
    // A null table kept from a failed read is returned here too, so a damaged file is not read
    // again until its stamp changes.
    if (it != m_entries.cend() && it->stamp == *before)
        return it->table;
    std::shared_ptr<const Table> table = readTable(path);
    // A file that changed while it was read is not kept: its stamp may
    // describe neither version.
    if (stamp(path) == before)
        m_entries.insert(path, Entry{*before, table});
    else
        m_entries.remove(path);
    return table;
}

StoreIndex& StoreIndex::shared()
{
    static StoreIndex* const index = new StoreIndex();
    return *index;
}

void StoreIndex::forget(const QString& path)
{
    const QMutexLocker lock(&m_mutex);
    // Tables already handed out live on through their shared pointers; the next table() call reads
    // the file anew even if its stamp is the same.
    m_entries.remove(path);
}
