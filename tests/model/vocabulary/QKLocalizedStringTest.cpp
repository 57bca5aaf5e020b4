/*
 * Checks that keys turn into English texts, that unknown keys give an empty string, and that an
 * installed translations folder is listed before the built-in one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include "tests/support/TestSupport.h"

#include "model/vocabulary/QKLocalizedKeys.h"
#include "model/vocabulary/QKLocalizedString.h"

TEST(QKLocalizedString, EveryKeyHasAnEnglishText)
{
    for (const char* key : QKLocalizedKeys) {
        const QString text = QKLocalizedString(key);
        EXPECT_FALSE(text.isEmpty()) << key;
        // A lookup that echoes its key when the text is missing would pass the check for
        // emptiness, so the key itself is ruled out too.
        EXPECT_NE(text, QString::fromLatin1(key)) << key;
    }
}

TEST(QKLocalizedString, KnownTexts)
{
    EXPECT_EQ(QKLocalizedString(QV_C_OK), QStringLiteral("OK"));
    EXPECT_EQ(QKLocalizedString(QV_C_CANCEL), QStringLiteral("Cancel"));
    EXPECT_EQ(QKLocalizedString(QStringLiteral("QV_C_WARNING")), QStringLiteral("Warning"));
}

TEST(QKLocalizedString, UnknownKeyAnswersEmpty)
{
    EXPECT_TRUE(QKLocalizedString("QV_NO_SUCH_KEY").isEmpty());
    EXPECT_TRUE(QKLocalizedString("").isEmpty());
    // A null pointer counts as one more unknown key and must not be dereferenced.
    EXPECT_TRUE(QKLocalizedString(static_cast<const char*>(nullptr)).isEmpty());
    // Keys are compared exactly: a different case is another key.
    EXPECT_TRUE(QKLocalizedString("qv_c_ok").isEmpty());
}

TEST(QKLocalizedString, AnInstalledTableBesideTheResourcesComesBeforeTheBuiltInOne)
{
    const QByteArray old = qgetenv("TESSALY_RESOURCES");
    const QString root = tessaly::test::processScratchDir() + QStringLiteral("/prefix/share/tessaly");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/resources")));
    qputenv("TESSALY_RESOURCES", QFile::encodeName(root + QStringLiteral("/resources")));
    const QStringList folders = QKStringsTableFolders();
    // The variable belongs to the whole process, so it is put back before the checks and later
    // tests look in the old place.
    qputenv("TESSALY_RESOURCES", old);

    // The folder is a sibling of the resources: share/tessaly/resources leads to
    // share/tessaly/translations.
    EXPECT_EQ(folders, (QStringList{root + QStringLiteral("/translations"), QStringLiteral(":/i18n")}));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/i18n/tessaly_en.qm")));
}
