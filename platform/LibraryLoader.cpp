/*
 * Builds an ordered list of paths from the caller's own location and keeps the first library that
 * loads.
 */
#include "platform/LibraryLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

#include <dlfcn.h>

#include <memory>
#include <vector>

namespace platform {

QLibrary* loadLibraryBeside(const void* symbolInCaller, const QString& fileName, QStringList* errors)
{
    // Held here, never unloaded.
    static QMutex mutex;
    static std::vector<std::unique_ptr<QLibrary>> loaded;

    QStringList candidates;
    Dl_info info{};
    if (dladdr(symbolInCaller, &info) && info.dli_fname) {
        const QDir callerDir = QFileInfo(QFile::decodeName(info.dli_fname)).absoluteDir();
        candidates << callerDir.filePath(fileName)
                   << callerDir.filePath(QStringLiteral("tessaly/") + fileName);
    }
    // If dladdr fails, this bare name is the only candidate. For a caller in /opt/lib the order is
    // /opt/lib/F, /opt/lib/tessaly/F, F.
    candidates << fileName;
    for (const QString& path : candidates) {
        auto library = std::make_unique<QLibrary>(path);
        if (library->load()) {
            const QMutexLocker lock(&mutex);
            loaded.push_back(std::move(library));
            return loaded.back().get();
        }
        // Reasons from earlier candidates stay in errors even when a later one loads, so test the
        // returned pointer.
        if (errors)
            *errors << library->errorString();
    }
    return nullptr;
}

} // namespace platform
