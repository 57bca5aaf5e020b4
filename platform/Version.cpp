/*
 * Turns the build's text macros into QStrings; each macro must be a string literal, as
 * QStringLiteral requires.
 */
#include "platform/Version.h"

namespace platform {

QString bundleIdentifierDefault() { return QStringLiteral(TESSALY_BUNDLE_IDENTIFIER); }
QString bundleName() { return QStringLiteral(TESSALY_BUNDLE_NAME); }
QString bundleVersion() { return QStringLiteral(TESSALY_VERSION); }
QString bundleCopyright() { return QStringLiteral(TESSALY_COPYRIGHT); }

} // namespace platform
