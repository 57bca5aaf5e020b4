// The ".tsy" store: layout, names, removal and damaged files.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "model/QKResourceFlyWeight.h"
#include "model/StoreIndex.h"
#include "platform/Log.h"
#include "tests/model/store/StoreFixture.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TestSupport.h"

using tessaly::test::readFile;
using tessaly::test::writeFile;

namespace {

// Type 3 has the prefix "Frame" and the store file frame.tsy, which is why the tests expect Frame_
// names in that file.
constexpr std::int32_t kFrame = 3;

} // namespace

// Adds one file name three times with different contents. After each addition the whole file must
// equal the one referenceStore builds, so the header, the record copies, the entry bytes and the
// table are all compared. The repeated names also show the numbering: the first keeps the plain
// name, the next two get " 1" and " 2".
TEST_F(StoreTest, ThreeAdditionsGrowTheStoreByTheLayout)
{
    QKResourceFlyWeight store;
    struct Step {
        QString file;
        int size;
        char fill;
        QString identify;
        qint64 length;
    };
    // Each entry adds its bytes plus 160, for one record copy in front of them and one record in
    // the table: 88 + 160 + 100 = 348, then 348 + 160 + 200 = 708, then 708 + 160 + 50 = 918.
    const std::vector<Step> steps = {
        {"abc.png", 100, 'a', "Frame_abc.png", 348},
        {"abc.png", 200, 'b', "Frame_abc.png 1", 708},
        {"abc.png", 50, 'c', "Frame_abc.png 2", 918},
    };
    std::vector<RawEntry> added;
    for (const Step& step : steps) {
        const QString source = makeBytesFile(step.file, step.size, step.fill);
        EXPECT_EQ(store.addFlyWeightToSystem_resourceType(source, kFrame), step.identify);
        added.push_back({step.identify.toUtf8(), QByteArray(step.size, step.fill)});
        const QByteArray file = readFile(storePath("frame.tsy"));
        EXPECT_EQ(file.size(), step.length);
        EXPECT_EQ(file, referenceStore(added)) << "after adding " << step.identify.toStdString();
    }
    const QVariantMap info = store.imageInfoInfile_identify(kFrame, "Frame_abc.png 1");
    // The header takes 88 bytes, the first entry 80 + 100 = 180, and the second entry's own record
    // copy 80, so its image bytes start at 348.
    EXPECT_EQ(info.value("imageLocation").toULongLong(), 88u + 180u + 80u);
    EXPECT_EQ(info.value("imageSize").toULongLong(), 200u);
    EXPECT_EQ(store.getEndTabData(kFrame).size(), 3 * 80);
}

// A file of zero bytes counts as a new store, not a damaged one. This differs from a file cut off
// inside its header, which DamagedStoresFindNothingAndAreNotWritten expects to be refused.
TEST_F(StoreTest, EmptyStoreFileGetsItsHeaderOnFirstAddition)
{
    ASSERT_TRUE(writeFile(storePath("frame.tsy"), QByteArray()));
    QKResourceFlyWeight store;
    EXPECT_EQ(store.addFlyWeightToSystem_resourceType(makeBytesFile("x.png", 10, 'x'), kFrame), "Frame_x.png");
    EXPECT_EQ(readFile(storePath("frame.tsy")), referenceStore({{"Frame_x.png", QByteArray(10, 'x')}}));
}

