// The catalogue: combined index, additions, removals and what survives a restart.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "model/QKMatter.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceMgr.h"
#include "model/QKSystemResource.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "tests/model/catalogue/CatalogueFixture.h"

using tessaly::test::readFile;
using tessaly::test::writeFile;

namespace {

// Stands in for the template class in the template lists.
class FakeTemplate : public QKResource {
public:
    // The archive stores an item under this name, so the list written to disk says QKTemplate.
    // Reading it back therefore needs the decoder that registerFake installs under the same name.
    QString archiveClassName() const override { return "QKTemplate"; }
    QStringList archiveClassChain() const override { return {"QKTemplate", "QKResource", "NSObject"}; }
    // Sets only the identify and the name. The other fields keep their defaults, which is enough
    // for tests that compare identifies or look for an image name held inside a template.
    static std::shared_ptr<FakeTemplate> make(const QString& identify, const QString& name)
    {
        auto t = std::make_shared<FakeTemplate>();
        t->setResourceIdentify(identify);
        t->setResourceName(name);
        return t;
    }
    // Has to run before a manager reads a stored template list, because the unarchiver builds
    // objects through this registry. The decoder makes a FakeTemplate and lets the QKResource part
    // read its own fields.
    static void registerFake()
    {
        // QKResource is given as the parent class, matching the chain that archiveClassChain
        // reports for the object being written.
        platform::KeyedArchiveRegistry::registerClass("QKTemplate", {"QKResource"},
                                                      [](platform::KeyedUnarchiver& coder) {
                                                          auto t = std::make_shared<FakeTemplate>();
                                                          t->decodeResourceFields(coder);
                                                          return std::static_pointer_cast<platform::Codable>(t);
                                                      });
    }
};

// Gives the combined list of one type in index order. It walks up from 0 and stops at the first
// index that answers null, so it relies on the list having no gaps and needs no count method for
// the type.
QStringList identifies(const QKResourceMgr& mgr, std::int32_t type)
{
    QStringList out;
    for (qint64 i = 0;; ++i) {
        const auto item = mgr.getResource_atIndex(type, i);
        if (!item)
            return out;
        out << item->resourceIdentify();
    }
}

} // namespace

// Builds three system and two user frames, then checks the same expectations on the live manager
// and on a second one that has only the stored data to go by.
TEST_F(CatalogueTest, SystemItemsComeFirstAndBothListsSurviveARestart)
{
    QKResourceMgr mgr;
    for (const char* name : {"f1.png", "f2.png", "f3.png"})
        ASSERT_TRUE(mgr.addFrameResource_userDefined(image(name), false));
    // The addition reports success although the image never becomes a list entry. That is why the
    // count below is 5 and not 6.
    ASSERT_TRUE(mgr.addFrameResource_userDefined(image("border_mask.png"), false));
    // Type 3 is the frame type, so the general addition fills the same list as
    // addFrameResource_userDefined does for the system items.
    for (const char* name : {"u1.png", "u2.png"})
        ASSERT_TRUE(mgr.addResource_resourceType_userDefined(image(name), 3, true));

    // The store puts Frame_ before a system file name and User_Frame_ before a user one. Indexes 0
    // to 2 are the system part and 3 to 4 the user part.
    const QStringList expected = {"Frame_f1.png", "Frame_f2.png", "Frame_f3.png", "User_Frame_u1.png",
                                  "User_Frame_u2.png"};
    // Built only after the additions and without a call to updateDataInfo, so it shows that an
    // addition saves its list by itself.
    QKResourceMgr restarted;
    for (const QKResourceMgr* m : {&mgr, &restarted}) {
        EXPECT_EQ(m->getFrameCount(), 5);
        EXPECT_EQ(identifies(*m, 3), expected);
        EXPECT_EQ(m->getFrameAtIndex(2)->resourceIdentify(), "Frame_f3.png");
        EXPECT_TRUE(m->getFrameAtIndex(2)->isSystemResource());
        EXPECT_EQ(m->getFrameAtIndex(3)->resourceIdentify(), "User_Frame_u1.png");
        EXPECT_FALSE(m->getFrameAtIndex(3)->isSystemResource());
        // With five items the last index is 4, so 5 is the first one past the end. Outside indexes
        // answer null on either side.
        EXPECT_FALSE(m->getFrameAtIndex(5));
        EXPECT_FALSE(m->getFrameAtIndex(-1));
    }
    // The mask is in the frame store, not in the list.
    QKResourceFlyWeight* store = QKResourceFlyWeight::resourceFlyWeight();
    EXPECT_FALSE(store->imageInfoInfile_identify(3, "Frame_border_mask.png").isEmpty());
    // Index 2 is a system frame and index 4 a user frame, so these two lines load one image from
    // each store.
    EXPECT_FALSE(restarted.getFrameAtIndex(2)->imageRepresentation().isNull());
    EXPECT_FALSE(restarted.getFrameAtIndex(4)->imageRepresentation().isNull());
}

