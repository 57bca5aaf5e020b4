#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The end table of one ".tsy" image store, read once and kept while the file
// is unchanged, so that a lookup does not rescan the table.
//
// Store files come from outside (the application resources, or whoever put
// them there): every offset is checked against the file before it is used,
// and nothing is allocated beyond what the file holds.
//
// Safe to use from several threads: slots render their pictures in parallel.
class StoreIndex {
public:
    static constexpr int kHeaderSize = 88;
    static constexpr int kRecordSize = 80;
    static constexpr int kNameFieldSize = 64;
    static constexpr int kMaxNameBytes = kNameFieldSize - 1;
    static constexpr int kEndTableOffsetField = 80;
    // The first image of a store starts after the header and its record copy.
    static constexpr std::uint64_t kFirstLocation = kHeaderSize + kRecordSize;

    struct Record {
        QString name;
        std::uint64_t location = 0;
        std::uint64_t size = 0;
    };

    struct Table {
        std::uint64_t fileLength = 0;
        std::uint64_t endTableOffset = 0;
        // Every whole record of the end table in file order, sound or not.
        std::vector<Record> records;
        // Name -> position of the first record of that name.
        QHash<QString, int> firstByName;
        // The end table is a whole number of records, every record lies in
        // the data area and no two entries overlap: only such a store is
        // rewritten.
        bool wellFormed = false;

        // The first record named `name` when its bytes lie inside the data
        // area; a record that points elsewhere is not found.
        std::optional<Record> find(const QString& name) const;
        bool hasName(const QString& name) const { return firstByName.contains(name); }
    };

    // The index every store object of the process reads through, so that a
    // store's table is read once however many threads or objects ask.
    static StoreIndex& shared();

    // The table of the store at `path`; null when there is no such file or
    // its header cannot be trusted (shorter than the header, end-table offset
    // before the data area or past the end of the file, an end table of more
    // records than the data area can hold). An empty file is a store without
    // entries.
    std::shared_ptr<const Table> table(const QString& path);

    // Drops what is kept of `path` (after this process rewrote it).
    void forget(const QString& path);

    // Helpers shared with the uncached reading of a store.
    static std::uint64_t readU64(const char* bytes);
    static void writeU64(char* bytes, std::uint64_t value);
    static Record decodeRecord(const char* bytes);
    static QByteArray encodeRecord(const Record& record);
    static bool recordIsSound(const Record& record, std::uint64_t endTableOffset);
    // The name bytes of a record field: UTF-8 up to the first NUL.
    static QString decodeName(const char* field);
    // The longest run of whole characters of `text` that fits in `maxBytes`
    // bytes of UTF-8.
    static QString cutToUtf8Bytes(const QString& text, int maxBytes);

    // Reads and checks the table straight from the file.
    static std::shared_ptr<Table> readTable(const QString& path);

private:
    struct FileStamp {
        std::int64_t size = -1;
        std::int64_t mtimeSec = 0;
        std::int64_t mtimeNsec = 0;
        std::int64_t ctimeSec = 0;
        std::int64_t ctimeNsec = 0;
        std::uint64_t inode = 0;
        std::uint64_t device = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static std::optional<FileStamp> stamp(const QString& path);

    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const Table> table;
    };
    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};
