/*
 * Checks how switches read when absent or stored, which default value a key has, and which key
 * belongs to a resource type. Tests that write take a store from freshDefaults, whose random name
 * keeps values from leaking between keys and runs. The process's own defaults are just read here.
 */
#include <gtest/gtest.h>

#include <QUuid>

#include <memory>

#include "model/vocabulary/QKDefaultsKeys.h"
#include "platform/Defaults.h"

namespace {

std::unique_ptr<platform::Defaults> freshDefaults()
{
    return std::make_unique<platform::Defaults>(QStringLiteral("org.tessaly.tests.")
                                                + QUuid::createUuid().toString(QUuid::Id128));
}

} // namespace

TEST(QKDefaultsKeys, SwitchesReadYesWhenAbsentAndTheStoredValueOtherwise)
{
    for (const char* key : {kQKTipsViewHint, kQKBPopTips}) {
        const auto store = freshDefaults();
        platform::Defaults& defaults = *store;
        const QString k = QString::fromLatin1(key);
        EXPECT_TRUE(QKDefaultsBool(defaults, k)) << key;
        // A stored false has to win over the YES of an absent key, so the reader must tell
        // "absent" from "stored as NO".
        defaults.setBool_forKey(false, k);
        EXPECT_FALSE(QKDefaultsBool(defaults, k)) << key;
        defaults.setBool_forKey(true, k);
        EXPECT_TRUE(QKDefaultsBool(defaults, k)) << key;
        defaults.removeObjectForKey(k);
        EXPECT_TRUE(QKDefaultsBool(defaults, k)) << key;
    }
    // The process's own defaults start empty in tests.
    EXPECT_TRUE(QKDefaultsBool(QString::fromLatin1(kQKTipsViewHint)));
    EXPECT_TRUE(QKDefaultsBool(QString::fromLatin1(kQKBPopTips)));
}

TEST(QKDefaultsKeys, DefaultValues)
{
    EXPECT_EQ(QKDefaultValueForKey(QStringLiteral("QKBPopTips")), QVariant(true));
    EXPECT_EQ(QKDefaultValueForKey(QStringLiteral("kQKTipsViewHint")), QVariant(true));
    // The constant's name is not the key.
    EXPECT_FALSE(QKDefaultValueForKey(QStringLiteral("kQKBPopTips")).isValid());
    for (const char* key : {QK_User_category_key, QK_matter_category_key, kQKUserResourceFrame}) {
        // An empty QByteArray is still a valid QVariant. Checking the type sets it apart from the
        // invalid variant an unknown key gives, which would also convert to empty bytes.
        const QVariant value = QKDefaultValueForKey(QString::fromLatin1(key));
        EXPECT_EQ(value.metaType(), QMetaType::fromType<QByteArray>()) << key;
        EXPECT_TRUE(value.toByteArray().isEmpty()) << key;
    }
    EXPECT_FALSE(QKDefaultValueForKey(QStringLiteral("somethingElse")).isValid());
    // A switch that is not the application's reads NO when absent.
    EXPECT_FALSE(QKDefaultsBool(*freshDefaults(), QStringLiteral("somethingElse")));
}

TEST(QKDefaultsKeys, UserListKeysByResourceType)
{
    EXPECT_STREQ(QKUserResourceKeyForType(0), "kQKUserResourceMatter");
    EXPECT_STREQ(QKUserResourceKeyForType(7), "kQKUserResourceTextThumnail");
    EXPECT_STREQ(QKUserResourceKeyForType(9), "kQKUserResourceTemplateInfo");
    // -1 and 10 lie just outside the types 0 to 9. They give a null pointer, not an empty string,
    // so a caller has to check before using the key.
    EXPECT_EQ(QKUserResourceKeyForType(-1), nullptr);
    EXPECT_EQ(QKUserResourceKeyForType(10), nullptr);
    EXPECT_EQ(QKUserResourceKeyForType(12), nullptr);
}
