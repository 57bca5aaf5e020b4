// tessaly-mklib: builds the shipped sample library into the resources folder
// named by TESSALY_RESOURCES, from the template descriptions in the folder
// given as the first argument. A second argument names a folder that gets
// every template at full size, with sample photos, as PNG: for looking at.
// The user guide's source is help/Tessaly.html beside the descriptions folder.

#include <QDir>
#include <QGuiApplication>
#include <QHashSeed>
#include <QTemporaryDir>

#include <cstdio>

#include "library/mklib/LibraryBuilder.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: TESSALY_RESOURCES=<folder> tessaly-mklib <template descriptions folder> "
                             "[<folder for full-size template previews>]\n");
        return 2;
    }
    const QByteArray resources = qgetenv("TESSALY_RESOURCES");
    if (resources.isEmpty()) {
        std::fprintf(stderr, "tessaly-mklib: TESSALY_RESOURCES names no folder\n");
        return 2;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "tessaly-mklib: no scratch folder\n");
        return 1;
    }
    // The catalogue reads and writes user defaults and user folders: keep
    // them in the scratch folder, away from the person running the build.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(work.filePath(QString::fromLatin1(name))));
    const QString descriptions = QDir(QFile::decodeName(argv[1])).absolutePath();
    const QString target = QDir(QFile::decodeName(resources)).absolutePath();
    const QString scratch = work.filePath(QStringLiteral("sources"));
    QDir().mkpath(scratch);

    // Hash order decides the order of objects in written files (the fonts in
    // the user guide's PDF): a fixed seed makes a rebuild byte for byte the same.
    QHashSeed::setDeterministicGlobalSeed();
    QGuiApplication app(argc, argv);
    LibraryBuilder builder(target, descriptions, scratch);
    builder.setHelpSource(QDir(descriptions).filePath(QStringLiteral("../help/Tessaly.html")));
    if (argc == 3)
        builder.setPreviewFolder(QDir(QFile::decodeName(argv[2])).absolutePath());
    if (!builder.build()) {
        std::fprintf(stderr, "tessaly-mklib: %s\n", qPrintable(builder.error()));
        return 1;
    }
    for (const QString& line : builder.summary())
        std::printf("tessaly-mklib: %s\n", qPrintable(line));
    return 0;
}
