#include "platform/image/EyeDetectorLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QStringList>

#include <dlfcn.h>

#include <memory>

#include "platform/Log.h"

namespace platform {

namespace {

class NoEyeDetector : public EyeDetector {
public:
    std::vector<QRect> findEyes(const QImage&, int) override { return {}; }
};

// Beside this library, where the build and the install both put it; else
// wherever the dynamic linker finds it.
QStringList candidates()
{
    QStringList found;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&makeCascadeEyeDetector), &info) && info.dli_fname)
        found << QFileInfo(QFile::decodeName(info.dli_fname)).absoluteDir().filePath(QStringLiteral(TESSALY_EYEDETECT_FILE));
    found << QStringLiteral(TESSALY_EYEDETECT_FILE);
    return found;
}

// Loaded once and kept: the detectors it made may outlive every caller.
NewCascadeEyeDetector entry()
{
    static QMutex mutex;
    static NewCascadeEyeDetector make = nullptr;
    static std::unique_ptr<QLibrary> library; // held, never unloaded
    static bool tried = false;
    const QMutexLocker lock(&mutex);
    if (tried)
        return make;
    tried = true;
    QStringList errors;
    for (const QString& path : candidates()) {
        auto* candidate = new QLibrary(path);
        if (candidate->load()) {
            make = reinterpret_cast<NewCascadeEyeDetector>(candidate->resolve(kNewCascadeEyeDetector));
            if (make) {
                library.reset(candidate);
                return make;
            }
        }
        errors << candidate->errorString();
        delete candidate;
    }
    logWarning(lcPlatform(), QStringLiteral("Red-eye removal is off: %1").arg(errors.join(QStringLiteral("; "))));
    return nullptr;
}

} // namespace

std::shared_ptr<EyeDetector> makeCascadeEyeDetector()
{
    if (const NewCascadeEyeDetector make = entry())
        if (EyeDetector* detector = make())
            return std::shared_ptr<EyeDetector>(detector);
    return std::make_shared<NoEyeDetector>();
}

} // namespace platform