// Removes the middle, the last and the first of three entries in turn. The middle case has an
// entry that stays in place and one that moves, the last case moves nothing, and the first case
// moves both of the others.
TEST_F(StoreTest, RemovingMovesLaterEntriesAndLowersTheirLocations)
{
    struct Case {
        const char* removed;
        std::vector<const char*> left;
    };
    for (const Case& c : {Case{"Frame_b.png", {"Frame_a.png", "Frame_c.png"}},
                          Case{"Frame_c.png", {"Frame_a.png", "Frame_b.png"}},
                          Case{"Frame_a.png", {"Frame_b.png", "Frame_c.png"}}}) {
        SCOPED_TRACE(c.removed);
        // The cases share one resources folder, so each must drop the store the previous case left
        // behind; otherwise the additions would get numbered names.
        QFile::remove(storePath("frame.tsy"));
        QKResourceFlyWeight store;
        // Real pictures are needed here because the remaining entries are decoded at the end.
        // Their differing sizes and colours make a mix-up visible.
        const QString a = makeImageFile("a.png", 3, 4, qRgb(255, 0, 0));
        const QString b = makeImageFile("b.png", 5, 6, qRgb(0, 255, 0));
        const QString cc = makeImageFile("c.png", 7, 8, qRgb(0, 0, 255));
        const QByteArray bytesA = readFile(a), bytesB = readFile(b), bytesC = readFile(cc);
        ASSERT_FALSE(store.addFlyWeightToSystem_resourceType(a, kFrame).isEmpty());
        ASSERT_FALSE(store.addFlyWeightToSystem_resourceType(b, kFrame).isEmpty());
        ASSERT_FALSE(store.addFlyWeightToSystem_resourceType(cc, kFrame).isEmpty());
        // Taken before the removal, since the expected locations are worked out from the old ones.
        const std::vector<RawRecord> before = rawRecords(readFile(storePath("frame.tsy")));

        store.removeFlyWeight_resourceType(c.removed, kFrame);

        const QByteArray file = readFile(storePath("frame.tsy"));
        const std::vector<RawRecord> after = rawRecords(file);
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after[0].name, QByteArray(c.left[0]));
        EXPECT_EQ(after[1].name, QByteArray(c.left[1]));
        // Records before the removed one keep their bytes; later ones point
        // lower by the removed entry (its image plus its record copy).
        int removedIndex = 0;
        // There is no end check: the loop relies on c.removed being one of the three names just
        // added.
        while (before[static_cast<size_t>(removedIndex)].name != QByteArray(c.removed))
            ++removedIndex;
        const std::uint64_t removedBytes = before[static_cast<size_t>(removedIndex)].size + 80;
        for (size_t i = 0; i < after.size(); ++i) {
            // Maps a remaining record to its old index by skipping the removed one. With
            // Frame_b.png removed, removedIndex is 1, so after[0] is compared with before[0]
            // unchanged, and after[1] with before[2] lowered by the size of b plus 80.
            const RawRecord& old = before[i < static_cast<size_t>(removedIndex) ? i : i + 1];
            const std::uint64_t lowered = i < static_cast<size_t>(removedIndex) ? 0 : removedBytes;
            EXPECT_EQ(after[i].location, old.location - lowered);
            EXPECT_EQ(after[i].size, old.size);
        }
        // The header must point at the new table, which is the last two records of the file.
        EXPECT_EQ(readU64At(file, 80), static_cast<std::uint64_t>(file.size()) - 2 * 80);
        // Each remaining entry accounts for its bytes plus 160, for the record copy and the table
        // record. A larger file would mean that the removed bytes were not cut off.
        EXPECT_EQ(static_cast<std::uint64_t>(file.size()), 88 + 2 * 160 + after[0].size + after[1].size);
        EXPECT_TRUE(store.imageInfoInfile_identify(kFrame, c.removed).isEmpty());

        // What is left still decodes to the original pictures and bytes.
        const std::map<QByteArray, QByteArray> originals = {
            {"Frame_a.png", bytesA}, {"Frame_b.png", bytesB}, {"Frame_c.png", bytesC}};
        for (const RawRecord& r : after) {
            EXPECT_EQ(file.mid(static_cast<qsizetype>(r.location), static_cast<qsizetype>(r.size)), originals.at(r.name));
            // mid(6) strips "Frame_" to get back the name of the source file.
            EXPECT_EQ(store.getFlyWeight_resourceType(QString::fromUtf8(r.name), kFrame),
                      QImage(QString(sourceDir() + "/" + QString::fromUtf8(r.name).mid(6))));
        }
    }
}

