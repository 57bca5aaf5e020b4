// Loading a large photo library's album database, beside the time libxml2
// itself needs to parse the same file (xmllint --noout), which is the floor.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "iphotoreader/CRZIphotoReader.h"

namespace {

// 50000 photos over 200 albums gives 250 per album. That 250 is also written out as a literal in
// the PhotoCount text and as the roll divisor in writeDatabase, so a change here has to be carried
// there.
constexpr int kPhotos = 50000;
constexpr int kAlbums = 200;

// The temporary folder, the database inside it and the database's size; the size feeds the
// throughput figures.
struct Library {
    std::string root;
    std::string database;
    long long bytes = 0;
};

// Writes the whole property list as text and aborts the process if the file can't be created,
// since no benchmark here can run without it.
void writeDatabase(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        std::abort();
    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n<dict>\n"
               "\t<key>Application Version</key>\n\t<string>9.6.1 (9.6.1)</string>\n"
               "\t<key>Archive Path</key>\n\t<string>/Users/ann/Pictures/iPhoto Library</string>\n"
               "\t<key>Master Image List</key>\n\t<dict>\n",
               f);
    for (int i = 0; i < kPhotos; ++i) {
        // Rolls are runs of 250 consecutive photos, numbered 0 to 199; the roll also picks the
        // month folder. Photo 7300 is in roll 29, so month 29 % 12 + 1 = 6 and day 7300 % 28 + 1 =
        // 21, giving 2011/06/21/IMG_07300.JPG.
        const int roll = i / 250;
        // The arguments follow the order of the format's fields. The GUID product is unsigned and
        // wraps at 32 bits; its multiplier is odd, so different photos still get different values.
        std::fprintf(f,
                     "\t\t<key>%d</key>\n\t\t<dict>\n"
                     "\t\t\t<key>MediaType</key>\n\t\t\t<string>Image</string>\n"
                     "\t\t\t<key>Caption</key>\n\t\t\t<string>IMG_%05d</string>\n"
                     "\t\t\t<key>Comment</key>\n\t\t\t<string></string>\n"
                     "\t\t\t<key>GUID</key>\n\t\t\t<string>%08X-1C2D-4E5F-8A9B-%012d</string>\n"
                     "\t\t\t<key>Roll</key>\n\t\t\t<integer>%d</integer>\n"
                     "\t\t\t<key>Rating</key>\n\t\t\t<integer>%d</integer>\n"
                     "\t\t\t<key>ImagePath</key>\n"
                     "\t\t\t<string>/Users/ann/Pictures/iPhoto Library/Masters/2011/%02d/%02d/IMG_%05d.JPG</string>\n"
                     "\t\t\t<key>ThumbPath</key>\n"
                     "\t\t\t<string>/Users/ann/Pictures/iPhoto Library/Thumbnails/2011/%02d/%02d/IMG_%05d.jpg</string>\n"
                     "\t\t\t<key>DateAsTimerInterval</key>\n\t\t\t<real>%d.000000</real>\n"
                     "\t\t\t<key>ModDateAsTimerInterval</key>\n\t\t\t<real>%d.000000</real>\n"
                     "\t\t\t<key>MetaModDateAsTimerInterval</key>\n\t\t\t<real>%d.500000</real>\n"
                     "\t\t</dict>\n",
                     i, i, i * 2654435761u, i, roll, i % 6, roll % 12 + 1, i % 28 + 1, i, roll % 12 + 1,
                     i % 28 + 1, i, 300000000 + i * 60, 300000000 + i * 61, 300000000 + i * 62);
    }
    std::fputs("\t</dict>\n\t<key>List of Albums</key>\n\t<array>\n", f);
    // Album a lists photos a, a + 200, a + 400 and so on: album 3 runs 3, 203, up to 49803. With
    // these constants the largest key is 199 + 249 * 200 = 49999, so each photo lands in exactly
    // one album and the modulo never wraps.
    const int perAlbum = kPhotos / kAlbums;
    for (int a = 0; a < kAlbums; ++a) {
        std::fprintf(f,
                     "\t\t<dict>\n"
                     "\t\t\t<key>AlbumId</key>\n\t\t\t<integer>%d</integer>\n"
                     "\t\t\t<key>AlbumName</key>\n\t\t\t<string>Album %d</string>\n"
                     "\t\t\t<key>Album Type</key>\n\t\t\t<string>%s</string>\n"
                     "\t\t\t<key>GUID</key>\n\t\t\t<string>%08X</string>\n"
                     "\t\t\t<key>KeyList</key>\n\t\t\t<array>\n",
                     a, a, a % 10 == 9 ? "Event" : "Regular", a * 2654435761u);
        // Albums draw their photos from the whole library, so lookups are not
        // in master-list order.
        for (int k = 0; k < perAlbum; ++k)
            std::fprintf(f, "\t\t\t\t<string>%d</string>\n", (a + k * kAlbums) % kPhotos);
        std::fputs("\t\t\t</array>\n\t\t\t<key>PhotoCount</key>\n\t\t\t<integer>250</integer>\n\t\t</dict>\n", f);
    }
    std::fputs("\t</array>\n</dict>\n</plist>\n", f);
    std::fclose(f);
}