// A removal changes only the manager's memory until updateDataInfo writes the list, unlike an
// addition, which is stored at once. Each type goes through the same steps by way of a pointer to
// its own remove method.
TEST_F(CatalogueTest, RemovalsAreSavedByUpdateDataInfo)
{
    struct Case {
        std::int32_t type;
        bool (QKResourceMgr::*remove)(qint64);
    };
    const std::vector<Case> cases = {
        {0, &QKResourceMgr::removeMatterAtIndex},  {1, &QKResourceMgr::removeBackgroundAtIndex},
        {2, &QKResourceMgr::removePatternAtIndex}, {3, &QKResourceMgr::removeFrameAtIndex},
        {6, &QKResourceMgr::removeClipArtAtIndex}, {8, &QKResourceMgr::removeLayoutAtIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The stores are shared by all cases of the loop, but each case uses another type, so the
        // lists start empty and never mix.
        QKResourceMgr mgr;
        ASSERT_TRUE(mgr.addResource_resourceType_userDefined(image("s.png"), c.type, false));
        ASSERT_TRUE(mgr.addResource_resourceType_userDefined(image("a.png"), c.type, true));
        ASSERT_TRUE(mgr.addResource_resourceType_userDefined(image("b.png"), c.type, true));
        // Holds the system item at 0 and the user items a and b at 1 and 2. It later serves both
        // as the unsaved state and as the source of the expected result.
        const QStringList before = identifies(mgr, c.type);
        ASSERT_EQ(before.size(), 3);

        // The index counts through the combined list: 1 is the first user item, a, because the
        // system item takes 0.
        EXPECT_TRUE((mgr.*c.remove)(1));
        // Two items are left after the removal, so the highest valid index is now 1. An index
        // outside the list is refused and changes nothing.
        EXPECT_FALSE((mgr.*c.remove)(2));
        EXPECT_FALSE((mgr.*c.remove)(-1));
        // Not saved yet: a restart still has it.
        EXPECT_EQ(identifies(QKResourceMgr(), c.type), before);
        EXPECT_TRUE(mgr.updateDataInfo(c.type));
        // Only a is gone from the stored lists, so the system item and b remain in their old
        // order.
        EXPECT_EQ(identifies(QKResourceMgr(), c.type), (QStringList{before[0], before[2]}));
    }
}

// A system addition goes to the list file in the resource folder, while a user addition must leave
// that file byte for byte as it was.
TEST_F(CatalogueTest, SystemAdditionsWriteTheListFile)
{
    QKResourceMgr mgr;
    ASSERT_TRUE(mgr.addFillPixResource_userDefined(image("fill.png"), false));
    const QByteArray list = readFile(resources() + "/fill_pix_info");
    ASSERT_FALSE(list.isEmpty());
    // The root is an array and its entries are allowed as QKResource. That also admits the
    // subclass QKSystemResource, and each entry keeps its own class name, as checked below.
    const auto items = platform::KeyedUnarchiver::unarchiveObjectWithData(list, {"NSArray", "QKResource"})
                           .objectsAs<QKResource>();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->resourceIdentify(), "FillPix_fill.png");
    EXPECT_EQ(items[0]->archiveClassName(), "QKSystemResource");
    // A user addition leaves the shipped list alone.
    ASSERT_TRUE(mgr.addFillPixResource_userDefined(image("mine.png"), true));
    EXPECT_EQ(readFile(resources() + "/fill_pix_info"), list);
}

