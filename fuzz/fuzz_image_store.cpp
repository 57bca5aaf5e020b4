// The ".tsy" image store on outside bytes: its table is read, entries are
// looked up and decoded, and one entry is removed and one added. A store that
// is sound must keep every other entry's bytes through both; a damaged one
// must be left exactly as it was.
#include <QFile>
#include <QImage>

#include <cstdlib>
#include <map>

#include "fuzz/FuzzSupport.h"
#include "model/QKResourceFlyWeight.h"
#include "model/StoreIndex.h"

namespace {

// Frames: any type with a store would do.
constexpr std::int32_t kType = 3;

QString storePath() { return tessaly::fuzz::scratchPath() + QStringLiteral("/resources/frame.tsy"); }
QString picturePath() { return tessaly::fuzz::scratchPath() + QStringLiteral("/added.png"); }

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes of every entry found by name, except `skip`'s.
std::map<QString, QByteArray> entries(const StoreIndex::Table& table, const QByteArray& file, const QString& skip)
{
    std::map<QString, QByteArray> out;
    for (auto it = table.firstByName.cbegin(); it != table.firstByName.cend(); ++it) {
        if (it.key() == skip)
            continue;
        if (const auto record = table.find(it.key()))
            out[it.key()] = file.mid(qsizetype(record->location), qsizetype(record->size));
    }
    return out;
}

// Compares contents, not positions: an entry may move within the file as long as its name still
// leads to the same bytes. Aborting is how a broken promise becomes a crash that libFuzzer
// reports.
void keepsEntries(const std::map<QString, QByteArray>& before, const QString& path)
{
    const auto table = StoreIndex::readTable(path);
    if (!table)
        std::abort();
    const QByteArray file = fileBytes(path);
    for (const auto& [name, bytes] : before) {
        const auto record = table->find(name);
        if (!record || file.mid(qsizetype(record->location), qsizetype(record->size)) != bytes)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tessaly::fuzz::startApplication(argc, argv);
    // One small picture serves every run as the file to add. It is written after
    // startApplication(), since the scratch path does not exist before.
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    picture.save(picturePath(), "PNG");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = tessaly::fuzz::bytesOf(data, size);
    if (!tessaly::fuzz::writeFile(storePath(), input))
        return 0;
    QKResourceFlyWeight store;
    const auto table = StoreIndex::readTable(storePath());
    // Without a readable table there is nothing to compare, but the lookups still run so that the
    // store's own handling of such a file is exercised.
    if (!table) {
        (void)store.getFlyWeight_resourceType(QStringLiteral("frame_a"), kType);
        (void)store.getEndTabData(kType);
        return 0;
    }

    int looked = 0;
    for (const StoreIndex::Record& record : table->records) {
        // The counter is raised by this test, so it is 1 while the first record is handled. At
        // most eight records are looked up, and only the first two are also fetched as images,
        // which bounds the time spent on one input.
        if (looked++ == 8)
            break;
        (void)store.imageInfoInfile_identify(kType, record.name);
        if (looked <= 2)
            (void)store.getFlyWeight_resourceType(record.name, kType);
    }
    (void)store.getEndTabData(kType);
    (void)store.getFinalResourceID_withOriginID(kType, QStringLiteral("frame_a.png"));
    if (table->records.empty())
        return 0;

    // The input's size picks the entry, so the same input repeats the same removal: 100 bytes with
    // 3 records gives 100 % 3 = 1, the second record. The empty table has already returned, so the
    // divisor is not zero.
    const QString victim = table->records[size % table->records.size()].name;
    const bool removable = table->wellFormed && table->find(victim);
    // Taken before the removal, and from the input rather than the file, so the expected bytes
    // cannot change with the store.
    const std::map<QString, QByteArray> others = entries(*table, input, victim);
    store.removeFlyWeight_resourceType(victim, kType);
    if (!removable) {
        if (fileBytes(storePath()) != input)
            std::abort();
        return 0;
    }
    keepsEntries(others, storePath());

    // The result can be used unchecked here because keepsEntries() has just aborted if the table
    // could not be read.
    const auto afterRemoval = StoreIndex::readTable(storePath());
    if (!afterRemoval->wellFormed)
        std::abort();
    const std::map<QString, QByteArray> kept = entries(*afterRemoval, fileBytes(storePath()), QString());
    const QString added = store.addFlyWeightToSystem_resourceType(picturePath(), kType);
    if (added.isNull())
        std::abort();
    keepsEntries(kept, storePath());
    const auto record = StoreIndex::readTable(storePath())->find(added);
    // The new entry must hold the picture file byte for byte, not a re-encoded copy.
    if (!record || fileBytes(storePath()).mid(qsizetype(record->location), qsizetype(record->size)) != fileBytes(picturePath()))
        std::abort();
    return 0;
}
