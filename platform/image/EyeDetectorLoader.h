#pragma once

#include <memory>

#include "platform/image/EyeDetector.h"

namespace platform {

// The face and eye cascades of the red-eye removal (CascadeEyeDetector) live
// in a library of their own, libtessaly_eyedetect, loaded from beside this
// one on the first call: OpenCV and the many libraries it binds stay out of
// the start. When the library cannot be loaded (logged once) the detector
// answered finds no eyes.
std::shared_ptr<EyeDetector> makeCascadeEyeDetector();

// The library's entry point, by this name with C linkage.
using NewCascadeEyeDetector = EyeDetector* (*)();
inline constexpr const char* kNewCascadeEyeDetector = "TessalyEyeDetect_newCascadeEyeDetector";

} // namespace platform