// Ties each type number to the two places its lists are kept. Changing a file name or key here
// means that lists already stored under the old one are no longer found.
TEST_F(CatalogueTest, EachTypeSavesUnderItsListFileAndDefaultsKey)
{
    struct Case {
        std::int32_t type;
        const char* listFile;
        const char* defaultsKey;
    };
    // Text styles wait for their class.
    const std::vector<Case> cases = {
        {0, "matter_info", "kQKUserResourceMatter"},
        {1, "background_info", "kQKUserResourceBackground"},
        {2, "pattern_info", "kQKUserResourcePattern"},
        {3, "frame_info", "kQKUserResourceFrame"},
        {4, "fill_pix_info", "kQKUserResourceFillPix"},
        {5, "templateThumbnail_info", "kQKUserResourceTemplateThumbnail"},
        {6, "clipArt_info", "kQKUserResourceClipArt"},
        {8, "themesLayoutThumbnail_info", "kQKUserResourceThemesLayout"},
    };
    QKResourceMgr mgr;
    platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(mgr.addResource_resourceType_userDefined(image("s.png"), c.type, false));
        EXPECT_TRUE(QFile::exists(resources() + "/" + c.listFile));
        // Checked between the two additions on purpose: once the user item is added the key is
        // filled, and a system item wrongly saved there would go unnoticed.
        EXPECT_TRUE(defaults.dataForKey(c.defaultsKey).isEmpty());
        ASSERT_TRUE(mgr.addResource_resourceType_userDefined(image("u.png"), c.type, true));
        EXPECT_FALSE(defaults.dataForKey(c.defaultsKey).isEmpty());
    }
    // Templates come in as finished objects rather than as image files, so they have their own
    // addition method. A plain QKResource is accepted here, since only the place of saving
    // matters.
    ASSERT_TRUE(mgr.addTemplateByTemplate(std::make_shared<QKResource>()));
    EXPECT_FALSE(defaults.dataForKey("kQKUserResourceTemplateInfo").isEmpty());
    // Theme categories are plain names instead of items, yet they follow the same split: the
    // user's go to the defaults and the system ones to a list file.
    ASSERT_TRUE(mgr.addThemesTemplateCategory_userDefined("Mine", true));
    EXPECT_FALSE(defaults.dataForKey("kQKThemesTemplateCategory").isEmpty());
    ASSERT_TRUE(mgr.addThemesTemplateCategory_userDefined("Shipped", false));
    EXPECT_TRUE(QFile::exists(resources() + "/themesTemplateCategory_info"));
}

// A source image that does not exist makes the addition return false, log a message chosen by the
// type and leave the list empty. Types that take no image additions are refused as well.
TEST_F(CatalogueTest, FailedAdditionsLogTheirTypeAndAddNothing)
{
    struct Case {
        std::int32_t type;
        bool user;
        const char* message;
    };
    const QString missing = resources() + "/missing.png";
    // Types 2 and 5 have messages of their own, while 0, 3 and 7 share the general one. Both user
    // and system additions are covered.
    for (const Case& c : {Case{2, true, "Failed to create Pattern"}, Case{5, false, "Failed to create TemplateThumbnail."},
                          Case{3, true, "Failed to create resource."}, Case{0, true, "Failed to create resource."},
                          Case{7, true, "Failed to create resource."}}) {
        // The manager and the log capture are new for each case, so neither a message nor an item
        // from an earlier case can satisfy the checks.
        QKResourceMgr mgr;
        platform::LogCapture log;
        EXPECT_FALSE(mgr.addResource_resourceType_userDefined(missing, c.type, c.user));
        EXPECT_TRUE(log.contains(c.message)) << c.type;
        EXPECT_FALSE(mgr.getResource_atIndex(c.type, 0));
    }
    QKResourceMgr mgr;
    // The image exists this time, so the refusal comes from the type alone. Type 9 is the template
    // list, which is readable through getResource_atIndex but is not filled from image files.
    EXPECT_FALSE(mgr.addResource_resourceType_userDefined(image("x.png"), 9, true));
    EXPECT_FALSE(mgr.addResource_resourceType_userDefined(image("x.png"), -1, true));
}

