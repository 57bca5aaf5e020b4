// The entry point libtessaly_platform looks up when it loads this library.

#include <type_traits>

#include "platform/image/CascadeEyeDetector.h"
#include "platform/image/EyeDetectorLoader.h"

extern "C" platform::EyeDetector* TessalyEyeDetect_newCascadeEyeDetector()
{
    return new platform::CascadeEyeDetector;
}

static_assert(std::is_same_v<decltype(&TessalyEyeDetect_newCascadeEyeDetector), platform::NewCascadeEyeDetector>);