const Library& library()
{
    // Never destroyed: the exit hook below still needs it.
    static const Library& lib = *[] {
        auto* made = new Library;
        Library& l = *made;
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/bench-iphotoreader-XXXXXX";
        if (!mkdtemp(tmpl))
            std::abort();
        l.root = tmpl;
        l.database = l.root + "/AlbumData.xml";
        writeDatabase(l.database);
        // Opened at its end, so the read position is the file size. writeDatabase has closed the
        // file by now, so everything is flushed and counted.
        std::ifstream in(l.database, std::ios::binary | std::ios::ate);
        l.bytes = static_cast<long long>(in.tellg());
        // The reader finds the library through the photo application's
        // preference, in a configuration folder of our own.
        setenv("XDG_CONFIG_HOME", l.root.c_str(), 1);
        // The stream is a temporary: it closes at the end of this statement, so the preference is
        // complete on disk before a reader looks for it.
        std::ofstream(l.root + "/com.apple.iPhoto.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>LibraryPath</key><string>"
            << l.root << "</string></dict></plist>\n";
        // Registered while the static is still being initialised, so a static with a destructor
        // would be destroyed before this hook ran. The files go first because rmdir only removes
        // an empty folder.
        std::atexit([] {
            const Library& x = library();
            std::remove((x.root + "/com.apple.iPhoto.plist").c_str());
            std::remove(x.database.c_str());
            rmdir(x.root.c_str());
        });
        return made;
    }();
    return lib;
}

// The defaults describe a failed run; ok turns true only after a normal exit with status 0.
struct ChildRun {
    double seconds = 0;
    long maxKilobytes = 0;
    bool ok = false;
};

// Runs a program in a fresh process: its wall time and its peak memory.
ChildRun runChild(const char* const* argv)
{
    ChildRun run;
    // Taken before the fork, so the time covers process creation, exec, the program's work and its
    // exit.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], const_cast<char* const*>(argv));
        // Reached only when exec fails, for example when the program isn't installed. _exit skips
        // the inherited exit hook, which would otherwise delete the parent's library files from
        // the child.
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    // wait4 rather than waitpid, because it also returns the resource usage of this one child.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Linux reports this field in kilobytes.
    run.maxKilobytes = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void runChildren(benchmark::State& state, const char* const* argv)
{
    const Library& lib = library();
    long maxKilobytes = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(argv);
        if (!run.ok) {
            state.SkipWithError("child process failed");
            return;
        }
        // Keeps the highest peak of all iterations, not an average.
        maxKilobytes = std::max(maxKilobytes, run.maxKilobytes);
        state.SetIterationTime(run.seconds);
    }
    state.counters["process_peak_MB"] = static_cast<double>(maxKilobytes) / 1024.0;
    state.SetBytesProcessed(state.iterations() * lib.bytes);
}

// Repeated loads in this process. Each iteration also destroys its reader, and
// the next large allocation pays for glibc merging the millions of small
// blocks the freed document left behind.
void BM_LoadIphotoData(benchmark::State& state)
{
    // Called before the loop so that writing the database isn't timed, and so that the
    // configuration folder is set before the first reader looks for it.
    const Library& lib = library();
    int menus = 0;
    for (auto _ : state) {
        CRZIphotoReader reader;
        if (!reader.loadIphotoData()) {
            state.SkipWithError("load failed");
            return;
        }
        menus = reader.getMenuCount();
        benchmark::DoNotOptimize(reader.getPhotoPath(0, menus - 1));
    }
    state.counters["albums"] = menus;
    state.counters["file_MB"] = static_cast<double>(lib.bytes) / (1024.0 * 1024.0);
    state.SetBytesProcessed(state.iterations() * lib.bytes);
}
// Rates are worked out from elapsed time, so time spent waiting counts as well.
BENCHMARK(BM_LoadIphotoData)->Unit(benchmark::kMillisecond)->UseRealTime();

// One load in a fresh process that then exits, as the application keeps its
// reader: measured exactly as the floor below.
void BM_LoadIphotoDataFreshProcess(benchmark::State& state)
{
    // After the fork, /proc/self/exe names the child's own image, which is this same benchmark
    // program; main recognises the option. The folder is handed over as an argument so the child
    // needn't build a library of its own.
    const char* const argv[] = {"/proc/self/exe", "--load-once", library().root.c_str(), nullptr};
    runChildren(state, argv);
}
BENCHMARK(BM_LoadIphotoDataFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime();

// libxml2's own parse of the same file, the floor for the load.
void BM_XmllintFloor(benchmark::State& state)
{
    // Looked up on the PATH. Without xmllint the child exits with 127 and this benchmark is
    // reported as failed, while the others still run.
    const char* const argv[] = {"xmllint", "--noout", library().database.c_str(), nullptr};
    runChildren(state, argv);
}
BENCHMARK(BM_XmllintFloor)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    // Handled before the benchmark library sees the arguments, so the child does one load and
    // nothing else.
    if (argc == 3 && std::strcmp(argv[1], "--load-once") == 0) {
        setenv("XDG_CONFIG_HOME", argv[2], 1);
        // Deliberately not deleted: tearing the document down would add to the measured time.
        auto* reader = new CRZIphotoReader;
        // The exit status is the only result runChild sees: 0 needs both a successful load and at
        // least one menu.
        _exit(reader->loadIphotoData() && reader->getMenuCount() > 0 ? 0 : 1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