TEST_F(StoreTest, RemovingFromATableOutOfFileOrderLowersOnlyTheEntriesAfterIt)
{
    // The end table lists the later entry first; removing either one must
    // leave the other pointing at its own picture.
    const QString a = makeImageFile("pattern_a.png", 3, 4, qRgb(255, 0, 0));
    const QString b = makeImageFile("pattern_b.png", 5, 6, qRgb(0, 0, 255));
    // In the data area a comes before b; only the table is reordered below.
    const QByteArray inOrder = referenceStore({{"Frame_a.png", readFile(a)}, {"Frame_b.png", readFile(b)}});
    const qsizetype table = static_cast<qsizetype>(readU64At(inOrder, 80));
    // Everything up to the table is kept and the two 80-byte records after it are exchanged, so b
    // is listed first although its bytes lie second.
    const QByteArray swapped = inOrder.left(table) + inOrder.mid(table + 80, 80) + inOrder.mid(table, 80);
    for (const char* removed : {"Frame_b.png", "Frame_a.png"}) {
        SCOPED_TRACE(removed);
        ASSERT_TRUE(writeFile(storePath("frame.tsy"), swapped));
        QKResourceFlyWeight store;
        store.removeFlyWeight_resourceType(removed, kFrame);
        const QString kept = QString(removed) == "Frame_b.png" ? "Frame_a.png" : "Frame_b.png";
        const QByteArray file = readFile(storePath("frame.tsy"));
        const std::vector<RawRecord> after = rawRecords(file);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0].name, kept.toUtf8());
        // Either way the remaining entry ends up first in the data area. Removing b leaves a at
        // 168, where it already was, while removing a moves b down to 168. Lowering by table
        // position instead of by location would wrongly shift a when b is removed.
        EXPECT_EQ(after[0].location, 88u + 80u);
        EXPECT_EQ(store.getFlyWeight_resourceType(kept, kFrame), QImage(kept == "Frame_a.png" ? a : b));
    }
}

// Compares the complete file, so a removal that finds no match may not alter the table or the
// header either.
TEST_F(StoreTest, RemovingAnUnknownIdentifyLeavesTheStoreAlone)
{
    QKResourceFlyWeight store;
    store.addFlyWeightToSystem_resourceType(makeBytesFile("a.png", 30, 'a'), kFrame);
    const QByteArray before = readFile(storePath("frame.tsy"));
    store.removeFlyWeight_resourceType("Frame_zzz.png", kFrame);
    EXPECT_EQ(readFile(storePath("frame.tsy")), before);
}

// An identify holds at most 63 bytes of UTF-8, which leaves at least one zero byte in the 64-byte
// name field. The limit counts bytes, not characters, and the cut may take the extension with it.
TEST_F(StoreTest, LongNamesAreCutOnCharacterBoundaries)
{
    // "Frame_" is 6 bytes; two-byte and four-byte characters put the 63rd
    // byte inside a character, so the cut falls before it.
    struct Case {
        QString fileBase;
        QString identify;
    };
    const QString e = QString::fromUtf8("\xc3\xa9");         // 2 bytes
    const QString g = QString::fromUtf8("\xf0\x9f\x98\x80"); // 4 bytes, a surrogate pair
    // In the first row 28 characters make 6 + 56 = 62 bytes and one more would make 64. In the
    // second, 6 + 1 + 56 = 63 fits exactly. In the third, 6 + 2 + 52 = 60 and the next character
    // would end at 64. The last row fills all 63 bytes before ".png", so the extension is lost.
    const std::vector<Case> cases = {
        {e.repeated(40), "Frame_" + e.repeated(28)},                 // 62 bytes
        {"a" + g.repeated(20), "Frame_a" + g.repeated(14)},           // 63 bytes
        {"ab" + g.repeated(20), "Frame_ab" + g.repeated(13)},         // 60 bytes
        {QString("x").repeated(57), "Frame_" + QString("x").repeated(57)}, // exactly 63
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identify.toStdString());
        QFile::remove(storePath("frame.tsy"));
        QKResourceFlyWeight store;
        const QString source = makeImageFile(c.fileBase + ".png", 2, 2, qRgb(9, 9, 9));
        const QString identify = store.addFlyWeightToSystem_resourceType(source, kFrame);
        EXPECT_EQ(identify, c.identify);
        EXPECT_LE(identify.toUtf8().size(), 63);
        // The returned identify and the stored name must be the same bytes, or the caller could
        // not find the entry again.
        EXPECT_EQ(rawRecords(readFile(storePath("frame.tsy"))).at(0).name, identify.toUtf8());
        EXPECT_FALSE(store.getFlyWeight_resourceType(identify, kFrame).isNull());
        store.removeFlyWeight_resourceType(identify, kFrame);
        // Only the header remains, which shows that removal matched the shortened name.
        EXPECT_EQ(readFile(storePath("frame.tsy")).size(), 88);
    }
}

