#pragma once

#include <QString>

#include "platform/Version.h"

namespace platform {

// The bundle identifier: TESSALY_BUNDLE_IDENTIFIER from the environment when
// set (tests), else the build's setting, "org.tessaly.Tessaly" by default.
QString bundleIdentifier();

// The folder of the shipped resources (lists, image stores, strings, help).
// TESSALY_RESOURCES overrides; otherwise the first existing of
// <exe dir>/../share/tessaly/resources (installed), <exe dir>/resources and
// <exe dir>/../resources (a build tree whose programs sit one folder below
// its resources). Empty when none exists.
QString bundleResourcesPath();
// A file in the resources folder; empty when name is not a safe file name.
QString pathForResource(const QString& name);

// $XDG_DATA_HOME/<bundle identifier> (the original's Application Support).
QString applicationSupportPath();
// <Pictures>/<bundle identifier>
QString picturesPath();
// $XDG_CACHE_HOME/<bundle identifier>
QString cachesPath();

// Makes the folder (and its parents); false when it cannot be made.
bool ensureDirectory(const QString& path);

// One path component and nothing more: non-empty, at most 255 bytes in UTF-8,
// no "/" and no NUL, not "." or "..". Names read from outside must pass this
// before a path is built from them.
bool isSafeFileName(const QString& name);

} // namespace platform
