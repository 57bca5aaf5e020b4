/*
 * Runs the album reader against libraries written to disk and checks what its index and name
 * queries answer. A test typically writes a preference that names a library folder, loads through
 * it and compares names and paths with the expected ones; the log sink tells failures that are
 * reported from failures that stay quiet. The preference file, the HOME variable and the captured
 * log are shared by the whole process, so the fixture resets or restores them around each test.
 * The later tests feed damaged, oversized and entity-laden input, which must still give bounded
 * answers.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "iphotoreader/CRZIphotoReader.h"
#include "platform/rzcorelib/CRZObject.h"
#include "tests/iphotoreader/reader/AlbumDatabaseFixture.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TestSupport.h"

using namespace tessaly::test;

namespace {

// Global because the sink is a plain function pointer and cannot carry a test's own state. The
// line is copied into a string, so it outlives the call.
std::vector<std::pair<RZLogType, std::string>> g_log;
void captureLog(RZLogType type, const char* line) { g_log.emplace_back(type, line); }

const char* const kReadError = "ERR:(RZIphotoReader) read iphoto configfile err";

// The snapshot of what a reader answers, to compare loads with each other.
struct Answers {
    // names[i] and paths[i] belong to the same album.
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> paths;
    bool operator==(const Answers&) const = default;
};

Answers answers(const CRZIphotoReader& reader)
{
    Answers a;
    for (int m = 0; m < reader.getMenuCount(); ++m) {
        const char* name = reader.getMenuName(m);
        // A std::string cannot be built from null, and the marker makes an unexpected null show up
        // as a difference.
        a.names.push_back(name ? name : "<null>");
        std::vector<std::string> paths;
        for (int p = 0; p < reader.getPhotoCount(m); ++p) {
            const char* path = reader.getPhotoPath(p, m);
            paths.push_back(path ? path : "<null>");
        }
        a.paths.push_back(paths);
    }
    return a;
}

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A preference left by an earlier test would point the reader at that test's library.
        writeLibraryPathPreference(std::nullopt);
        g_log.clear();
        CRZObject::setLogSink(&captureLog);
        m_home = qgetenv("HOME");
    }
    void TearDown() override
    {
        CRZObject::setLogSink(nullptr);
        // The tilde test changes and removes HOME, and later tests have to find it as it was.
        qputenv("HOME", m_home);
    }

    // Writes `database` as the library and points the preference at it.
    void useLibrary(const QByteArray& database, const QString& name = "library")
    {
        writeLibraryPathPreference(QFile::encodeName(writeLibrary(name, database)).toStdString());
    }

    QByteArray m_home;
};

// Photos 1..4; photo 4 has no image path and so is not a photo at all.
const std::vector<FixturePhoto> kPhotos = {
    {"1", "/Users/ann/Pictures/iPhoto Library/Originals/2008/a.jpg"},
    {"2", "/Users/ann/Pictures/iPhoto Library/Originals/2008/b.jpg"},
    {"3", "/Users/ann/Pictures/iPhoto Library/Originals/2009/c.jpg"},
    {"4", std::nullopt},
};

// Nine albums, of which six remain. Out go the one typed exactly "Event", the one without a name
// and the one without a type; "Events" stays, as the type is compared as a whole. Missing or empty
// key lists still give an album. In "Gaps", key 9 has no photo and 4 has no path, so both fall
// out, while 2 counts twice.
const std::vector<FixtureAlbum> kAlbums = {
    {"99", "Photos", std::vector<std::string>{"1", "2", "3"}},
    {"Event", "Birthday", std::vector<std::string>{"1"}},
    {"Regular", "Trip", std::vector<std::string>{"3", "1"}},
    {"Regular", std::nullopt, std::vector<std::string>{"1"}},
    {std::nullopt, "Untyped", std::vector<std::string>{"1"}},
    {"Smart", "Empty", std::nullopt},
    {"Regular", "Trip", std::vector<std::string>{"2"}},
    {"Flagged", "Gaps", std::vector<std::string>{"9", "2", "4", "2"}},
    {"Events", "Not quite an event", std::vector<std::string>{}},
};

// Objects of one source file are initialised from top to bottom, so kPhotos is ready here.
const Answers kExpected = {
    {"Photos", "Trip", "Empty", "Trip", "Gaps", "Not quite an event"},
    {
        {kPhotos[0].path.value(), kPhotos[1].path.value(), kPhotos[2].path.value()},
        {kPhotos[2].path.value(), kPhotos[0].path.value()},
        {},
        {kPhotos[1].path.value()},
        {kPhotos[1].path.value(), kPhotos[1].path.value()},
        {},
    },
};

TEST_F(ReaderTest, NewReaderIsEmpty)
{
    CRZIphotoReader reader;
    EXPECT_EQ(reader.getMenuCount(), 0);
    EXPECT_EQ(reader.getMenuName(0), nullptr);
    EXPECT_EQ(reader.getPhotoCount(0), 0);
    EXPECT_EQ(reader.getPhotoPath(0, 0), nullptr);
}

TEST_F(ReaderTest, ListsAlbumsInFileOrderAndLeavesOutEventsAndIncompleteAlbums)
{
    useLibrary(albumDatabase(kPhotos, kAlbums));
    CRZIphotoReader reader;
    ASSERT_TRUE(reader.loadIphotoData());
    EXPECT_EQ(answers(reader), kExpected);
    // Leaving albums out is normal and must not be logged.
    EXPECT_TRUE(g_log.empty());
}

TEST_F(ReaderTest, WhitespaceBetweenElementsDoesNotChangeTheResult)
{
    for (bool pretty : {true, false}) {
        SCOPED_TRACE(pretty ? "pretty" : "compact");
        // In the indented form the parser sees text nodes between the elements, and a reader that
        // took the next node for the next element would lose the value after a key.
        useLibrary(albumDatabase(kPhotos, kAlbums, pretty));
        CRZIphotoReader reader;
        ASSERT_TRUE(reader.loadIphotoData());
        EXPECT_EQ(answers(reader), kExpected);
    }
}

TEST_F(ReaderTest, NameQueriesAnswerForTheFirstAlbumOfThatName)
{
    useLibrary(albumDatabase(kPhotos, kAlbums));
    CRZIphotoReader reader;
    ASSERT_TRUE(reader.loadIphotoData());

    // The first "Trip" holds photos 3 and 1, the second only photo 2, so index 2 answers null
    // rather than running on into the second album.
    EXPECT_EQ(reader.getPhotoCount("Trip"), 2);
    EXPECT_STREQ(reader.getPhotoPath(0, "Trip"), kPhotos[2].path->c_str());
    EXPECT_STREQ(reader.getPhotoPath(1, "Trip"), kPhotos[0].path->c_str());
    EXPECT_EQ(reader.getPhotoPath(2, "Trip"), nullptr);
    EXPECT_EQ(reader.getPhotoCount("Gaps"), 2);
    EXPECT_EQ(reader.getPhotoCount("Empty"), 0);
    // Names compare byte for byte.
    EXPECT_EQ(reader.getPhotoCount("trip"), 0);
    EXPECT_EQ(reader.getPhotoCount("Birthday"), 0);
    EXPECT_EQ(reader.getPhotoCount(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(reader.getPhotoPath(0, static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(reader.getPhotoPath(0, "Birthday"), nullptr);
}

TEST_F(ReaderTest, OutOfRangeIndexesAnswerNullOrZero)
{
    useLibrary(albumDatabase(kPhotos, kAlbums));
    CRZIphotoReader reader;
    ASSERT_TRUE(reader.loadIphotoData());
    const int menus = reader.getMenuCount();
    ASSERT_EQ(menus, 6);

    for (int m : {-1, menus, 1 << 30}) {
        SCOPED_TRACE(m);
        EXPECT_EQ(reader.getMenuName(m), nullptr);
        EXPECT_EQ(reader.getPhotoCount(m), 0);
        EXPECT_EQ(reader.getPhotoPath(0, m), nullptr);
    }
    // Photo and album are wrong in turn: one before the first, one past the three of "Photos", the
    // first of the photoless "Empty", and a plausible photo in an album far out of range.
    const std::pair<int, int> badPhotos[] = {{-1, 0}, {3, 0}, {0, 2}, {1, 1 << 30}};
    for (auto [photo, menu] : badPhotos) {
        SCOPED_TRACE(std::to_string(photo) + " of " + std::to_string(menu));
        EXPECT_EQ(reader.getPhotoPath(photo, menu), nullptr);
    }
    EXPECT_EQ(reader.getPhotoPath(-1, "Photos"), nullptr);
    EXPECT_EQ(reader.getPhotoPath(3, "Photos"), nullptr);
}

TEST_F(ReaderTest, SecondLoadAppendsAnotherCopy)
{
    useLibrary(albumDatabase(kPhotos, kAlbums));
    CRZIphotoReader reader;
    ASSERT_TRUE(reader.loadIphotoData());
    ASSERT_TRUE(reader.loadIphotoData());

    // A load adds to what is there and clears nothing, so the reader ends with twelve albums and
    // the first six keep their indexes.
    Answers twice = kExpected;
    twice.names.insert(twice.names.end(), kExpected.names.begin(), kExpected.names.end());
    twice.paths.insert(twice.paths.end(), kExpected.paths.begin(), kExpected.paths.end());
    EXPECT_EQ(answers(reader), twice);
}

TEST_F(ReaderTest, NamesAndPathsAreTheBytesOfTheFile)
{
    // Valid multi-byte UTF-8, a byte that is not UTF-8, references the parser
    // resolves itself, CDATA, an empty name and surrounding spaces.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Caf\xc3\xa9 \xf0\x9f\x93\xb7", "Caf\xc3\xa9 \xf0\x9f\x93\xb7"},
        {"R&amp;D &lt;2&gt; &#x41;&#66;", "R&D <2> AB"},
        {"<![CDATA[a<b]]>c", "a<bc"},
        {"", ""},
        {"  spaced  ", "  spaced  "},
        {"\xe9t\xe9", "\xe9t\xe9"},
    };
    // Each album lists the same photo, so a name lookup that succeeds answers 1 and one that fails
    // 0.
    std::vector<FixtureAlbum> albums;
    for (const auto& c : cases)
        albums.push_back({"Regular", c.first, std::vector<std::string>{"p"}});
    useLibrary(albumDatabase({{"p", "/photos/\xc3\xa9t\xc3\xa9 &amp; more.jpg"}}, albums));

    CRZIphotoReader reader;
    ASSERT_TRUE(reader.loadIphotoData());
    ASSERT_EQ(reader.getMenuCount(), static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(reader.getMenuName(static_cast<int>(i)), nullptr);
        EXPECT_EQ(std::string(reader.getMenuName(static_cast<int>(i))), cases[i].second);
    }
    EXPECT_STREQ(reader.getPhotoPath(0, 0), "/photos/\xc3\xa9t\xc3\xa9 & more.jpg");
    // These bytes are not valid UTF-8, though the file declares UTF-8. The lookup matches them as
    // they are, without a conversion that would replace them.
    EXPECT_EQ(reader.getPhotoCount("\xe9t\xe9"), 1);
}

TEST_F(ReaderTest, WithoutALibraryNothingLoadsAndNothingIsLogged)
{
    // A null array stands for no file, an empty one for a file of zero bytes; isNull tells them
    // apart below, which isEmpty would not.
    const std::vector<std::pair<const char*, QByteArray>> preferences = {
        {"no preference file", QByteArray()},
        {"empty file", QByteArray("")},
        {"not a property list", QByteArray("LibraryPath=/tmp")},
        {"no LibraryPath", "<plist><dict><key>Other</key><string>/tmp</string></dict></plist>"},
        {"LibraryPath not a string", "<plist><dict><key>LibraryPath</key><integer>4</integer></dict></plist>"},
        {"root not a dictionary", "<plist><array><string>/tmp</string></array></plist>"},
    };
    for (const auto& [what, bytes] : preferences) {
        SCOPED_TRACE(what);
        QFile::remove(preferenceFilePath());
        if (!bytes.isNull())
            writePreferenceFile(bytes);
        CRZIphotoReader reader;
        EXPECT_FALSE(reader.loadIphotoData());
        EXPECT_EQ(reader.getMenuCount(), 0);
    }
    // Having no library is an ordinary state, unlike a library that is named but cannot be read,
    // which does leave a log line.
    EXPECT_TRUE(g_log.empty());
}

TEST_F(ReaderTest, ReadsABinaryPreference)
{
    const QString dir = writeLibrary("binary", albumDatabase(kPhotos, kAlbums));
    plist_t dict = plist_new_dict();
    // The dictionary takes over the string node, so freeing the dictionary is enough.
    plist_dict_set_item(dict, "LibraryPath", plist_new_string(QFile::encodeName(dir).constData()));
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(dict, &bin, &length);
    plist_free(dict);
    ASSERT_NE(bin, nullptr);
    ASSERT_TRUE(QByteArray(bin, 8).startsWith("bplist"));
    // The length is needed because binary data may hold zero bytes. The array takes a copy, so the
    // buffer can be freed right after.
    writePreferenceFile(QByteArray(bin, static_cast<qsizetype>(length)));
    std::free(bin);

    CRZIphotoReader reader;
    ASSERT_TRUE(reader.loadIphotoData());
    EXPECT_EQ(answers(reader), kExpected);
}

TEST_F(ReaderTest, LeadingTildeStandsForHome)
{
    const QString home = freshDir("home");
    QDir(home).mkpath("Pictures/iPhoto Library");
    writeFile(home + "/Pictures/iPhoto Library/AlbumData.xml", albumDatabase(kPhotos, kAlbums));
    // Only the tilde is replaced, so "~Pictures" is HOME followed by "Pictures".
    QDir(home).mkpath("xPictures");
    // A different album tells this library from the one above, so a load from the wrong folder
    // shows.
    writeFile(home + "/xPictures/AlbumData.xml", albumDatabase(kPhotos, {{"Regular", "x", std::nullopt}}));

    qputenv("HOME", QFile::encodeName(home));
    writeLibraryPathPreference("~/Pictures/iPhoto Library");
    {
        CRZIphotoReader reader;
        ASSERT_TRUE(reader.loadIphotoData());
        EXPECT_EQ(answers(reader), kExpected);
    }

    // HOME ending in "x" joins with "Pictures" to the folder xPictures; a slash put in between
    // would lead to x/Pictures, which does not exist.
    qputenv("HOME", QFile::encodeName(home + "/x"));
    writeLibraryPathPreference("~Pictures");
    {
        CRZIphotoReader reader;
        ASSERT_TRUE(reader.loadIphotoData());
        EXPECT_STREQ(reader.getMenuName(0), "x");
    }

    // Without HOME the tilde cannot be replaced, and the load fails without a log line.
    qunsetenv("HOME");
    writeLibraryPathPreference("~/Pictures/iPhoto Library");
    {
        CRZIphotoReader reader;
        EXPECT_FALSE(reader.loadIphotoData());
    }
    EXPECT_TRUE(g_log.empty());
}

TEST_F(ReaderTest, UnreadableDatabaseIsLoggedOnce)
{
    const QString dir = freshDir("unreadable");
    // The third case needs its explicit length: the text starts with a zero byte, which would
    // otherwise end it at once. Three control bytes and seven letters make 10.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"missing folder", QByteArray()},
        {"empty file", QByteArray("")},
        {"not XML at all", QByteArray("\x00\x01\x02garbage", 10)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // Cleared for each case, so that the count below is the lines of one load.
        g_log.clear();
        const QString lib = dir + "/" + what;
        if (!bytes.isNull()) {
            QDir().mkpath(lib);
            writeFile(lib + "/AlbumData.xml", bytes);
        }
        writeLibraryPathPreference(QFile::encodeName(lib).toStdString());
        CRZIphotoReader reader;
        EXPECT_FALSE(reader.loadIphotoData());
        EXPECT_EQ(reader.getMenuCount(), 0);
        ASSERT_EQ(g_log.size(), 1u);
        EXPECT_EQ(g_log[0].first, 1);
        EXPECT_EQ(g_log[0].second, kReadError);
    }
}

TEST_F(ReaderTest, DocumentWithoutRootElementFailsQuietly)
{
    // Text with no element in it fails too, but unlike the unreadable files above it leaves no log
    // line.
    useLibrary("garbage text without any element");
    CRZIphotoReader reader;
    EXPECT_FALSE(reader.loadIphotoData());
    EXPECT_TRUE(g_log.empty());
}

TEST_F(ReaderTest, DamagedDatabaseKeepsWhatCanBeRecovered)
{
    const QByteArray whole = albumDatabase(kPhotos, kAlbums);
    // Cut inside the second "Trip" album: everything before it is recovered.
    const qsizetype cut = whole.indexOf("<string>Flagged</string>");
    // indexOf gives -1 if the text is gone from the fixture, and the cut would then mean nothing.
    ASSERT_GT(cut, 0);
    useLibrary(whole.left(cut));

    CRZIphotoReader reader;
    ASSERT_TRUE(reader.loadIphotoData());
    const Answers got = answers(reader);
    // The cut leaves "Gaps" with a type key but no value, so it drops out. Both albums named
    // "Trip" lie before it and stay whole, which makes four: "Photos", "Trip", "Empty", "Trip".
    ASSERT_EQ(got.names.size(), 4u);
    EXPECT_EQ(got.names, std::vector<std::string>(kExpected.names.begin(), kExpected.names.begin() + 4));
    EXPECT_EQ(got.paths, std::vector<std::vector<std::string>>(kExpected.paths.begin(), kExpected.paths.begin() + 4));
}

TEST_F(ReaderTest, MalformedStructureGivesFewerEntriesNotACrash)
{
    struct Case {
        const char* what;
        QByteArray body; // the top-level dictionary's content
        std::vector<std::string> names;
        int photosInFirst;
    };
    // The one album lists photo 1, so its photo count tells whether the master list of a case
    // still yielded that photo.
    const QByteArray album = "<key>List of Albums</key><array><dict><key>Album Type</key><string>Regular</string>"
                             "<key>AlbumName</key><string>A</string><key>KeyList</key><array><string>1</string>"
                             "</array></dict></array>";
    const QByteArray photo1 = "<key>1</key><dict><key>ImagePath</key><string>/p/1.jpg</string></dict>";
    // Bodies may break the pairing of keys and values, yet each load must succeed. In the master
    // list a key without a value waits for the next dictionary, so 0 and 1 share one and photo 1
    // is found. A value of the wrong kind counts as missing. Text is gathered from nested elements
    // too, so an A followed by a nested B gives the name "AB".
    const std::vector<Case> cases = {
        {"no master list", album, {"A"}, 0},
        {"master list followed by an array", "<key>Master Image List</key><array>" + photo1 + "</array>" + album,
         {"A"}, 0},
        {"photo key without its dictionary",
         "<key>Master Image List</key><dict><key>1</key></dict>" + album, {"A"}, 0},
        {"image path of the wrong kind",
         "<key>Master Image List</key><dict><key>1</key><dict><key>ImagePath</key><integer>3</integer></dict>"
         "</dict>" + album,
         {"A"}, 0},
        {"ImagePath key last", "<key>Master Image List</key><dict><key>1</key><dict><key>ImagePath</key>"
                               "</dict></dict>" + album,
         {"A"}, 0},
        {"keys sharing one dictionary",
         "<key>Master Image List</key><dict><key>0</key><key>1</key>"
         "<dict><key>ImagePath</key><string>/p/1.jpg</string></dict></dict>" + album,
         {"A"}, 1},
        {"no album list", "<key>Master Image List</key><dict>" + photo1 + "</dict>", {}, 0},
        {"album list followed by a dictionary",
         "<key>Master Image List</key><dict>" + photo1 + "</dict><key>List of Albums</key><dict>"
         "<key>Album Type</key><string>Regular</string><key>AlbumName</key><string>A</string></dict>",
         {}, 0},
        {"album key without value",
         "<key>List of Albums</key><array><dict><key>Album Type</key><key>AlbumName</key></dict></array>", {}, 0},
        {"key list of the wrong kind",
         "<key>Master Image List</key><dict>" + photo1 + "</dict><key>List of Albums</key><array><dict>"
         "<key>Album Type</key><string>Regular</string><key>AlbumName</key><string>A</string>"
         "<key>KeyList</key><string>1</string></dict></array>",
         {"A"}, 0},
        {"nested elements inside texts",
         "<key>Master Image List</key><dict>" + photo1 + "</dict><key>List of Albums</key><array><dict>"
         "<key>Album Type</key><string>Reg<b>ular</b></string><key>AlbumName</key><string>A<i>B</i></string>"
         "<key>KeyList</key><array><string><x>1</x></string></array></dict></array>",
         {"AB"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useLibrary("<plist><dict>" + c.body + "</dict></plist>");
        CRZIphotoReader reader;
        ASSERT_TRUE(reader.loadIphotoData());
        ASSERT_EQ(reader.getMenuCount(), static_cast<int>(c.names.size()));
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_STREQ(reader.getMenuName(static_cast<int>(i)), c.names[i].c_str());
        if (!c.names.empty()) {
            EXPECT_EQ(reader.getPhotoCount(0), c.photosInFirst);
        }
    }
}

TEST_F(ReaderTest, LibraryPathMustFitTheBuffer)
{
    // Folder names that bring the whole database path to exactly 1023 bytes
    // (the longest that fits with its terminating zero) and to 1024.
    const QString base = freshDir("long");
    const int suffix = static_cast<int>(std::strlen("/AlbumData.xml"));
    for (int total : {1023, 1024}) {
        SCOPED_TRACE(total);
        QString dir = base + "/" + QString::number(total);
        while (QFile::encodeName(dir).size() + suffix < total) {
            // One byte is kept for the slash. With 450 bytes to go, the parts add 1 + 200, 1 + 200
            // and 1 + 47. Stopping at 200 keeps each folder name under the usual limit of 255
            // bytes.
            const int room = total - suffix - static_cast<int>(QFile::encodeName(dir).size()) - 1;
            dir += "/" + QString(std::min(room, 200), QChar('d'));
        }
        ASSERT_EQ(QFile::encodeName(dir).size() + suffix, total);
        ASSERT_TRUE(QDir().mkpath(dir));
        writeFile(dir + "/AlbumData.xml", albumDatabase(kPhotos, kAlbums));
        writeLibraryPathPreference(QFile::encodeName(dir).toStdString());

        CRZIphotoReader reader;
        // 1023 bytes and the terminating zero fill 1024 exactly; with one byte more the load fails
        // instead of reading from a shortened path.
        EXPECT_EQ(reader.loadIphotoData(), total == 1023);
        EXPECT_EQ(reader.getMenuCount(), total == 1023 ? 6 : 0);
    }
}

TEST_F(ReaderTest, ExternalEntitiesAndDtdsAreNotRead)
{
    const QString secretDir = freshDir("secret");
    const QString secret = secretDir + "/secret.txt";
    writeFile(secret, "TOPSECRET");
    const QString dtd = secretDir + "/evil.dtd";
    writeFile(dtd, "<!ENTITY fromdtd \"DTDSECRET\">");
    const QByteArray secretUrl = "file://" + QFile::encodeName(secret);

    // Three ways to bring in outside text: an entity that names a file, a whole external DTD, and
    // a parameter entity that pulls the DTD in. Both files hold the word SECRET, so one search
    // covers them.
    const QByteArray doctypes[] = {
        "<!DOCTYPE plist [ <!ENTITY xxe SYSTEM \"" + secretUrl + "\"> ]>\n",
        "<!DOCTYPE plist SYSTEM \"file://" + QFile::encodeName(dtd) + "\">\n",
        "<!DOCTYPE plist [ <!ENTITY % ext SYSTEM \"file://" + QFile::encodeName(dtd) + "\"> %ext; ]>\n",
    };
    for (const QByteArray& doctype : doctypes) {
        SCOPED_TRACE(doctype.toStdString());
        useLibrary(albumDatabase({{"1", "/p/&xxe;&fromdtd;.jpg"}},
                                 {{"Regular", "A&xxe;&fromdtd;B", std::vector<std::string>{"1"}}}, true, doctype));
        CRZIphotoReader reader;
        ASSERT_TRUE(reader.loadIphotoData());
        ASSERT_EQ(reader.getMenuCount(), 1);
        const std::string name = reader.getMenuName(0);
        EXPECT_EQ(name.find("SECRET"), std::string::npos) << name;
        const char* path = reader.getPhotoPath(0, 0);
        // The photo itself may be dropped, so a null path is accepted.
        if (path) {
            EXPECT_EQ(std::string(path).find("SECRET"), std::string::npos) << path;
        }
    }
}

TEST_F(ReaderTest, EntityExpansionCannotBlowUpTheTexts)
{
    // Nested expansion is stopped by the parser; a single large entity
    // referenced many times is legal XML and would otherwise become a name of
    // 400 MB from a file of 140 KB.
    std::string laughs = "<!DOCTYPE plist [\n<!ENTITY l0 \"lol\">\n";
    // Each level repeats the one below ten times, so the ninth would unfold to 10^9 copies of
    // three letters, about 3 GB.
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n";
    const std::string wide = "<!DOCTYPE plist [ <!ENTITY big \"" + std::string(40000, 'x') + "\"> ]>\n";
    std::string manyRefs;
    for (int i = 0; i < 10000; ++i)
        manyRefs += "&big;";

    const std::vector<std::pair<std::string, std::string>> cases = {
        {laughs, "A&l9;"},
        {wide, "A" + manyRefs},
    };
    for (const auto& [doctype, name] : cases) {
        useLibrary(albumDatabase({{"1", "/p/1.jpg"}}, {{"Regular", name, std::vector<std::string>{"1"}}}, true,
                                 QByteArray::fromStdString(doctype)));
        CRZIphotoReader reader;
        // The result is left open, as the parser may refuse such a file; whatever album does come
        // out must have a short name.
        reader.loadIphotoData();
        for (int m = 0; m < reader.getMenuCount(); ++m) {
            const char* got = reader.getMenuName(m);
            ASSERT_NE(got, nullptr);
            EXPECT_LT(std::strlen(got), 1000u);
        }
    }
}

// Small files whose entries all point at one long text: what the reader
// keeps grows with the file, not with the number of entries times the text.
TEST_F(ReaderTest, EntriesSharingALongPathCostTheFileNotTheProduct)
{
    const std::string longPath = "/p/" + std::string(50000, 'x') + ".jpg";
    constexpr int kEntries = 4000;
    std::string waitingKeys;
    std::string keyList;
    // The waiting keys are all different and the listed ones all 0, so each case can reach 4,000
    // photos in one album.
    for (int i = 0; i < kEntries; ++i) {
        waitingKeys += "<key>" + std::to_string(i) + "</key>";
        keyList += "<string>0</string>";
    }
    const std::string photo = "<dict><key>ImagePath</key><string>" + longPath + "</string></dict>";
    struct Case {
        const char* what;
        std::string body; // the top-level dictionary's content
        int photos;       // in the one album
    };
    const Case cases[] = {
        // Every key takes the next dictionary: 4,000 photos of one path.
        {"keys waiting for one dictionary",
         "<key>Master Image List</key><dict>" + waitingKeys + photo + "</dict><key>List of Albums</key><array>"
         "<dict><key>Album Type</key><string>Regular</string><key>AlbumName</key><string>A</string>"
         "<key>KeyList</key><array>" + keyList + "</array></dict></array>",
         kEntries},
        {"one photo listed again and again",
         "<key>Master Image List</key><dict><key>0</key>" + photo + "</dict><key>List of Albums</key><array>"
         "<dict><key>Album Type</key><string>Regular</string><key>AlbumName</key><string>A</string>"
         "<key>KeyList</key><array>" + keyList + "</array></dict></array>",
         kEntries},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray file = QByteArray::fromStdString("<plist><dict>" + c.body + "</dict></plist>");
        // The input has to stay small for the memory limit to mean something. In the first case
        // about 59 KB of keys, 72 KB of list and 50 KB of path make some 181 KB.
        ASSERT_LT(file.size(), 300 * 1024);
        useLibrary(file);
        // Created after the file is built, so that the test's own strings are in place before the
        // load is measured.
        const PeakMemory peak;
        {
            CRZIphotoReader reader;
            ASSERT_TRUE(reader.loadIphotoData());
            ASSERT_EQ(reader.getMenuCount(), 1);
            ASSERT_EQ(reader.getPhotoCount(0), c.photos);
            // The last entry must still answer the full path, so the saving cannot come from
            // shortening or dropping texts.
            const char* last = reader.getPhotoPath(c.photos - 1, 0);
            EXPECT_EQ(std::string(last ? last : "<null>"), longPath);
        }
        // A copy of the path per entry would be 200 MB.
        EXPECT_LT(peak.risenMB(), 40) << "MB";
    }
}

} // namespace
