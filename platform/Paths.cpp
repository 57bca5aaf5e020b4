/*
 * Builds the folder and file paths the program uses from the environment, the executable's place
 * and the platform's standard locations. Nothing is cached: each call reads its sources again. The
 * three per-user folders end in bundleIdentifier(), and the path functions only name places;
 * ensureDirectory() is what creates a folder.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/Log.h"

namespace platform {

QString bundleIdentifier()
{
    const QString fromEnv = qEnvironmentVariable("TESSALY_BUNDLE_IDENTIFIER");
    // The identifier names folders, so an unusable one falls back to the default.
    if (!fromEnv.isEmpty() && isSafeFileName(fromEnv))
        return fromEnv;
    return bundleIdentifierDefault();
}

QString bundleResourcesPath()
{
    const QString fromEnv = qEnvironmentVariable("TESSALY_RESOURCES");
    // The override is answered even when no such folder exists; a relative one is resolved against
    // the current directory.
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(QDir(fromEnv).absolutePath());
    const QString exeDir = QCoreApplication::applicationDirPath();
    // With an empty folder the candidates would start at the root, as in "/resources".
    if (exeDir.isEmpty())
        return {};
    for (const char* relative : {"../share/tessaly/resources", "resources", "../resources"}) {
        const QString candidate = QDir::cleanPath(exeDir + u'/' + QLatin1String(relative));
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    return {};
}

QString pathForResource(const QString& name)
{
    if (!isSafeFileName(name))
        return {};
    const QString root = bundleResourcesPath();
    if (root.isEmpty())
        return {};
    // The file is not looked for, so a non-empty answer may name a missing one.
    return root + u'/' + name;
}

QString applicationSupportPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + bundleIdentifier();
}

QString picturesPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + u'/' + bundleIdentifier();
}

QString cachesPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u'/' + bundleIdentifier();
}

bool ensureDirectory(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).isDir() || QDir().mkpath(path))
        return true;
    logWarning(lcPlatform(), QStringLiteral("Cannot create folder %1").arg(path));
    return false;
}

bool isSafeFileName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    if (name.contains(u'/') || name.contains(QChar(0)))
        return false;
    // Lone surrogates do not survive the trip to a file name.
    const QByteArray utf8 = name.toUtf8();
    // The limit counts bytes, not characters: 128 letters of two bytes each make 256 and are
    // refused.
    if (utf8.size() > 255 || QString::fromUtf8(utf8) != name)
        return false;
    return true;
}

} // namespace platform
