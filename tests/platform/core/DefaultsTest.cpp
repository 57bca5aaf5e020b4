/*
 * Checks that a key-value store returns what was put into it, both straight away and after being
 * rebuilt from its file. The fixture owns one store under a random identifier, and the tests set
 * values, call reopen() to flush, destroy and reload, then compare. Other cases plant a damaged
 * file, or forbid file growth for a while, to see how reading and writing recover. The last test
 * leaves the fixture aside and works on the process-wide store.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QUuid>

#include <memory>

#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "tests/support/TestSupport.h"

using namespace platform;

namespace {

// Each test gets a store of its own; reopen() reads it back from the file,
// as the next start of the application would.
class DefaultsTest : public ::testing::Test {
protected:
    // The random UUID keeps two tests, or two parallel runs, from meeting in one file. It has to
    // be declared before the store, because members are initialised in declaration order and the
    // store is built from it.
    QString identifier = "org.tessaly.test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::unique_ptr<Defaults> defaults = std::make_unique<Defaults>(identifier);

    // The order matters: sync() puts pending values into the file, reset() ends the old store, and
    // only then does a new one load under the same identifier. The old object is gone before the
    // new one exists, so no value can come from memory. A reference returned earlier dangles after
    // the next call.
    Defaults& reopen()
    {
        EXPECT_TRUE(defaults->sync());
        defaults.reset();
        defaults = std::make_unique<Defaults>(identifier);
        return *defaults;
    }
};

} // namespace

TEST_F(DefaultsTest, AbsentKeysAnswerTheCallersDefault)
{
    EXPECT_TRUE(defaults->boolForKey("kQKTipsViewHint", true));
    EXPECT_FALSE(defaults->boolForKey("kQKTipsViewHint"));
    EXPECT_EQ(defaults->integerForKey("n", 42), 42);
    EXPECT_EQ(defaults->doubleForKey("d", 1.5), 1.5);
    EXPECT_EQ(defaults->stringForKey("s", "dflt"), "dflt");
    EXPECT_EQ(defaults->dataForKey("x", "abc"), QByteArray("abc"));
    // The "abc" passed as default on the line above must not have been stored: asking for a value
    // leaves the key absent.
    EXPECT_FALSE(defaults->objectForKey("x").isValid());
    EXPECT_FALSE(defaults->hasKey("x"));

    // A stored NO wins over the caller's YES, also after a restart.
    defaults->setBool_forKey(false, "kQKTipsViewHint");
    EXPECT_FALSE(defaults->boolForKey("kQKTipsViewHint", true));
    EXPECT_FALSE(reopen().boolForKey("kQKTipsViewHint", true));
    // Removal has to reach the file too; if the stored false survived there, the reopened store
    // would answer false instead of the default true.
    defaults->removeObjectForKey("kQKTipsViewHint");
    EXPECT_TRUE(reopen().boolForKey("kQKTipsViewHint", true));
}

TEST_F(DefaultsTest, TypedValuesSurviveTheFile)
{
    // The explicit length is needed because the bytes contain a zero, where a plain C string would
    // end after "bplist00". 18 also takes in the literal's own terminating zero, so a trailing
    // zero byte must survive as well.
    QByteArray archive("bplist00\0\x01\xff\x80 tail", 18);
    const QVariantMap map{{"a", 1}, {"b", QByteArray("\0x", 2)}, {"c/d", "e"}};
    defaults->setBool_forKey(true, "b");
    // This is -(2^53 + 1), which a double cannot hold: a detour through floating point would come
    // back as -9007199254740992.
    defaults->setInteger_forKey(-9007199254740993LL, "i");
    defaults->setDouble_forKey(0.1, "d");
    defaults->setFloat_forKey(0.1f, "f");
    // This text looks like the marker that Qt's settings format uses for byte arrays. It must come
    // back as the same text, not be decoded into the bytes "no".
    defaults->setObject_forKey(QString("@ByteArray(no)"), "s");
    defaults->setObject_forKey(archive, "data");
    defaults->setObject_forKey(QStringList{"x", "y"}, "strings");
    defaults->setObject_forKey(QVariantList{1, "two", QByteArray("3")}, "list");
    defaults->setObject_forKey(map, "map");

    Defaults& d = reopen();
    EXPECT_TRUE(d.boolForKey("b"));
    EXPECT_EQ(d.integerForKey("i"), -9007199254740993LL);
    EXPECT_EQ(d.doubleForKey("d"), 0.1);
    EXPECT_EQ(d.floatForKey("f"), 0.1f);
    EXPECT_EQ(d.stringForKey("s"), "@ByteArray(no)");
    EXPECT_EQ(d.dataForKey("data"), archive);
    EXPECT_EQ(d.stringArrayForKey("strings"), (QStringList{"x", "y"}));
    // A string list can be read in two ways, as strings or as a list of variants, with the same
    // elements in the same order.
    EXPECT_EQ(d.arrayForKey("strings"), (QVariantList{"x", "y"}));
    EXPECT_EQ(d.arrayForKey("list").size(), 3);
    EXPECT_EQ(d.arrayForKey("list").at(2).toByteArray(), QByteArray("3"));
    EXPECT_EQ(d.dictionaryForKey("map").value("b").toByteArray(), QByteArray("\0x", 2));
    EXPECT_EQ(d.dictionaryForKey("map").value("c/d").toString(), "e");

    // A value of another kind answers the caller's default, not a guess.
    EXPECT_EQ(d.dataForKey("s", "dflt"), QByteArray("dflt"));
    EXPECT_EQ(d.stringForKey("data", "dflt"), "dflt");
    EXPECT_TRUE(d.boolForKey("data", true));
    EXPECT_EQ(d.integerForKey("strings", 5), 5);
}

TEST_F(DefaultsTest, BoolAndNumberReadingsOfText)
{
    // The two expectations are independent, as a text may be a yes/no word without being a number.
    // "YES" reads as true but gives the integer default 99, while "17" is true for being nonzero
    // and also reads as 17. " -3 " shows that surrounding blanks are ignored, and "2.5" that the
    // fraction is cut off, giving 2.
    struct Case {
        const char* text;
        bool asBool;
        qint64 asInteger;
    };
    // 99 and true are the caller's defaults: text that is no number and no
    // yes/no word answers them.
    const Case cases[] = {
        {"YES", true, 99}, {"true", true, 99}, {"no", false, 99}, {"0", false, 0},
        {"17", true, 17},  {" -3 ", true, -3}, {"2.5", true, 2},  {"maybe", true, 99},
    };
    for (const Case& c : cases) {
        defaults->setObject_forKey(QString::fromLatin1(c.text), "k");
        EXPECT_EQ(defaults->boolForKey("k", true), c.asBool) << c.text;
        EXPECT_EQ(defaults->integerForKey("k", 99), c.asInteger) << c.text;
    }
    // In the table "maybe" gave true, which was also the default. Asking again with false shows
    // that the answer follows the default.
    defaults->setObject_forKey(QString("maybe"), "k");
    EXPECT_FALSE(defaults->boolForKey("k", false));
}

TEST_F(DefaultsTest, KeysAreKeptVerbatim)
{
    // The keys hold characters that an ini-style file treats specially: slashes, backslash,
    // percent sequences, brackets, "=", ";" and the section name "General". "50%2F" must not turn
    // into "50/", and "CaseKey" and "casekey" must stay two entries.
    const QStringList keys = {"a/b", "/lead", "trail/", "a//b", "back\\slash", "50%2F", "%", "QK_User_category_key",
                              "with space", "ünïcødé", "General", "a=b;c#d[e]", "CaseKey", "casekey"};
    for (const QString& key : keys)
        defaults->setObject_forKey("value of " + key, key);
    Defaults& d = reopen();
    for (const QString& key : keys)
        EXPECT_EQ(d.stringForKey(key), "value of " + key) << key.toStdString();
    // Both lists are sorted first, so the comparison depends on the set of keys and not on the
    // order in which the store lists them. Equality also rules out extra keys.
    QStringList stored = d.allKeys();
    stored.sort();
    QStringList expected = keys;
    expected.sort();
    EXPECT_EQ(stored, expected);
    // "a/b" is one key, not a group holding "b".
    EXPECT_FALSE(d.hasKey("a"));
    EXPECT_FALSE(d.hasKey("b"));
    d.removeObjectForKey("a/b");
    EXPECT_TRUE(d.hasKey("a//b"));
    EXPECT_FALSE(d.hasKey("a/b"));
}

TEST_F(DefaultsTest, DamagedFileGivesDefaults)
{
    const QString file = defaults->fileName();
    // The store is destroyed before its file is overwritten, so it can neither write over the
    // planted bytes later nor answer from memory.
    defaults.reset();
    // An ASSERT stops the test here if the file can't be planted, since the checks below would
    // then mean nothing. The byte count is given because the broken map value contains zero bytes.
    ASSERT_TRUE(tessaly::test::writeFile(
        file, QByteArray("[General]\nflag=YES\nmap=@Variant(\0\0\0\b\xff\xff\xff)\ndata=@ByteArray(\n"
                         "\x01\x02 not ini at all ]]]\n=\n[[\n", 80)));
    defaults = std::make_unique<Defaults>(identifier);
    // One unreadable entry must not cost the others: "flag" is still read, while the broken map
    // comes out empty.
    EXPECT_TRUE(defaults->boolForKey("flag"));
    EXPECT_TRUE(defaults->dictionaryForKey("map").isEmpty());
    EXPECT_EQ(defaults->integerForKey("missing", 7), 7);
    // Still writable: the next sync writes a sound file.
    defaults->setInteger_forKey(3, "n");
    EXPECT_EQ(reopen().integerForKey("n"), 3);
}

// A write that fails (no file may grow) is said, and does not stop the
// writes after it once the file can be written again; what failed to go out
// goes out with the next write.
TEST_F(DefaultsTest, AFailedWriteDoesNotStopTheNextOnes)
{
    defaults->setObject_forKey(QByteArray(64, 'a'), "first");
    ASSERT_TRUE(defaults->sync());
    {
        // The limit holds for as long as this object lives, so the closing brace of the block is
        // what allows writing again.
        const tessaly::test::FileSizeLimit limit(0);
        defaults->setObject_forKey(QByteArray(4096, 'b'), "second");
        EXPECT_FALSE(defaults->sync());
        // A second sync() with nothing newly set must still report failure; the first one may not
        // count the value as written.
        EXPECT_FALSE(defaults->sync()) << "still failing while the file may not grow";
    }
    defaults->setInteger_forKey(3, "third");
    EXPECT_TRUE(defaults->sync());
    Defaults& read = reopen();
    EXPECT_EQ(read.dataForKey("first"), QByteArray(64, 'a'));
    // "second" was set just once, under the limit, so finding it here shows that it stayed
    // pending. "first" shows that the failed attempts did not cost the data already on disk.
    EXPECT_EQ(read.dataForKey("second"), QByteArray(4096, 'b'));
    EXPECT_EQ(read.integerForKey("third"), 3);
}

TEST(StandardUserDefaults, LivesInAFileNamedAfterTheBundleIdentifier)
{
    Defaults& d = Defaults::standardUserDefaults();
    // Comparing addresses shows that each call hands out the same object, not an equal copy.
    EXPECT_EQ(&d, &Defaults::standardUserDefaults());
    // completeBaseName() drops just the last suffix. An identifier with dots needs that:
    // "a.b.c.ini" gives "a.b.c", where baseName() would give "a".
    EXPECT_EQ(QFileInfo(d.fileName()).completeBaseName(), bundleIdentifier());
    EXPECT_TRUE(d.fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    d.setBool_forKey(true, "QKBPopTips");
    EXPECT_TRUE(d.sync());
    EXPECT_TRUE(QFileInfo::exists(d.fileName()));
}
