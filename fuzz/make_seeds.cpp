// Writes the fuzz targets' seed corpora with the application's own writers:
// `tessaly-fuzz-seeds <folder>` makes one sub-folder per target.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "fuzz/PasteboardPayload.h"
#include "model/QKCalendar/QKCalendar.h"
#include "model/QKCategory.h"
#include "model/QKLayout.h"
#include "model/QKMatter.h"
#include "model/QKModelClasses.h"
#include "model/QKResource.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateCategoryMgr.h"
#include "model/StoreIndex.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "model/vocabulary/QKPasteboard.h"
#include "model/vocabulary/QKPasteboardTypes.h"
#include "platform/KeyedArchive.h"
#include "tests/iphotoreader/reader/AlbumDatabaseFixture.h"

using platform::ArchiveValue;

namespace {

// Set by main() before the first seed is written; seed() builds every path from it.
QString g_out;
int g_written = 0;

// Writes one seed into its target's sub-folder, making the folder when needed, and ends the
// program on failure. No caller therefore has to check a result, and a run that finishes has
// written everything it counted.
void seed(const char* target, const char* name, const QByteArray& bytes)
{
    const QString dir = g_out + u'/' + QString::fromLatin1(target);
    QDir().mkpath(dir);
    // Empty bytes count as a failure. fileBytes() answers an empty array for a file it cannot
    // open, so a missing source stops the run here instead of leaving a useless seed.
    if (bytes.isEmpty() || !tessaly::fuzz::writeFile(dir + u'/' + QString::fromLatin1(name), bytes)) {
        std::fprintf(stderr, "tessaly-fuzz-seeds: could not write %s/%s\n", target, name);
        std::exit(1);
    }
    ++g_written;
}

// A border at the given rectangle, with everything else as its constructor leaves it.
std::shared_ptr<TSYBorderLayout> slot(double x, double y, double w, double h)
{
    auto element = std::make_shared<TSYBorderLayout>();
    element->setResourcePos(platform::Rect(x, y, w, h));
    return element;
}

// Only the position varies; the size is fixed at 300 by 80.
std::shared_ptr<QKText> text(double x, double y)
{
    auto element = std::make_shared<QKText>();
    element->setResourcePos(platform::Rect(x, y, 300, 80));
    return element;
}

// The year is fixed instead of taken from the clock, so this setting does not vary from run to
// run.
std::shared_ptr<QKCalendar> calendar()
{
    auto element = std::make_shared<QKCalendar>();
    element->setYear(2027);
    element->setResourcePos(platform::Rect(40, 40, 500, 400));
    return element;
}

// A template with each kind of element the canvas copies: two borders, a text and a calendar. It
// serves both the archive seeds and the pasteboard seeds, so a change here alters both corpora.
std::shared_ptr<QKTemplate> collage()
{
    auto templ = std::make_shared<QKTemplate>();
    templ->setResourceIdentify(QStringLiteral("fuzz_template"));
    templ->setCanvasSize(platform::Size{1200, 900});
    templ->setCanvasFillColor(platform::Color::calibratedRGB(0.9, 0.8, 0.7));
    templ->addBorderToTemplateWithBorderLayout(slot(50, 50, 400, 300));
    templ->addBorderToTemplateWithBorderLayout(slot(500, 80, 300, 500));
    // The colour is addressed by border index, so the borders have to be added first. It is a
    // device colour while the canvas fill is a calibrated one, which puts both kinds into the
    // archive.
    templ->setBordersColor_withBorderIndex(platform::Color::deviceRGB(1, 0, 0), 0);
    templ->addTextToTemplateLickBorder(text(100, 700));
    templ->addCalendarToTemplateLickBorder(calendar());
    return templ;
}

// Covers the unarchiver from several sides: a whole template in two property list formats, a list
// of mixed library objects, a category tree, and a dictionary of plain values.
void keyedArchives()
{
    using platform::KeyedArchiver;
    seed("keyed_unarchiver", "template", KeyedArchiver::archivedDataWithRootObject(ArchiveValue(collage())));
    // The same content as the seed before, but as XML, so that the fuzzer starts with a valid
    // example of that format too.
    seed("keyed_unarchiver", "template_xml",
         KeyedArchiver::archivedDataWithRootObject(ArchiveValue(collage()), platform::PlistFormat::Xml));

    auto resource = std::make_shared<QKResource>();
    resource->setResourceIdentify(QStringLiteral("Frame_wood.png"));
    seed("keyed_unarchiver", "library_list",
         KeyedArchiver::archivedDataWithRootObject(ArchiveValue::array(
             {ArchiveValue(resource), ArchiveValue(std::make_shared<QKLayout>()),
              ArchiveValue(std::make_shared<QKMatter>())},
             true)));

    auto tree = std::make_shared<QKTemplateCategoryMgr>();
    tree->addCategory(std::make_shared<QKCategory>(QStringLiteral("Trips"), QStringLiteral("QK_Main_Category"), false));
    // The second path names the category added just above, which makes the tree two levels deep:
    // Summer lies inside Trips.
    tree->addCategory(std::make_shared<QKCategory>(QStringLiteral("Summer"), QStringLiteral("QK_Main_Category/Trips"), false));
    seed("keyed_unarchiver", "category_tree", KeyedArchiver::archivedDataWithRootObject(ArchiveValue(tree)));

    platform::AttributedString styled;
    styled.string = QStringLiteral("Grüße");
    // Run lengths count UTF-16 units and together cover the string: "Gr" takes the first 2 with a
    // font, "üße" the other 3 with a colour, making the 5 units of the text. The umlaut and sharp
    // s also keep the string from being plain ASCII.
    styled.runs = {{2, {{QStringLiteral("NSFont"), ArchiveValue(platform::Font{QStringLiteral("Helvetica"), 24})}}},
                   {3, {{QStringLiteral("NSColor"), ArchiveValue(platform::Color::white(0.5))}}}};
    // Puts value types side by side that a template need not contain, among them a null inside an
    // array. The data entry gives its length of 3 explicitly because its first byte is zero, which
    // would otherwise end it at once.
    const ArchiveValue values = ArchiveValue::dictionary({
        {QStringLiteral("string"), ArchiveValue::mutableString(QStringLiteral("text"))},
        {QStringLiteral("integer"), ArchiveValue::integer(-42)},
        {QStringLiteral("real"), ArchiveValue::real(2.5)},
        {QStringLiteral("bool"), ArchiveValue::boolean(true)},
        {QStringLiteral("data"), ArchiveValue::data(QByteArray("\0\1\2", 3))},
        {QStringLiteral("point"), ArchiveValue::point(QPointF(1, 2))},
        {QStringLiteral("size"), ArchiveValue::size(QSizeF(3, 4))},
        {QStringLiteral("rect"), ArchiveValue::rect(QRectF(5, 6, 7, 8))},
        {QStringLiteral("indexes"), ArchiveValue::indexSet(platform::IndexSet::fromIndexes({1, 2, 3, 9}), true)},
        {QStringLiteral("styled"), ArchiveValue::attributedString(styled)},
        {QStringLiteral("shared"), ArchiveValue::array({ArchiveValue(QStringLiteral("a")), ArchiveValue()})},
    });
    seed("keyed_unarchiver", "values", KeyedArchiver::archivedDataWithRootObject(values));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drives a real store through its life and saves the file at each stage: head only, one entry,
// three entries, and two after a removal. `scratch` has to be the folder made by
// startApplication(), because the store finds its file through the resources path set there.
void imageStores(const QString& scratch)
{
    QKResourceFlyWeight store;
    const QString storePath = scratch + QStringLiteral("/resources/frame.tsy");
    // Comes straight from the store's default head, so this seed does not depend on a file on
    // disk.
    seed("image_store", "empty", QKResourceFlyWeight::defaultFileHead());
    QStringList names;
    // Three encodings of a 4 by 3 picture give the store entries with different contents and
    // lengths, so that later offsets depend on earlier sizes.
    for (const auto& [name, colour, format] : {std::tuple{"red.png", Qt::red, "PNG"}, std::tuple{"blue.jpg", Qt::blue, "JPEG"},
                                             std::tuple{"green.bmp", Qt::green, "BMP"}}) {
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = scratch + u'/' + QString::fromLatin1(name);
        picture.save(path, format);
        // The store answers the name it filed the picture under, which may differ from the file's;
        // the removal below needs that name.
        names.append(store.addFlyWeightToSystem_resourceType(path, 3));
        if (names.size() == 1)
            seed("image_store", "one_entry", fileBytes(storePath));
    }
    seed("image_store", "three_entries", fileBytes(storePath));
    // The same entries with the end table listing them last to first: sound,
    // the table need not follow the file order.
    if (const auto table = StoreIndex::readTable(storePath)) {
        // Everything before the end table is kept as it is, so the locations inside the records
        // stay right and only their order changes. Records listed as red, blue, green come out as
        // green, blue, red.
        QByteArray reordered = fileBytes(storePath).left(qsizetype(table->endTableOffset));
        for (auto it = table->records.rbegin(); it != table->records.rend(); ++it)
            reordered += StoreIndex::encodeRecord(*it);
        seed("image_store", "table_out_of_order", reordered);
    }
    // The reordered copy existed only in memory, so the store still has its original table. Index
    // 1 is the blue picture, the second of the three added, so entries added before and after it
    // have to survive.
    store.removeFlyWeight_resourceType(names[1], 3);
    seed("image_store", "after_removal", fileBytes(storePath));
}

void albumDatabases()
{
    using tessaly::test::FixtureAlbum;
    using tessaly::test::FixturePhoto;
    // The second path has a space and a non-ASCII letter, and the third photo has no path at all
    // although an album lists it.
    const std::vector<FixturePhoto> photos = {
        {"101", std::string("/home/u/Pictures/a.jpg")}, {"102", std::string("/home/u/Pictures/b é.png")}, {"103", {}}};
    // Photo 102 belongs to two albums, and the last album has neither a type nor any photos, so
    // the reader meets absent keys as well as complete ones.
    const std::vector<FixtureAlbum> albums = {
        {std::string("Regular"), std::string("Holiday"), std::vector<std::string>{"101", "102", "103"}},
        {std::string("Special Month"), std::string("May"), std::vector<std::string>{"102"}},
        {{}, std::string("No type"), {}},
    };
    // The flag changes only how the document is laid out: both seeds describe the same photos and
    // albums.
    seed("album_reader", "pretty", tessaly::test::albumDatabase(photos, albums, true));
    seed("album_reader", "compact", tessaly::test::albumDatabase(photos, albums, false));
}

// Builds the answers from shared pieces: one user and one set of entities go into the original
// tweet, and the retweet wraps that tweet whole.
void twitterAnswers()
{
    const QJsonObject user{
        {"id_str", "12"}, {"name", "Ada"}, {"screen_name", "ada"}, {"description", "bio"},
        {"profile_image_url_https", "https://pbs.example/ada_normal.png"}, {"verified", true},
        {"location", "Here"}, {"url", "https://example.org/"}, {"statuses_count", 10}, {"listed_count", 1},
        {"friends_count", 2}, {"followers_count", 3},
    };
    const QJsonObject entities{
        {"hashtags", QJsonArray{QJsonObject{{"text", "tag"}, {"indices", QJsonArray{0, 4}}}}},
        {"urls", QJsonArray{QJsonObject{{"url", "https://t.co/x"}, {"expanded_url", "https://example.org/long"},
                                         {"indices", QJsonArray{5, 19}}}}},
        {"user_mentions", QJsonArray{QJsonObject{{"screen_name", "ada"}, {"indices", QJsonArray{20, 24}}}}},
    };
    const QJsonObject original{
        {"id_str", "7"}, {"text", "#tag https://t.co/x @ada"}, {"created_at", "Wed Aug 27 13:08:45 +0000 2008"},
        {"favorited", false}, {"in_reply_to_status_id", QJsonValue::Null}, {"user", user}, {"entities", entities},
    };
    // Starts as a copy, then gets its own id and a numeric reply id where the original has null,
    // so both forms of that field are covered.
    QJsonObject retweet = original;
    retweet["id_str"] = "8";
    retweet["in_reply_to_status_id"] = 7;
    retweet["retweeted_status"] = original;
    seed("twitter_models", "tweet", QJsonDocument(original).toJson(QJsonDocument::Compact));
    seed("twitter_models", "retweet", QJsonDocument(retweet).toJson(QJsonDocument::Compact));
    seed("twitter_models", "user", QJsonDocument(user).toJson(QJsonDocument::Compact));
    // A stored answer whose path is fixed at build time; if it cannot be read, seed() ends the
    // program.
    seed("twitter_models", "photo_tweet_answer", fileBytes(QStringLiteral(TESSALY_TWITTER_ANSWER)));
}

// What a copy or a drag of this application puts on the pasteboard, format by format.
QByteArray payloadOf(QKPasteboard& pasteboard)
{
    // takeMimeData() hands the object over, so it is owned here and freed on return.
    std::unique_ptr<QMimeData> mime(pasteboard.takeMimeData());
    QList<std::pair<QString, QByteArray>> formats;
    for (const QString& format : mime->formats())
        formats.append({format, mime->data(format)});
    // Formats that have no number in pasteboardFormats() are dropped by the joining, so a seed
    // holds just what the target can select.
    return tessaly::fuzz::joinPayload(formats);
}

// Each block starts from its own pasteboard and fills it with formats that belong to one kind of
// transfer. Together they give the target's readers something valid to find.
void pasteboardPayloads()
{
    {
        // Lists are used for all three element formats, even for the single text and calendar,
        // because that is how the target reads them.
        QKPasteboard copy = QKPasteboard::dragPasteboard();
        copy.setArchivedValue_forType(ArchiveValue::array({ArchiveValue(slot(10, 10, 200, 100)), ArchiveValue(slot(300, 10, 80, 80))}, true),
                                      QString::fromLatin1(QK_Border_type));
        copy.setArchivedValue_forType(ArchiveValue::array({ArchiveValue(text(10, 300))}, true), QString::fromLatin1(QK_Texture_type));
        copy.setArchivedValue_forType(ArchiveValue::array({ArchiveValue(calendar())}, true), QString::fromLatin1(QK_Calendar_type));
        copy.setCopySpaceSize(QSizeF(1200, 900));
        seed("pasteboard", "canvas_copy", payloadOf(copy));
    }
    {
        QKPasteboard drag = QKPasteboard::dragPasteboard();
        drag.setMatterIdentifies({QStringLiteral("Matter_1.png"), QStringLiteral("Matter_2.png")});
        drag.setIphotoPaths({QStringLiteral("/home/u/Pictures/a.jpg")});
        // The gap after 0 makes the set two separate ranges instead of one.
        drag.setDeviceImageIndexes(platform::IndexSet::fromIndexes({0, 2, 3}));
        seed("pasteboard", "photo_drag", payloadOf(drag));
    }
    {
        QKPasteboard drag = QKPasteboard::dragPasteboard();
        drag.setClipArtIdentify(QStringLiteral("clipArt_star.png"));
        drag.setFrameIdentify(QStringLiteral("Frame_wood.png"));
        drag.setFilenames({QStringLiteral("/home/u/Pictures/c.jpg")});
        seed("pasteboard", "element_drag", payloadOf(drag));
    }
    {
        // The text and the template are stored as bare objects, matching the single-object reading
        // of these two formats.
        QKPasteboard drag = QKPasteboard::dragPasteboard();
        drag.setArchivedValue_forType(ArchiveValue(text(0, 0)), QString::fromLatin1(QKTextDragType));
        drag.setArchivedValue_forType(ArchiveValue(collage()), QString::fromLatin1(QKTemplateCopyType));
        seed("pasteboard", "text_and_template", payloadOf(drag));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessaly-fuzz-seeds <folder>\n");
        return 2;
    }
    // Command line paths arrive in the system's file name encoding, which decodeName() turns into
    // a QString.
    g_out = QFile::decodeName(argv[1]);
    // Has to precede the writers: it creates the scratch folder and the resources path that
    // imageStores() works in.
    tessaly::fuzz::startApplication(&argc, &argv);
    // Model classes are registered before the first archive is written, as the fuzz targets do
    // before reading one.
    QKRegisterModelClasses();
    keyedArchives();
    imageStores(tessaly::fuzz::scratchPath());
    albumDatabases();
    twitterAnswers();
    pasteboardPayloads();
    // Reached only when every seed was written, since seed() exits on the first failure.
    std::printf("tessaly-fuzz-seeds: %d seeds in %s\n", g_written, argv[1]);
    return 0;
}
