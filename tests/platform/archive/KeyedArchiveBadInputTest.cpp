/*
 * Feeds damaged archives to the unarchiver and expects a null value each time it must refuse. The
 * first test has a Python script write a directory of malformed files and reads each one; the
 * second damages a good archive in memory, first by cutting it and then by inverting single bytes.
 * It needs python3 to run.
 */
#include "platform/KeyedArchive.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace platform;

namespace {

// A wide allow list, so that the classes it names are not turned away merely for want of
// permission.
const QStringList kEverything{u"NSString"_qs,   u"NSNumber"_qs, u"NSData"_qs,  u"NSArray"_qs,
                              u"NSDictionary"_qs, u"NSValue"_qs, u"NSColor"_qs, u"NSFont"_qs,
                              u"NSIndexSet"_qs, u"NSAttributedString"_qs, u"TestNode"_qs};

} // namespace

// Every malformed archive reads as nil with a reason, and none crashes or hangs
// (the deep and self-multiplying property lists would, handed to libplist as
// they are: the shared-leaf one asks it for ten gigabytes).
TEST(KeyedArchiveBadInput, EveryMalformedArchiveReadsAsNil)
{
    const QString dir = tessaly::test::freshDir(u"bad"_qs);
    QByteArray err;
    ASSERT_EQ(tessaly::test::runProgram(
                  u"python3"_qs,
                  {QStringLiteral(TESSALY_SOURCE_DIR "/tests/platform/archive/archive_tool.py"), u"bad"_qs, dir},
                  nullptr, &err),
              0)
        << err.toStdString();

    const QStringList names = QDir(dir).entryList(QDir::Files, QDir::Name);
    // Names the files the script must have produced, so a case that disappears from the script
    // fails here instead of quietly going untested.
    const QStringList expected{
        u"attribute_runs_too_long"_qs, u"bad_class_ref"_qs,      u"colour_nan"_qs,
        u"cycle_array"_qs,             u"font_size_nan"_qs,
        u"deep_binary_plist"_qs,       u"deep_xml_plist"_qs,      u"deep_xml_attribute_plist"_qs,
        u"doubling_binary_plist"_qs,
        u"element_uid_out_of_range"_qs, u"empty"_qs,              u"index_set_overclaimed"_qs,
        u"missing_objects"_qs,         u"missing_top"_qs,         u"nested_300"_qs,
        u"no_null_first"_qs,           u"not_a_plist"_qs,         u"objects_not_array"_qs,
        u"plist_not_dict"_qs,          u"root_not_uid"_qs,        u"root_uid_out_of_range"_qs,
        u"shared_attribute_runs"_qs,   u"shared_leaf_binary_plist"_qs,
        u"too_many_objects"_qs,        u"truncated_xml"_qs,       u"unknown_class"_qs,
        u"version_as_string"_qs,       u"wrong_archiver"_qs,      u"wrong_type_key"_qs,
        u"wrong_type_objects"_qs,      u"wrong_version"_qs};
    for (const QString& name : expected)
        EXPECT_TRUE(names.contains(name)) << name.toStdString();

    // Walks what is on disk and not the list above, so a file newly added to the script is tested
    // even before it is listed.
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        const ArchiveValue v =
            KeyedUnarchiver::unarchiveObjectWithData(tessaly::test::readFile(dir + u'/' + name), kEverything, &error);
        EXPECT_TRUE(v.isNull());
        EXPECT_FALSE(error.isEmpty());
    }
}

// Every prefix of a valid archive is refused or read, never crashes.
TEST(KeyedArchiveBadInput, EveryTruncationIsSafe)
{
    ArchiveDictionary d{{u"a"_qs, ArchiveValue(QStringList{u"x"_qs, u"y"_qs})},
                        {u"c"_qs, ArchiveValue(Color::deviceRGB(1, 0, 0))},
                        {u"i"_qs, ArchiveValue(IndexSet::fromIndexes({1, 5, 9}))}};
    const QByteArray whole = KeyedArchiver::archivedDataWithRootObject(ArchiveValue(d));
    // Starts at 0, the empty input, and stops one byte short of the whole. A binary property list
    // keeps its trailer at the end, so every cut leaves it damaged, and each must read as null.
    for (qsizetype cut = 0; cut < whole.size(); ++cut)
        EXPECT_TRUE(KeyedUnarchiver::unarchiveObjectWithData(whole.left(cut), kEverything).isNull()) << cut;
    // Flipping any single byte never crashes either.
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // Inverts all eight bits of one byte, so the leading 'b', 0x62, becomes 0x9d. The result
        // is ignored because a changed byte inside a string, say, may still leave a readable
        // archive.
        QByteArray damaged = whole;
        damaged[i] = char(damaged[i] ^ 0xff);
        (void)KeyedUnarchiver::unarchiveObjectWithData(damaged, kEverything);
    }
}