// Covers three kinds of bad data: bytes that are no archive in a file, a valid archive with a
// string as its root, and bytes that are no archive in the defaults.
TEST_F(CatalogueTest, UnreadableListsGiveEmptyLists)
{
    ASSERT_TRUE(writeFile(resources() + "/frame_info", "not an archive"));
    // A well-formed archive whose root is not a list.
    ASSERT_TRUE(writeFile(resources() + "/background_info",
                          platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue("x"))));
    // The length is passed explicitly because the data begins with a zero byte, at which a plain C
    // string would end. Two control bytes and the seven letters make 9.
    platform::Defaults::standardUserDefaults().setObject_forKey(QByteArray("\x00\x01garbage", 9), "kQKUserResourceFrame");
    // The manager has to be created after the bad data is in place, so that it meets that data
    // when it loads its lists.
    QKResourceMgr mgr;
    EXPECT_EQ(mgr.getFrameCount(), 0);
    EXPECT_EQ(mgr.getBackgroundCount(), 0);
    // What the user had stays as it was: an addition to a list that could
    // not be read is refused rather than writing the empty list over it, and
    // it leaves no copy behind.
    EXPECT_FALSE(mgr.addFrameResource_userDefined(image("a.png"), true));
    EXPECT_EQ(mgr.getFrameCount(), 0);
    // Saving by hand is refused too, so the empty list in memory cannot reach the defaults by this
    // way either.
    EXPECT_FALSE(mgr.updateDataInfo(3));
    EXPECT_EQ(platform::Defaults::standardUserDefaults().dataForKey("kQKUserResourceFrame"),
              QByteArray("\x00\x01garbage", 9));
    EXPECT_EQ(readFile(resources() + "/frame_info"), QByteArray("not an archive"));
    // The image copy for a user frame would land in this folder. Finding no files there shows that
    // the refused addition did not leave one.
    const QString frames = QKResourceFlyWeight::resourceFlyWeight()->getUserResourcePath(3);
    EXPECT_TRUE(QDir(frames).entryList(QDir::Files).isEmpty());
}

// The shipped frame list cannot be written (a folder stands where the file
// goes): the frame's image, already appended to the store, is taken out.
TEST_F(CatalogueTest, AFailedListWriteLeavesNothingInTheStore)
{
    // A folder with the name of the list file makes opening that file for writing fail, while the
    // rest of the resource folder stays writable.
    ASSERT_TRUE(QDir().mkpath(resources() + "/frame_info"));
    QKResourceMgr mgr;
    EXPECT_FALSE(mgr.addFrameResource_userDefined(image("b.png"), false));
    EXPECT_EQ(mgr.getFrameCount(), 0);
    // An empty answer means that the store has no record under this identify. An image left here
    // would be one that no list names.
    EXPECT_TRUE(QKResourceFlyWeight::resourceFlyWeight()->imageInfoInfile_identify(3, "Frame_b.png").isEmpty());
    // The failed write must not have replaced the folder by a file, or the checks above would have
    // passed for another reason.
    EXPECT_TRUE(QFileInfo(resources() + "/frame_info").isDir());
}

