// The photo library's album database on outside bytes: the reader loads it
// and every album, count and photo path it answers is asked for, in range and
// just out of it.
#include <QDir>

#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "iphotoreader/CRZIphotoReader.h"
#include "tests/iphotoreader/reader/AlbumDatabaseFixture.h"

namespace {

QString libraryPath() { return tessaly::fuzz::scratchPath() + QStringLiteral("/library"); }

void touch(const char* text)
{
    if (text)
        (void)std::strlen(text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tessaly::fuzz::startApplication(argc, argv);
    QDir().mkpath(libraryPath());
    tessaly::test::writeLibraryPathPreference(libraryPath().toStdString());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!tessaly::fuzz::writeFile(libraryPath() + QStringLiteral("/AlbumData.xml"), tessaly::fuzz::bytesOf(data, size)))
        return 0;
    CRZIphotoReader reader;
    if (!reader.loadIphotoData())
        return 0;
    const int menus = reader.getMenuCount();
    for (int m = -1; m <= menus; ++m) {
        const char* name = reader.getMenuName(m);
        touch(name);
        const int photos = reader.getPhotoCount(m);
        if (name)
            (void)reader.getPhotoCount(name);
        for (int p = -1; p <= photos && p < 64; ++p) {
            touch(reader.getPhotoPath(p, m));
            if (name)
                touch(reader.getPhotoPath(p, name));
        }
    }
    (void)reader.getPhotoCount("no such album");
    return 0;
}
