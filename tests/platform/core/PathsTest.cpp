/*
 * Checks which folders are used for resources, support data and caches, and which file names are
 * accepted. The environment is consulted again after it changes, so ScopedEnv can override a
 * variable for one block and the defaults return when the block ends. Assertions about an override
 * therefore have to stand inside its scope, and those about defaults outside it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

#include "platform/Paths.h"
#include "tests/support/TestSupport.h"

using namespace platform;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is read in the initialisers, before the body overwrites it. Only the name's
    // pointer is kept, so the string must outlive the object, as a literal does.
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)),
        m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // qgetenv() returns an empty array both for an unset and for an empty variable, so m_had
        // decides between restoring and unsetting.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(Paths, ResourcesFolderFollowsTheEnvironment)
{
    const QString dir = tessaly::test::freshDir("resources");
    // The trailing "/sub/.." shows that the folder is normalised: dir/sub/.. has to come back as
    // dir.
    ScopedEnv env("TESSALY_RESOURCES", QFile::encodeName(dir + "/sub/.."));
    EXPECT_EQ(bundleResourcesPath(), QDir::cleanPath(dir));
    EXPECT_EQ(pathForResource("frame_info"), QDir::cleanPath(dir) + "/frame_info");
    // A name that climbs out of the folder and an empty name both give an empty path.
    EXPECT_EQ(pathForResource("../frame_info"), QString());
    EXPECT_EQ(pathForResource(""), QString());
}

TEST(Paths, UserFoldersCarryTheBundleIdentifier)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    EXPECT_TRUE(data.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));

    {
        ScopedEnv env("TESSALY_BUNDLE_IDENTIFIER", "org.example.Other");
        EXPECT_EQ(bundleIdentifier(), "org.example.Other");
        EXPECT_EQ(applicationSupportPath(), data + "/org.example.Other");
        EXPECT_EQ(cachesPath(), cache + "/org.example.Other");
        EXPECT_TRUE(picturesPath().endsWith("/org.example.Other"));
    }
    {
        // An identifier that would leave its folder is not used.
        ScopedEnv env("TESSALY_BUNDLE_IDENTIFIER", "../escape");
        EXPECT_EQ(bundleIdentifier(), bundleIdentifierDefault());
    }
    EXPECT_EQ(bundleIdentifier(), "org.tessaly.Tessaly");
    EXPECT_EQ(applicationSupportPath(), data + "/org.tessaly.Tessaly");

    const QString made = applicationSupportPath() + "/frame";
    EXPECT_TRUE(ensureDirectory(made));
    EXPECT_TRUE(QDir(made).exists());
    // A directory that already exists counts as success, so callers need not test for it first.
    EXPECT_TRUE(ensureDirectory(made));
}

TEST(Paths, SafeFileNames)
{
    struct Case {
        QString name;
        bool safe;
        const char* what;
    };
    const QString utf8Name = QString::fromUtf8("Été à Zürich 写真.jpg");
    // The limit is 255 bytes in UTF-8, not 255 characters. U+00E9 takes two bytes, so 127 of them
    // make 254 and pass, while 128 make 256 and fail. A lone surrogate has no valid UTF-8 form at
    // all.
    const Case cases[] = {
        {"photo.jpg", true, "plain"},
        {"User_frame_a b.png", true, "spaces"},
        {utf8Name, true, "UTF-8"},
        {"..x", true, "leading dots"},
        {"a\\b", true, "backslash is an ordinary character here"},
        {QString(255, u'x'), true, "255 bytes"},
        {"", false, "empty"},
        {".", false, "dot"},
        {"..", false, "dot dot"},
        {"../x", false, "parent"},
        {"a/b", false, "two components"},
        {"/abs", false, "absolute"},
        {QString("a") + QChar(0) + "b", false, "NUL"},
        {QString(256, u'x'), false, "256 bytes"},
        {QString(128, QChar(0x00e9)), false, "256 bytes of two-byte characters"},
        {QString(127, QChar(0x00e9)), true, "254 bytes of two-byte characters"},
        {QString(QChar(0xd800)), false, "lone surrogate"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSafeFileName(c.name), c.safe) << c.what;
}

TEST(Paths, BuildFacts)
{
    EXPECT_EQ(bundleName(), "Tessaly");
    EXPECT_FALSE(bundleVersion().isEmpty());
    EXPECT_FALSE(bundleCopyright().isEmpty());
}