// Checks how numbers are chosen: the lowest free one is taken, not the count of entries or the
// highest number plus one.
TEST_F(StoreTest, UniqueNamesStayUniqueAfterRemovalsAndCuts)
{
    QKResourceFlyWeight store;
    const QString x = makeBytesFile("x.png", 5, 'x');
    QStringList given;
    for (int i = 0; i < 3; ++i)
        given << store.addFlyWeightToSystem_resourceType(x, kFrame);
    EXPECT_EQ(given, QStringList({"Frame_x.png", "Frame_x.png 1", "Frame_x.png 2"}));
    store.removeFlyWeight_resourceType("Frame_x.png 1", kFrame);
    // Removing " 1" left a gap, which is filled first. The next addition then finds the plain
    // name, 1 and 2 in use and gets 3.
    EXPECT_EQ(store.addFlyWeightToSystem_resourceType(x, kFrame), "Frame_x.png 1");
    EXPECT_EQ(store.addFlyWeightToSystem_resourceType(x, kFrame), "Frame_x.png 3");

    // Two names that agree in their first 63 bytes: the number is kept whole
    // and the base is cut to make room for it.
    const QString longBase = QString("L").repeated(70);
    // The digits 1 and 2 come after 70 letters, beyond the 57 that fit behind "Frame_", so both
    // names shorten to the same text.
    const QString l1 = store.addFlyWeightToSystem_resourceType(makeBytesFile(longBase + "1.png", 4, 'p'), kFrame);
    const QString l2 = store.addFlyWeightToSystem_resourceType(makeBytesFile(longBase + "2.png", 4, 'q'), kFrame);
    EXPECT_EQ(l1, "Frame_" + QString("L").repeated(57));
    // 6 + 55 + 2 = 63 bytes: two letters give way to the space and the digit.
    EXPECT_EQ(l2, "Frame_" + QString("L").repeated(55) + " 1");

    const std::vector<RawRecord> records = rawRecords(readFile(storePath("frame.tsy")));
    QSet<QByteArray> names;
    for (const RawRecord& r : records)
        names.insert(r.name);
    // Three additions, one removal and four more additions leave six records. The set has the same
    // size only if no name occurs twice.
    EXPECT_EQ(records.size(), 6u);
    EXPECT_EQ(names.size(), 6);
}

