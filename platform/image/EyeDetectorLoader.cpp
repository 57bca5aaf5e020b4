/*
 * Makes the eye detector from a library loaded at run time, so that callers get an object even
 * without that library. makeCascadeEyeDetector() asks entry() for the library's maker, and a
 * NoEyeDetector takes its place when there is none or it makes nothing. The lookup happens once,
 * its outcome kept in statics under a mutex.
 */
#include "platform/image/EyeDetectorLoader.h"

#include <QLibrary>
#include <QMutex>
#include <QStringList>

#include "platform/LibraryLoader.h"
#include "platform/Log.h"

namespace platform {

namespace {

class NoEyeDetector : public EyeDetector {
public:
    std::vector<QRect> findEyes(const QImage&, int) override { return {}; }
};

// Loaded once and kept: the detectors it made may outlive every caller.
NewCascadeEyeDetector entry()
{
    static QMutex mutex;
    static NewCascadeEyeDetector make = nullptr;
    static bool tried = false;
    const QMutexLocker lock(&mutex);
    if (tried)
        return make;
    // Set before the attempt, so that a failure is final too: later calls answer null without
    // loading or logging again.
    tried = true;
    QStringList errors;
    if (QLibrary* library = loadLibraryBeside(reinterpret_cast<const void*>(&makeCascadeEyeDetector),
                                              QStringLiteral(TESSALY_EYEDETECT_FILE), &errors)) {
        make = reinterpret_cast<NewCascadeEyeDetector>(library->resolve(kNewCascadeEyeDetector));
        if (make)
            return make;
        errors << library->errorString();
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
