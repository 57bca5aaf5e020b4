// Library items: made from files, tag tests and the archive.
#include <gtest/gtest.h>

#include "model/QKMatter.h"
#include "model/QKResource.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKSystemResource.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "tests/model/catalogue/CatalogueFixture.h"

namespace {

// Writes an item to an archive and reads it back as T. The class names in allowed limit what may
// be built, so a null result can mean that the stored class was not permitted.
template <class T>
std::shared_ptr<T> roundTrip(const std::shared_ptr<QKResource>& item, const QStringList& allowed)
{
    // All three classes are registered whatever T is, because the class built is the one named in
    // the archive and may be a subclass of T.
    QKResource::registerArchiveClass();
    QKSystemResource::registerArchiveClass();
    QKMatter::registerArchiveClass();
    const QByteArray data = platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue(item));
    return platform::KeyedUnarchiver::unarchiveObjectOfClass<T>(data, allowed);
}

} // namespace

// Keeps apart an absent tag list and an empty one, which answer differently when a named tag is
// asked for.
TEST(QKResourceTest, ThemeTags)
{
    struct Case {
        std::optional<QStringList> tags;
        QString asked;
        bool contains;
    };
    // All matches a named tag but not a null one. An empty list matches only the null tag, and an
    // absent list matches both.
    const std::vector<Case> cases = {
        {QStringList{"All"}, "Sport", true},
        {QStringList{"All"}, QString(), false},
        {QStringList{"Food"}, "Food", true},
        {QStringList{"Food"}, "Sport", false},
        {QStringList{}, "Food", false},
        {QStringList{}, QString(), true},
        {std::nullopt, "Food", true},
        {std::nullopt, QString(), true},
    };
    for (const Case& c : cases) {
        QKResource item;
        // An absent list is tested by leaving the new item untouched, because setThemesArr refuses
        // nullopt.
        if (c.tags) {
            EXPECT_TRUE(item.setThemesArr(c.tags));
        }
        EXPECT_EQ(item.containsThemesCategory(c.asked), c.contains)
            << (c.tags ? c.tags->join(",").toStdString() : "absent") << " asked " << c.asked.toStdString();
    }
    QKResource item;
    item.setThemesArr(QStringList{"Food"});
    // The refused call must also keep the tags set before it, so a list once set cannot be taken
    // back to absent this way.
    EXPECT_FALSE(item.setThemesArr(std::nullopt));
    EXPECT_EQ(item.themeArr(), QStringList{"Food"});
}

// Follows one picture into the user store, the system store and the matter class. The name loses
// its extension, the description keeps it, and the identify gets a prefix for its type and store.
TEST_F(CatalogueTest, UserItemMadeFromAFile)
{
    const QString path = image("sunset.jpg");
    const auto first = QKResource::initWithFilename_resourceType(path, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->resourceName(), "sunset");
    EXPECT_EQ(first->resourceDescription(), "sunset.jpg");
    EXPECT_EQ(first->resourceOriPath(), path);
    EXPECT_EQ(first->resourceIdentify(), "User_Background_sunset.jpg");
    EXPECT_EQ(first->themeArr(), QStringList());
    EXPECT_FALSE(first->isSystemResource());
    EXPECT_EQ(first->imageUID(), first->resourceIdentify());
    EXPECT_EQ(first->imageTitle(), "sunset");
    // The size is that of the fixture's test image, so it shows that the picture can be loaded
    // again through the item.
    EXPECT_EQ(first->imageRepresentation().size(), QSize(4, 3));
    EXPECT_TRUE(QFile::exists(userFolder("background") + "/User_Background_sunset.jpg"));

    // The same file a second time does not replace the first copy. A number is put before the
    // extension to keep the identify unique.
    const auto second = QKResource::initWithFilename_resourceType(path, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->resourceIdentify(), "User_Background_sunset 1.jpg");

    // The system store has its own names, so the two user copies do not force a number here.
    const auto shipped = QKSystemResource::initWithFilename_resourceType(path, 1);
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->resourceIdentify(), "Background_sunset.jpg");
    EXPECT_TRUE(shipped->isSystemResource());
    EXPECT_EQ(shipped->imageRepresentation().size(), QSize(4, 3));

    const auto matter = QKMatter::initWithFilename_resourceType(path, 0);
    ASSERT_TRUE(matter);
    EXPECT_EQ(matter->matterCategory(), "MatterCategory");
    EXPECT_EQ(matter->resourceIdentify(), "User_Matter_sunset.jpg");
}

TEST_F(CatalogueTest, ItemIsNotMadeWhenTheStoreGivesNoIdentify)
{
    platform::LogCapture log;
    // Without an identify from the store the item could never find its image again, so null is
    // returned instead of a half-made object.
    EXPECT_FALSE(QKResource::initWithFilename_resourceType(resources() + "/missing.png", 3));
    EXPECT_TRUE(log.contains("Can't create resource fly weight"));
}

TEST_F(CatalogueTest, ItemsRoundTripThroughTheArchiveWithTheirClass)
{
    auto item = std::make_shared<QKSystemResource>();
    item->setResourceName("wave");
    item->setResourceIdentify("Frame_wave.png");
    item->setThemesArr(QStringList{"Sport", "Food"});
    // Allowing QKResource also lets its subclass QKSystemResource through, and the object comes
    // back as that subclass, not as the base.
    const auto back = roundTrip<QKResource>(item, {"QKResource"});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->archiveClassName(), "QKSystemResource");
    EXPECT_TRUE(back->isSystemResource());
    EXPECT_EQ(back->resourceName(), "wave");
    EXPECT_EQ(back->resourceIdentify(), "Frame_wave.png");
    EXPECT_EQ(back->themeArr(), (QStringList{"Sport", "Food"}));
    // The path was never set, and it returns as null rather than as an empty string.
    EXPECT_TRUE(back->resourceOriPath().isNull());

    // Written without a tag list: read back with none, which answers as empty.
    auto untagged = std::make_shared<QKResource>();
    // The absence of a tag list has to survive the archive. If it came back as an empty list, the
    // item would stop matching named tags.
    const auto noTags = roundTrip<QKResource>(untagged, {"QKResource"});
    ASSERT_TRUE(noTags);
    EXPECT_FALSE(noTags->themeArr().has_value());
    EXPECT_TRUE(noTags->containsThemesCategory(QString()));

    auto matter = QKMatter::initWithFilename_resourceType(image("p.png"), 0);
    ASSERT_TRUE(matter);
    // The category is replaced by a path with a slash, to show that it is stored as it stands and
    // that the default does not return on reading.
    matter->setMatterCategory("Holiday/Beach");
    const auto matterBack = roundTrip<QKMatter>(matter, {"QKMatter"});
    ASSERT_TRUE(matterBack);
    EXPECT_EQ(matterBack->matterCategory(), "Holiday/Beach");
    EXPECT_EQ(matterBack->resourceIdentify(), matter->resourceIdentify());
    EXPECT_EQ(matterBack->resourceType(), 0);

    // A class the caller did not allow is never made.
    EXPECT_FALSE(roundTrip<QKResource>(matter, {"QKSystemResource"}));
}