// Runs lookups, a fetch, two removals and an addition against stores with one defect each. Lookups
// may still answer for a record that passes its own checks, but a defect anywhere makes the store
// refuse changes, so the bytes on disk must stay the same.
TEST_F(StoreTest, DamagedStoresFindNothingAndAreNotWritten)
{
    // In this file a has its 40 bytes at 168, b has its 60 bytes at 288, the table starts at 348
    // and the file ends at 508. The cases below alter these values.
    const QByteArray good = referenceStore({{"Frame_a.png", QByteArray(40, 'a')}, {"Frame_b.png", QByteArray(60, 'b')}});
    // Takes the array by value, so each call changes a copy and good stays intact for the next
    // case. The number is written little-endian.
    auto withU64 = [](QByteArray file, qsizetype at, std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            file[at + i] = static_cast<char>(value & 0xff);
            value >>= 8;
        }
        return file;
    };
    const qsizetype table = static_cast<qsizetype>(readU64At(good, 80));
    // The second table record; its location field is at +64 and its size field at +72.
    const qsizetype recordB = table + 80;
    struct Case {
        const char* what;
        QByteArray file;
        bool findsA;
        bool findsB;
    };
    // A bad header or table offset hides both entries, while a bad record for b hides only b. In
    // the wrapping case, 288 plus the size comes to 187 in 64 bits, which looks like an end inside
    // the data area unless the check subtracts. In the last case the table holds (668 - 348) / 80
    // = 4 records, but the data area has room for (348 - 88) / 80 = 3.
    const std::vector<Case> cases = {
        {"truncated header", good.left(50), false, false},
        {"end table past the end", withU64(good, 80, static_cast<std::uint64_t>(good.size()) + 1), false, false},
        {"end table inside the header", withU64(good, 80, 40), false, false},
        {"huge end-table offset", withU64(good, 80, ~std::uint64_t(0)), false, false},
        {"record beyond the data area", withU64(withU64(good, recordB + 64, 400), recordB + 72, 999999), true, false},
        {"record inside the header", withU64(good, recordB + 64, 20), true, false},
        {"size that wraps around", withU64(good, recordB + 72, ~std::uint64_t(0) - 100), true, false},
        {"half a record at the end", good + QByteArray(30, 'z'), true, true},
        {"records that overlap", withU64(good, recordB + 64, 88 + 80), true, true},
        // Two entries of 40 and 60 bytes leave room for at most three records.
        {"more records than the data area holds", good + QByteArray(2 * 80, '\0'), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(storePath("frame.tsy"), c.file));
        QKResourceFlyWeight store;
        EXPECT_EQ(store.imageInfoInfile_identify(kFrame, "Frame_a.png").isEmpty(), !c.findsA);
        EXPECT_EQ(store.imageInfoInfile_identify(kFrame, "Frame_b.png").isEmpty(), !c.findsB);
        // Null in every case: either b is not found, or its bytes are a run of the letter b, which
        // is no picture.
        EXPECT_EQ(store.getFlyWeight_resourceType("Frame_b.png", kFrame).isNull(), true);
        // A damaged store is read where it can be, but never written.
        platform::LogCapture log;
        store.removeFlyWeight_resourceType("Frame_b.png", kFrame);
        store.removeFlyWeight_resourceType("Frame_a.png", kFrame);
        // The empty identify is how a caller learns that nothing was added.
        EXPECT_TRUE(store.addFlyWeightToSystem_resourceType(makeBytesFile("n.png", 8, 'n'), kFrame).isEmpty());
        EXPECT_TRUE(log.containsPart("damaged"));
        EXPECT_EQ(readFile(storePath("frame.tsy")), c.file);
        for (const char* name : {"Frame_a.png", "Frame_b.png"}) {
            // Checks the store's answers against the separate scan, using the bytes from before
            // the attempted changes.
            const std::optional<RawRecord> expected = linearFind(c.file, name);
            const QVariantMap info = store.imageInfoInfile_identify(kFrame, name);
            EXPECT_EQ(info.isEmpty(), !expected.has_value()) << name;
        }
    }
}