// An addition cut off between writing its image and writing its list leaves
// an image no list names (here written straight into the stores, as such an
// addition leaves them). The next addition to that store drops it, and
// nothing that anything still names: a listed item, a frame's mask, a name a
// template holds, a name the open work holds.
TEST_F(CatalogueTest, TheNextAdditionDropsImagesNothingNames)
{
    // The template list is read back when names in use are gathered and when later managers are
    // created, so its class must be known first.
    FakeTemplate::registerFake();
    QKResourceFlyWeight* store = QKResourceFlyWeight::resourceFlyWeight();
    {
        QKResourceMgr mgr;
        ASSERT_TRUE(mgr.addFrameResource_userDefined(image("f1.png"), false));
        ASSERT_TRUE(mgr.addFrameResource_userDefined(image("f1_mask.png"), false));
        ASSERT_TRUE(mgr.addFrameResource_userDefined(image("u1.png"), true));
        // A template that holds the name of a frame no frame list names.
        ASSERT_FALSE(store->addFlyWeightToUser_resourceType(image("held.png"), 3).isEmpty());
        // The frame's identify is placed in the template's name field. Nothing else names that
        // image, so it survives only if the fields of templates are searched as well.
        ASSERT_TRUE(mgr.addTemplateByTemplate(FakeTemplate::make("t1", "User_Frame_held.png")));
    }
    // These three go to the stores directly and enter no list. The returned identifies are checked
    // exactly because the later comparisons depend on the names being free of a number.
    ASSERT_EQ(store->addFlyWeightToSystem_resourceType(image("cut.png"), 3), "Frame_cut.png");
    ASSERT_EQ(store->addFlyWeightToUser_resourceType(image("cutu.png"), 3), "User_Frame_cutu.png");
    ASSERT_EQ(store->addFlyWeightToUser_resourceType(image("open.png"), 3), "User_Frame_open.png");
    // Only the address of this variable is used, as the key under which the names are registered
    // and later removed. Its value plays no part.
    int openWork = 0;
    QKResourceMgr::addNamesInUse(&openWork, [] { return QSet<QString>{"User_Frame_open.png"}; });
    // Reads the folder anew on each call and sorts the names, so the comparisons do not depend on
    // the order the file system gives.
    auto userFiles = [this] {
        QStringList files = QDir(userFolder("frame")).entryList(QDir::Files);
        files.sort();
        return files;
    };

    // A list that cannot be read may name anything: nothing is dropped.
    platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    // The damaged list belongs to clip art, not to frames. One unreadable list of another type is
    // enough to hold back the dropping of frame images.
    defaults.setObject_forKey(QByteArray("\x00\x01garbage", 9), "kQKUserResourceClipArt");
    // A temporary manager is used so that it loads the damaged list. The addition itself still
    // succeeds, since the frame list is readable; only the dropping is left out.
    ASSERT_TRUE(QKResourceMgr().addFrameResource_userDefined(image("u2.png"), true));
    EXPECT_TRUE(userFiles().contains("User_Frame_cutu.png"));
    defaults.removeObjectForKey("kQKUserResourceClipArt");

    // Created after the damaged entry is removed, so all of its lists can be read and dropping is
    // possible again.
    QKResourceMgr next;
    // A system addition looks through the system store. Frame_cut.png goes, while
    // Frame_f1_mask.png stays although no list has it, because it belongs to the listed frame f1.
    ASSERT_TRUE(next.addFrameResource_userDefined(image("f2.png"), false));
    QStringList records = store->systemRecordNames(3);
    records.sort();
    EXPECT_EQ(records, (QStringList{"Frame_f1.png", "Frame_f1_mask.png", "Frame_f2.png"}));
    EXPECT_TRUE(userFiles().contains("User_Frame_cutu.png")) << "only the store written to is looked at";
    // Now the user store is looked through: User_Frame_cutu.png goes, held stays for the template,
    // open for the registered names, and u1, u2 and u3 because they are listed.
    ASSERT_TRUE(next.addFrameResource_userDefined(image("u3.png"), true));
    EXPECT_EQ(userFiles(), (QStringList{"User_Frame_held.png", "User_Frame_open.png", "User_Frame_u1.png",
                                        "User_Frame_u2.png", "User_Frame_u3.png"}));
    // Loads the images themselves, since a name that is still present does not prove that its data
    // can still be read after others were taken out.
    for (const char* kept : {"Frame_f1.png", "Frame_f2.png", "User_Frame_u1.png", "User_Frame_u3.png"})
        EXPECT_FALSE(store->getFlyWeight_resourceType(kept, 3).isNull()) << kept;

    // Once the open work lets its image go, the next addition drops it.
    QKResourceMgr::removeNamesInUse(&openWork);
    ASSERT_TRUE(store->addFlyWeightToUser_resourceType(image("cutv.png"), 3) == "User_Frame_cutv.png");
    ASSERT_TRUE(next.addFrameResource_userDefined(image("u4.png"), true));
    EXPECT_FALSE(userFiles().contains("User_Frame_open.png"));
    EXPECT_FALSE(userFiles().contains("User_Frame_cutv.png"));
}

