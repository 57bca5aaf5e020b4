// Keyed archives as they arrive from the clipboard and from drops: a root
// array of N one-element arrays, read and written back. The floor is libplist
// parsing the same bytes and visiting every node; "x_floor" is our time over
// the floor's, which stays flat as N grows when both are linear.
#include <benchmark/benchmark.h>

#include <plist/plist.h>

#include <chrono>
#include <cstdlib>

#include "platform/KeyedArchive.h"

using namespace platform;

namespace {

const QStringList kClasses{u"NSArray"_qs, u"NSString"_qs};

ArchiveValue nestedArrays(int count)
{
    ArchiveArray outer;
    outer.reserve(count);
    for (int i = 0; i < count; ++i)
        outer.append(ArchiveValue::array({ArchiveValue::string(QString::number(i))}));
    return ArchiveValue::array(outer);
}

// Visits every node, so that the floor pays for reaching each element.
size_t walk(plist_t node)
{
    size_t n = 1;
    if (plist_get_node_type(node) == PLIST_ARRAY) {
        plist_array_iter iter = nullptr;
        plist_array_new_iter(node, &iter);
        for (plist_t item = nullptr;;) {
            plist_array_next_item(node, iter, &item);
            if (!item)
                break;
            n += walk(item);
        }
        free(iter);
    } else if (plist_get_node_type(node) == PLIST_DICT) {
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!item)
                break;
            free(key);
            n += walk(item);
        }
        free(iter);
    }
    return n;
}

template <class F>
double secondsPerRun(F&& f, int runs)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void readFloor(const QByteArray& bytes)
{
    plist_t root = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    benchmark::DoNotOptimize(walk(root));
    plist_free(root);
}

void BM_ArchiveRead(benchmark::State& state)
{
    const QByteArray bytes = KeyedArchiver::archivedDataWithRootObject(nestedArrays(int(state.range(0))));
    double ours = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(KeyedUnarchiver::unarchiveObjectWithData(bytes, kClasses));
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    const double floor = secondsPerRun([&] { readFloor(bytes); }, std::max(runs, 3));
    state.counters["bytes"] = double(bytes.size());
    state.counters["x_floor"] = ours / runs / floor;
}

void BM_ArchiveWrite(benchmark::State& state)
{
    const ArchiveValue value = nestedArrays(int(state.range(0)));
    const QByteArray bytes = KeyedArchiver::archivedDataWithRootObject(value);
    double ours = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(KeyedArchiver::archivedDataWithRootObject(value));
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    // libplist's own writer grows with the square of the objects, so the
    // yardstick for writing is its (linear) reading of the same bytes.
    const double floor = secondsPerRun([&] { readFloor(bytes); }, std::max(runs, 3));
    state.counters["x_floor"] = ours / runs / floor;
}

} // namespace

BENCHMARK(BM_ArchiveRead)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArchiveWrite)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
