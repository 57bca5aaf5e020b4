#pragma once

#include <QString>

namespace platform {

// Build facts set by CMake.
QString bundleIdentifierDefault();
QString bundleName();
QString bundleVersion();
QString bundleCopyright();

} // namespace platform
