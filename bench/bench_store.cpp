// Image store: lookup and fetch against the number of entries, and adding to a
// store of 1,000 entries. The "Scan" cases read and search the end table on
// every call, as a store without an index would.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

#include "model/QKResourceFlyWeight.h"
#include "model/StoreIndex.h"

namespace {

// The type passed to every lookup, fetch and add here. The store files written for it are named
// frame.tsy.
constexpr std::int32_t kFrame = 3;

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Encodes into memory through a QBuffer, so the same bytes can serve as store entries and as the
// file to be added. At 16 x 16 pixels, even 10,000 entries stay small.
QByteArray smallPng()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(qRgba(40, 90, 200, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// storeBytes and the benchmarks both take names from here, so a name asked for matches a stored
// entry exactly.
QString entryName(int i)
{
    return QStringLiteral("Frame_picture%1.png").arg(i);
}

// A store of `count` entries, each the same small PNG.
QByteArray storeBytes(int count)
{
    // The layout is a header, then each record followed by its PNG, then an end table repeating
    // all the records.
    const QByteArray png = smallPng();
    QByteArray data;
    QByteArray table;
    // The position in the finished file where the next record starts, counted from the start of
    // the header.
    std::uint64_t offset = StoreIndex::kHeaderSize;
    for (int i = 0; i < count; ++i) {
        // The data offset points past the entry's own record. With header size H, record size R
        // and PNG size P, entry 0 has its data at H + R and entry 1 at H + 2R + P.
        const QByteArray record = StoreIndex::encodeRecord(
            {entryName(i), offset + StoreIndex::kRecordSize, static_cast<std::uint64_t>(png.size())});
        data += record + png;
        table += record;
        offset += StoreIndex::kRecordSize + static_cast<std::uint64_t>(png.size());
    }
    QByteArray header = QKResourceFlyWeight::defaultFileHead();
    // After the loop, offset is H + count * (R + P), just where the end table begins. It can only
    // be filled in now. Calling data() detaches the copy, so a shared default header is not
    // changed.
    StoreIndex::writeU64(header.data() + StoreIndex::kEndTableOffsetField, offset);
    return header + data + table;
}

// Points the resources at a folder holding a frame store of `count` entries.
QString useStore(int count)
{
    const QString folder = workDir().path() + QStringLiteral("/resources-%1").arg(count);
    QDir().mkpath(folder);
    const QString path = folder + "/frame.tsy";
    // The folder name carries the count, so the lookup, scan and fetch cases share one file per
    // size, and repeated calls do not build it again.
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(storeBytes(count));
    }
    // Callers make their store object after this call, so the variable already names the right
    // folder.
    qputenv("TESSALY_RESOURCES", QFile::encodeName(folder));
    return path;
}

void BM_Lookup(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    useStore(count);
    QKResourceFlyWeight store;
    const QString name = entryName(count / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.imageInfoInfile_identify(kFrame, name));
}

// Asks for the same middle entry as BM_Lookup, but reads the whole table on each pass. The search
// then compares count / 2 + 1 names, which is 501 for 1,000 entries.
void BM_LookupScan(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QString path = useStore(count);
    const QString name = entryName(count / 2);
    for (auto _ : state) {
        const auto table = StoreIndex::readTable(path);
        std::optional<StoreIndex::Record> found;
        for (const StoreIndex::Record& r : table->records) {
            if (r.name == name) {
                found = r;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

// Uses the same name and type as BM_Lookup, so the two can be compared at equal counts.
void BM_Fetch(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    useStore(count);
    QKResourceFlyWeight store;
    const QString name = entryName(count / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getFlyWeight_resourceType(name, kFrame));
}

void BM_AddTo1000(benchmark::State& state)
{
    // A folder apart from those of useStore, so the added entries never reach the stores used for
    // lookups.
    const QString folder = workDir().path() + "/resources-add";
    QDir().mkpath(folder);
    const QString path = folder + "/frame.tsy";
    const QByteArray original = storeBytes(1000);
    const QString source = workDir().path() + "/new.png";
    {
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        file.write(smallPng());
    }
    qputenv("TESSALY_RESOURCES", QFile::encodeName(folder));
    QKResourceFlyWeight store;
    for (auto _ : state) {
        // Puts the 1,000-entry file back before each add, outside the timing. Otherwise the second
        // pass would add to 1,001 entries, the third to 1,002, and so on. The inner scope closes
        // the file, and so flushes it, before the store uses it.
        state.PauseTiming();
        {
            QFile file(path);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(original);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.addFlyWeightToSystem_resourceType(source, kFrame));
    }
}

} // namespace

// The sizes grow tenfold, so a cost proportional to the entry count shows up as tenfold times.
BENCHMARK(BM_Lookup)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_LookupScan)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Fetch)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_AddTo1000);

int main(int argc, char** argv)
{
    // No GUI application is needed, as QImage reads and writes PNGs without one. The resources
    // folder is set in each benchmark because it depends on the store used.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