// A store whose end table would span a large, mostly empty file: every
// thread that asks for a picture (as the thumbnail jobs do, each through a
// store object of its own) finds nothing, and none of them reads the table.
TEST_F(StoreTest, EndTableSpanningAHugeFileIsNotRead)
{
    // The default header puts the table at byte 88, directly behind itself. The data area then has
    // room for no entry, while the zeros up to 64 MiB would count as 838,859 records.
    constexpr qint64 kFileBytes = 64 * 1024 * 1024;
    {
        QFile sparse(storePath("frame.tsy"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_EQ(sparse.write(QKResourceFlyWeight::defaultFileHead()), 88);
        ASSERT_TRUE(sparse.resize(kFileBytes)); // a hole: no disk, all zeros
    }
    // Must exist before the threads start, because it measures the rise from this point.
    const tessaly::test::PeakMemory peak;
    std::vector<std::thread> jobs;
    // Starting at -1 tells a job that never stored a result from one that found nothing (0) or
    // something (1). Each thread writes only its own element and the vector keeps its size, so no
    // lock is needed.
    std::vector<int> found(5, -1);
    for (size_t i = 0; i < found.size(); ++i)
        jobs.emplace_back([&found, i] {
            // Created inside the thread, so that no job can benefit from a table check made
            // through another job's object.
            QKResourceFlyWeight store;
            found[i] = store.getFlyWeight_resourceType(QStringLiteral("Frame_a.png"), kFrame).isNull() ? 0 : 1;
        });
    for (std::thread& job : jobs)
        job.join();
    EXPECT_EQ(found, std::vector<int>(5, 0));
    QKResourceFlyWeight store;
    EXPECT_TRUE(store.systemRecordNames(kFrame).isEmpty());
    EXPECT_TRUE(store.addFlyWeightToSystem_resourceType(makeBytesFile("n.png", 8, 'n'), kFrame).isEmpty());
    // The refused addition must not have appended to the file or shortened it.
    EXPECT_EQ(QFileInfo(storePath("frame.tsy")).size(), kFileBytes);
    // Reading the table once would take more than the whole file.
    EXPECT_LT(peak.risenMB(), 24) << "MB";
}

// Store objects of their own on several threads (the thumbnail jobs) read a
// store's table once between them and keep one copy of it.
TEST_F(StoreTest, StoreObjectsShareOneReadingOfTheTable)
{
    // The data area is exactly as long as this many 80-byte record copies with no image bytes.
    // This is the fullest table its size allows, so the record count still passes the bound.
    constexpr int kRecords = 200000;
    const std::uint64_t tableOffset = 88 + std::uint64_t(kRecords) * 80;
    {
        QFile file(storePath("frame.tsy"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray header = QKResourceFlyWeight::defaultFileHead();
        // Replaces the default offset of 88; without this the table would be taken to start right
        // behind the header.
        StoreIndex::writeU64(header.data() + 80, tableOffset);
        ASSERT_EQ(file.write(header), 88);
        ASSERT_TRUE(file.resize(qint64(tableOffset))); // the entries' bytes: a hole
        // Resizing leaves the write position behind the header, so without the seek the table
        // would land in the hole.
        ASSERT_TRUE(file.seek(qint64(tableOffset)));
        QByteArray table;
        table.reserve(kRecords * 80);
        // Entry i starts at 88 + i * 80 and its bytes follow its record copy, hence 168 + i * 80.
        // Size 0 keeps the data area down to the copies alone.
        for (int i = 0; i < kRecords; ++i)
            table += StoreIndex::encodeRecord({QStringLiteral("Frame_%1.png").arg(i), 168 + std::uint64_t(i) * 80, 0});
        ASSERT_EQ(file.write(table), table.size());
    }
    // What one reading of the table takes, then what four more store objects
    // on threads of their own add to it: measured against each other in the
    // same process, so that the allocator's own overhead (a sanitizer's
    // included) counts on both sides.
    std::vector<std::unique_ptr<QKResourceFlyWeight>> stores(5);
    double oneReading = 0;
    {
        const tessaly::test::PeakMemory peak;
        // The vector keeps this object alive after the block ends, so the first reader still
        // exists when the other four ask for the same table.
        stores[0] = std::make_unique<QKResourceFlyWeight>();
        stores[0]->imageInfoInfile_identify(kFrame, QStringLiteral("Frame_0.png"));
        oneReading = peak.risenMB();
    }
    // Begins after the first reading, so it counts only what the four further objects add.
    const tessaly::test::PeakMemory peak;
    std::vector<std::thread> jobs;
    // Starts at 1 because stores[0] is already filled. Each thread fills its own element by
    // reference, which holds because the vector is not resized.
    for (size_t i = 1; i < stores.size(); ++i)
        jobs.emplace_back([&store = stores[i]] {
            store = std::make_unique<QKResourceFlyWeight>();
            store->imageInfoInfile_identify(kFrame, QStringLiteral("Frame_0.png"));
        });
    for (std::thread& job : jobs)
        job.join();
    // Asks for the last record, so each object must reach the whole table and not just its
    // beginning.
    for (auto& store : stores)
        EXPECT_EQ(store->imageInfoInfile_identify(kFrame, QStringLiteral("Frame_199999.png")).value("imageLocation").toULongLong(),
                  168u + 199999u * 80u);
    // One table of 200,000 names takes some 15 MB; a copy per object would
    // take that again for each of the four.
    EXPECT_GT(oneReading, 5) << "MB: the table was not read at all";
    EXPECT_LT(peak.risenMB(), oneReading / 2) << "MB, against " << oneReading << " MB for one reading";
}

// Compares every answer with linearFind, first for one file and then for another of equal length
// put in its place. One store object serves both rounds, so whatever it kept from the first file
// is put to the test in the second.
TEST_F(StoreTest, IndexedLookupMatchesALinearScanAndFollowsChangesOnDisk)
{
    QKResourceFlyWeight store;
    std::vector<RawEntry> entries;
    // Names repeat after 30, so Frame_n0 to Frame_n9 occur twice with different sizes. Frame_n0
    // has 1 byte as entry 0 and 31 bytes as entry 30, and the lookup must return the first.
    for (int i = 0; i < 40; ++i)
        entries.push_back({QByteArray("Frame_n") + QByteArray::number(i % 30), QByteArray(i + 1, char('a' + i % 26))});
    QByteArray file = referenceStore(entries);
    ASSERT_TRUE(writeFile(storePath("frame.tsy"), file));
    auto agree = [&](const QByteArray& onDisk) {
        // Goes past the 30 names in the file, so that 30 to 44 test names that are absent.
        for (int i = 0; i < 45; ++i) {
            const QString name = QString("Frame_n%1").arg(i);
            const std::optional<RawRecord> expected = linearFind(onDisk, name);
            const QVariantMap info = store.imageInfoInfile_identify(kFrame, name);
            // A failed ASSERT leaves only this lambda; the test itself goes on.
            ASSERT_EQ(info.isEmpty(), !expected.has_value()) << name.toStdString();
            if (expected) {
                EXPECT_EQ(info.value("imageLocation").toULongLong(), expected->location);
                EXPECT_EQ(info.value("imageSize").toULongLong(), expected->size);
            }
        }
    };
    agree(file);
    // Another writer replaces the file with one of the same length whose
    // names differ: the kept index must not answer for the old file.
    std::vector<RawEntry> renamed = entries;
    for (RawEntry& e : renamed)
        e.name.replace("Frame_n", "Frame_m");
    // One old name is kept, so the second round has a hit as well as misses. The other Frame_n
    // names would be found only through an index of the old file.
    renamed[3].name = "Frame_n3";
    const QByteArray other = referenceStore(renamed);
    ASSERT_EQ(other.size(), file.size());
    ASSERT_TRUE(writeFile(storePath("frame.tsy"), other));
    agree(other);
}

// The same inode, the same length and the modification time put back (as
// "touch -r" does): only the change time tells the new bytes from the old.
TEST_F(StoreTest, RewrittenInPlaceWithItsTimePutBackIsReadAgain)
{
    QKResourceFlyWeight store;
    // The names and contents have equal lengths, so the file size cannot give the change away.
    const QByteArray first = referenceStore({{"Frame_old", QByteArray(16, 'a')}});
    const QByteArray second = referenceStore({{"Frame_new", QByteArray(16, 'b')}});
    ASSERT_EQ(first.size(), second.size());
    const QString path = storePath("frame.tsy");
    ASSERT_TRUE(writeFile(path, first));
    // This lookup makes the store read the first table; without it there would be nothing outdated
    // to hold on to.
    ASSERT_FALSE(store.imageInfoInfile_identify(kFrame, "Frame_old").isEmpty());

    QFile file(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    // ReadWrite does not truncate or replace the file, so the write below goes over the old bytes
    // from the start and the inode stays the same.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(second), second.size());
    // Closing flushes the new bytes. If they were written out after the time was put back, they
    // would set the modification time again.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    // Confirms that the time really went back. If it had not, the lookups below could succeed by
    // noticing the modification time alone.
    ASSERT_EQ(QFileInfo(path).lastModified(), modified);

    EXPECT_TRUE(store.imageInfoInfile_identify(kFrame, "Frame_old").isEmpty());
    EXPECT_FALSE(store.imageInfoInfile_identify(kFrame, "Frame_new").isEmpty());
}

// The fresh resources folder has no frame.tsy, so reads must come back empty. Type 9 has no store
// file name, so adding to it returns an empty identify and its user path is empty too.
TEST_F(StoreTest, StoreWithoutFileOrTypeFindsNothing)
{
    QKResourceFlyWeight store;
    EXPECT_TRUE(store.getSystemResourcePathFileInBundle(kFrame).isEmpty());
    EXPECT_TRUE(store.imageInfoInfile_identify(kFrame, "Frame_a.png").isEmpty());
    EXPECT_TRUE(store.getFlyWeight_resourceType("Frame_a.png", kFrame).isNull());
    EXPECT_TRUE(store.addFlyWeightToSystem_resourceType(makeBytesFile("a.png", 3, 'a'), 9).isEmpty());
    EXPECT_TRUE(store.getUserResourcePath(9).isEmpty());
}

// A source that cannot be read must be noticed before either destination changes: the store keeps
// its bytes and no partial user copy appears.
TEST_F(StoreTest, UnreadableSourceGivesNoIdentifyAndChangesNothing)
{
    QKResourceFlyWeight store;
    store.addFlyWeightToSystem_resourceType(makeBytesFile("a.png", 3, 'a'), kFrame);
    const QByteArray before = readFile(storePath("frame.tsy"));
    EXPECT_TRUE(store.addFlyWeightToSystem_resourceType(sourceDir() + "/missing.png", kFrame).isEmpty());
    EXPECT_TRUE(store.addFlyWeightToUser_resourceType(sourceDir() + "/missing.png", kFrame).isEmpty());
    EXPECT_EQ(readFile(storePath("frame.tsy")), before);
    // Holds whether or not the folder was created, since listing a missing folder also gives an
    // empty list.
    EXPECT_TRUE(QDir(userFolder("frame")).entryList(QDir::Files).isEmpty());
}

TEST_F(StoreTest, UnwritableResourcesFailCleanly)
{
    // The resources folder is a file, so nothing can be created in it.
    const QString blocked = sourceDir() + "/not-a-folder";
    ASSERT_TRUE(writeFile(blocked, "x"));
    // Set before the store object is made. TearDown puts back the value saved in SetUp, so this
    // override needs no undo here.
    qputenv("TESSALY_RESOURCES", QFile::encodeName(blocked));
    QKResourceFlyWeight store;
    platform::LogCapture log;
    EXPECT_TRUE(store.addFlyWeightToSystem_resourceType(makeBytesFile("a.png", 3, 'a'), kFrame).isEmpty());
    EXPECT_TRUE(log.containsPart("Cannot write image store"));
    // The file standing in for the folder must not be overwritten by the attempt to create a
    // store.
    EXPECT_EQ(readFile(blocked), QByteArray("x"));
}

TEST_F(StoreTest, NamesAndFoldersOfTheTypes)
{
    QKResourceFlyWeight store;
    struct Case {
        std::int32_t type;
        const char* prefix;
        const char* storeFile;
        const char* folder;
    };
    // Prefix, store file and folder are listed separately because one cannot be derived from
    // another by a single rule: type 0 pairs "Matter" with "sMatter", and type 1 differs in its
    // first letter's case.
    const std::vector<Case> cases = {
        {0, "Matter", "sMatter.tsy", "sMatter"},
        {1, "Background", "background.tsy", "background"},
        {2, "pattern", "pattern.tsy", "pattern"},
        {3, "Frame", "frame.tsy", "frame"},
        {4, "FillPix", "fillPix.tsy", "fillPix"},
        {5, "templateThumbnail", "templateThumbnail.tsy", "templateThumbnail"},
        {6, "clipArt", "clipArt.tsy", "clipArt"},
        {7, "textThumbnail", "textThumbnail.tsy", "textThumbnail"},
        {8, "themesLayoutThumbnail", "themesLayoutThumbnail.tsy", "themesLayoutThumbnail"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store.getResourcePrefix(c.type), c.prefix);
        EXPECT_EQ(store.getSystemResourcePathFilename(c.type), c.storeFile);
        EXPECT_EQ(store.getUserResourcePath(c.type), userFolder(c.folder));
    }
    // Types 9 and 10 give an empty prefix that is not null, while the types in the next loop give
    // a null one. Both properties are tested because QString's == treats null and empty as equal.
    for (std::int32_t type : {9, 10}) {
        EXPECT_FALSE(store.getResourcePrefix(type).isNull());
        EXPECT_TRUE(store.getResourcePrefix(type).isEmpty());
        EXPECT_TRUE(store.getSystemResourcePathFilename(type).isEmpty());
    }
    for (std::int32_t type : {11, 12, -1})
        EXPECT_TRUE(store.getResourcePrefix(type).isNull());
    // With no entries the reference is just the header, with its table offset at 88, the end of
    // the file.
    EXPECT_EQ(QKResourceFlyWeight::defaultFileHead(), referenceStore({}));
}