// A user photo remembers the path it was added from, and that path can be found by identify and
// outlives a restart.
TEST_F(CatalogueTest, PhotoLookups)
{
    QKResourceMgr mgr;
    const QString path = image("holiday.jpg");
    ASSERT_TRUE(mgr.addMatterResource_userDefined(path, true));
    EXPECT_EQ(mgr.getUserMatterOriPathInResourceId("User_Matter_holiday.jpg"), path);
    // An unknown identify gives a null string rather than an empty path.
    EXPECT_TRUE(mgr.getUserMatterOriPathInResourceId("User_Matter_other.jpg").isNull());
    ASSERT_TRUE(mgr.getMatterWithIdentify("User_Matter_holiday.jpg"));
    EXPECT_EQ(mgr.getMatterWithIdentify("User_Matter_holiday.jpg")->matterCategory(), "MatterCategory");
    // The index is one of the combined list, which holds a single user photo here. Outside indexes
    // answer false instead of failing.
    EXPECT_TRUE(mgr.isUserMatter(0));
    EXPECT_FALSE(mgr.isUserMatter(1));
    EXPECT_FALSE(mgr.isUserMatter(-1));
    EXPECT_EQ(QKResourceMgr().getMatterAtIndex(0)->resourceOriPath(), path);
}

// Counts only system items, either among given combined indexes or by theme tag.
TEST_F(CatalogueTest, SystemCountsByIndexAndTag)
{
    QKResourceMgr mgr;
    ASSERT_TRUE(mgr.addBackgroundResource_userDefined(image("b1.png"), false));
    ASSERT_TRUE(mgr.addBackgroundResource_userDefined(image("b2.png"), false));
    ASSERT_TRUE(mgr.addBackgroundResource_userDefined(image("b3.png"), true));
    EXPECT_EQ(mgr.getSysbackGroundCount(), 2);
    // Indexes 0 and 1 are system items, 2 is the user's, and -1 and 7 are outside the list, so
    // only two of the five count.
    EXPECT_EQ(mgr.getSysbackGroundCountBy({0, 1, 2, -1, 7}), 2);
    EXPECT_EQ(mgr.getSysClipArtCountBy({0}), 0);

    ASSERT_TRUE(mgr.addPatternResource_userDefined(image("p1.png"), false));
    ASSERT_TRUE(mgr.addPatternResource_userDefined(image("p2.png"), false));
    ASSERT_TRUE(mgr.addPatternResource_userDefined(image("p3.png"), false));
    // The tags are set on the item the manager hands out, and the counts below see them, so both
    // work on the same object.
    mgr.getPatternAtIndex(0)->setThemesArr(QStringList{"All"});
    mgr.getPatternAtIndex(1)->setThemesArr(QStringList{"Food"});
    // p1 is tagged All and p2 Food, while p3 has no tags. Food matches p1 and p2, Sport only p1,
    // and a null tag only p3.
    EXPECT_EQ(mgr.getSysPatternCountBy("Food"), 2);
    EXPECT_EQ(mgr.getSysPatternCountBy("Sport"), 1);
    EXPECT_EQ(mgr.getSysPatternCountBy(QString()), 1);
}

// Follows templates through loading, adding, finding, removing, replacing and saving, and then
// theme categories. Template type 9 is used wherever the general methods are called.
TEST_F(CatalogueTest, TemplatesAndThemeNames)
{
    FakeTemplate::registerFake();
    // The manager makes new templates through this function. Returning null for a null id lets the
    // test reach the path where no template could be made.
    QKResourceMgr::setTemplateMaker([](const QString& id, const QString& name, const QString&) {
        return id.isNull() ? nullptr : FakeTemplate::make(id, name);
    });
    // Writes the system list by hand, before the manager exists, so that s0 and s1 are there when
    // it loads.
    ASSERT_TRUE(writeFile(resources() + "/template_info",
                          platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue::arrayOfObjects(
                              std::vector<std::shared_ptr<FakeTemplate>>{FakeTemplate::make("s0", "Sea"),
                                                                         FakeTemplate::make("s1", "Sky")}))));
    QKResourceMgr mgr;
    EXPECT_EQ(mgr.getSysTemplateCount(), 2);
    ASSERT_TRUE(mgr.addTemplateWithID_withName_withCategory("u0", "Mine", "Themes"));
    ASSERT_TRUE(mgr.addTemplateByTemplate(FakeTemplate::make("u1", "Copy")));
    {
        platform::LogCapture log;
        EXPECT_FALSE(mgr.addTemplateWithID_withName_withCategory(QString(), "x", "Themes"));
        EXPECT_TRUE(log.contains("newTemplate is nil"));
        EXPECT_FALSE(mgr.addTemplateByTemplate(nullptr));
        EXPECT_TRUE(log.contains("copyTemplate is nil"));
    }
    EXPECT_EQ(identifies(QKResourceMgr(), 9), (QStringList{"s0", "s1", "u0", "u1"}));

    // The combined order is s0, s1, u0, u1, so u1 is at 3. An unknown or null identify answers 0,
    // which is also the index of s0.
    EXPECT_EQ(mgr.templateIndexByIdentify("u1"), 3);
    EXPECT_EQ(mgr.templateIndexByIdentify("nope"), 0);
    EXPECT_EQ(mgr.templateIndexByIdentify(QString()), 0);
    EXPECT_EQ(mgr.getTemplateByIdentify("s1")->resourceName(), "Sky");
    EXPECT_FALSE(mgr.getTemplateByIdentify(QString()));

    mgr.removeTemplateAtIndex(1); // a system template: nothing happens
    mgr.removeTemplateAtIndex(9);
    EXPECT_EQ(identifies(mgr, 9), (QStringList{"s0", "s1", "u0", "u1"}));
    // Index 2 is u0, a user template, so this removal takes effect and leaves s0, s1 and u1.
    mgr.removeTemplateAtIndex(2);
    // Unlike removal by index, removal by identify also takes a system template. The second call
    // finds nothing and reports false.
    EXPECT_TRUE(mgr.removeTemplateByidentify("s0"));
    EXPECT_FALSE(mgr.removeTemplateByidentify("s0"));
    // After the removals the list is s1, u1, so index 1 replaces u1. Index 2 is past the end, and
    // the replacement is ignored rather than appended.
    mgr.replaceTemplateAtIndex_withTemplate(1, FakeTemplate::make("u1b", "Edited"));
    mgr.replaceTemplateAtIndex_withTemplate(2, FakeTemplate::make("zz", "Outside"));
    EXPECT_EQ(identifies(mgr, 9), (QStringList{"s1", "u1b"}));
    EXPECT_TRUE(mgr.updateDataInfo(9));
    EXPECT_EQ(identifies(QKResourceMgr(), 9), (QStringList{"s1", "u1b"}));

    {
        platform::LogCapture log;
        EXPECT_FALSE(mgr.addThemesTemplateCategory_userDefined(QString(), true));
        EXPECT_TRUE(log.contains("category is nil,add fail!"));
    }
    EXPECT_TRUE(mgr.addThemesTemplateCategory_userDefined("Shipped", false));
    EXPECT_TRUE(mgr.addThemesTemplateCategory_userDefined("Mine", true));
    QKResourceMgr restarted;
    // Categories follow the same order as items: system names first, then the user's. An index
    // past the end gives a null string.
    EXPECT_EQ(restarted.getThemesCategoryCount(), 2);
    EXPECT_EQ(restarted.getThemesTemplateCategoryAtIndex(0), "Shipped");
    EXPECT_EQ(restarted.getThemesTemplateCategoryAtIndex(1), "Mine");
    EXPECT_TRUE(restarted.getThemesTemplateCategoryAtIndex(2).isNull());
    // The maker is static and would otherwise stay set for every test that runs later in the same
    // process.
    QKResourceMgr::setTemplateMaker(nullptr);
}

// These lists come from static methods and need no stored data, so the test runs without the
// fixture.
TEST(QKResourceMgrTest, Vocabularies)
{
    // Types 10 and 12 and a negative type have no formats and give an empty list, while types 0
    // and 11 share the full image list. The order of the formats is part of the check.
    EXPECT_EQ(QKResourceMgr::supportFormat(10), QStringList());
    EXPECT_EQ(QKResourceMgr::supportFormat(12), QStringList());
    EXPECT_EQ(QKResourceMgr::supportFormat(-1), QStringList());
    const QStringList formats = {"jpg", "bmp", "jpeg", "gif", "png", "tiff", "tif", "ico", "icns", "tga", "psd"};
    EXPECT_EQ(QKResourceMgr::supportFormat(11), formats);
    EXPECT_EQ(QKResourceMgr::supportFormat(0), formats);
    EXPECT_EQ(QKResourceMgr::supportTemplateCategory(), (QStringList{"Themes", "Layout"}));
    EXPECT_EQ(QKResourceMgr::supportTemplateLayoutCategory().size(), 5);
    EXPECT_EQ(QKResourceMgr::supportTemplateThemesCategory().size(), 7);
}
