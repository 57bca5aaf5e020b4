/*
 * Exercises the photo panel, QKMatterCtrl, against the catalogue shared by the whole process: its
 * category tree, imports, renames, deletions, drags and thumbnails. The fixture empties the
 * catalogue and drops the stored tree and the library preference before each test, then builds
 * panels whose questions and unreadable-file reports end up in its own fields. A test that wants a
 * photo library writes it before it makes the panel. Trees and photo lists are saved along the
 * way, so a second panel or a fresh QKResourceMgr within a test shows what has been stored.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <memory>

#include "app/QKImageBrowserView.h"
#include "app/QKOutlineView.h"
#include "app/QKiPhoto/QKMatterBrowserModel.h"
#include "app/QKiPhoto/QKMatterCategoryModel.h"
#include "app/QKiPhoto/QKMatterCtrl.h"
#include "app/QKiPhoto/QKMatterDelegate.h"
#include "model/QKMatter.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceMgr.h"
#include "model/vocabulary/QKDefaultsKeys.h"
#include "model/vocabulary/QKLocalizedString.h"
#include "model/vocabulary/QKNotifications.h"
#include "model/vocabulary/QKPasteboard.h"
#include "model/vocabulary/QKPasteboardTypes.h"
#include "platform/Defaults.h"
#include "tests/support/FileEvents.h"
#include "tests/support/TestSupport.h"

using tessaly::test::freshDir;
using tessaly::test::writeFile;
using CategoryPtr = QKMatterCtrl::CategoryPtr;

namespace {

// The instance the panel works on too. A QKResourceMgr built directly, as some tests do, reads the
// saved list instead and so shows what is on disk.
QKResourceMgr* catalogue()
{
    return QKResourceMgr::shareResourceMgr();
}

// Returns the path so that calls can be nested in importFiles. The format is passed on its own and
// is not taken from the name, so a .png needs "PNG" as well. A failed save marks the test as
// failed, but the path still comes back.
QString writePhoto(const QString& dir, const QString& name, QSize size = QSize(12, 8), const char* format = "JPEG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir + "/" + name;
    EXPECT_TRUE(image.save(path, format));
    return path;
}

QString preferencePath()
{
    return QFile::decodeName(qgetenv("XDG_CONFIG_HOME")) + "/com.apple.iPhoto.plist";
}

// A photo library with two albums ("Summer" with three photos, "Winter" with
// one) and the preference that points the reader at it.
void writePhotoLibrary(const QString& photoDir)
{
    const QString library = freshDir("iphoto-library");
    QByteArray images;
    // Keys 1 to 4 stand for album1.jpg to album4.jpg; the key lists below refer to them, 1 to 3
    // for Summer and 4 for Winter. Only the paths are written here, so a test that needs the
    // pictures creates them itself.
    for (int i = 1; i <= 4; ++i)
        images += "<key>" + QByteArray::number(i) + "</key><dict><key>ImagePath</key><string>"
                  + (photoDir + "/album" + QString::number(i) + ".jpg").toUtf8()
                  + "</string><key>MediaType</key><string>Image</string></dict>";
    const QByteArray album = "<dict><key>AlbumName</key><string>%1</string><key>Album Type</key>"
                             "<string>Regular</string><key>KeyList</key><array>%2</array></dict>";
    // replace() edits in place, so each album starts from a copy of the template.
    QByteArray albums = QByteArray(album).replace("%1", "Summer").replace(
        "%2", "<string>1</string><string>2</string><string>3</string>");
    albums += QByteArray(album).replace("%1", "Winter").replace("%2", "<string>4</string>");
    writeFile(library + "/AlbumData.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
              "<key>Master Image List</key><dict>" + images + "</dict>"
              "<key>List of Albums</key><array>" + albums + "</array></dict></plist>");
    QDir().mkpath(QFile::decodeName(qgetenv("XDG_CONFIG_HOME")));
    writeFile(preferencePath(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                "<key>LibraryPath</key><string>" + library.toUtf8() + "</string></dict></plist>");
}

class FakeDelegate : public QKMatterDelegate {
public:
    bool canRemoveMatterByIdentify(const QString& identify) override { return !used.contains(identify); }
    // Answers with the identifies that may not be removed, in the order asked: with "b" in used,
    // asking for "a" and "b" gives "b". An empty answer means that nothing is in use.
    QStringList canRemoveMatteresByIdentify(const QStringList& identifies) override
    {
        QStringList answer;
        for (const QString& identify : identifies)
            if (used.contains(identify))
                answer.append(identify);
        return answer;
    }
    void dragDeviceImageAsMetter(const platform::IndexSet& indexes) override { deviceDrops.append(indexes); }

    QStringList used;
    QList<platform::IndexSet> deviceDrops;
};

class MatterCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts with no photos, no stored tree and no library.
        QKResourceMgr* mgr = catalogue();
        // Going from the last index down keeps the remaining indexes valid while entries
        // disappear.
        for (qint64 i = mgr->getMatterCount() - 1; i >= 0; --i)
            mgr->removeMatterAtIndex(i);
        mgr->updateDataInfo(0);
        platform::Defaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(QK_matter_category_key));
        QFile::remove(preferencePath());
        dir = freshDir("photos");
    }

    // A panel with its view, answering questions through the test.
    std::unique_ptr<QKMatterCtrl> makePanel()
    {
        auto panel = std::make_unique<QKMatterCtrl>(QStringLiteral("QKMatterView"));
        panel->setDelegate(&delegate);
        // The callback reads answer when the question comes, so a test can change it between two
        // deletions. It holds the fixture's this, so a panel must not outlive the test.
        panel->setConfirmAlert([this](const QString&, const QString& message, const QString&, const QString&) {
            questions.append(message);
            return answer;
        });
        panel->setUnreadableReport([this](QWidget*, const QStringList& paths) { unreadable += paths; });
        panel->view()->resize(300, 600);
        return panel;
    }

    QStringList matterNames(const QList<qint64>& indexes) const
    {
        QStringList names;
        for (qint64 i : indexes)
            names.append(catalogue()->getMatterAtIndex(i)->resourceName());
        return names;
    }

    QString categoryOf(const QString& name) const
    {
        // The first photo of that name wins, so the names within a test have to differ.
        for (int i = 0; i < catalogue()->getMatterCount(); ++i)
            if (catalogue()->getMatterAtIndex(i)->resourceName() == name)
                return catalogue()->getMatterAtIndex(i)->matterCategory();
        // A text no category here has, so a missing photo shows up plainly in the failed
        // comparison.
        return QStringLiteral("<none>");
    }

    QStringList topLevelNames(QKMatterCtrl& panel) const
    {
        QStringList names;
        // A null item stands for the root, so these are the top-level nodes.
        for (const CategoryPtr& node : panel.matterCategoryMgr()->childArrWithItem(nullptr))
            names.append(node->selfCategory());
        return names;
    }

    QString dir;
    FakeDelegate delegate;
    QStringList questions;
    bool answer = true;
    QStringList unreadable;
};

} // namespace

TEST_F(MatterCtrlTest, FirstStartWithLibraryShowsAlbumsFirstThenUser)
{
    writePhotoLibrary(dir);
    for (int i = 1; i <= 4; ++i)
        writePhoto(dir, QStringLiteral("album%1.jpg").arg(i));
    auto panel = makePanel();

    EXPECT_EQ(topLevelNames(*panel), (QStringList{"iPhoto", "User"}));
    const CategoryPtr iphoto = panel->categoryNamed("iPhoto");
    ASSERT_TRUE(iphoto);
    QStringList albums;
    for (const CategoryPtr& node : panel->matterCategoryMgr()->childArrWithItem(iphoto)) {
        albums.append(node->selfCategory());
        EXPECT_TRUE(node->isSysCategory());
    }
    EXPECT_EQ(albums, (QStringList{"Summer", "Winter"}));

    // The first row is selected: the library's first album, read only.
    EXPECT_EQ(panel->selectedCategory(), iphoto);
    EXPECT_EQ(panel->numberOfItemsInImageBrowser(), 3);
    // Album photos are listed by path and are not in the catalogue, so the array of catalogue
    // indexes is empty.
    EXPECT_TRUE(panel->mattersArr().isEmpty());
    panel->setSelectionIndexes({0, 1, 2});
    EXPECT_FALSE(panel->deleteBtn()->isEnabled());

    QKPasteboard drag = QKPasteboard::dragPasteboard();
    // The rows are passed out of order, and the paths come back in row order.
    EXPECT_EQ(panel->imageBrowser_writeItemsAtIndexes_toPasteboard({2, 0, 1}, drag), 3);
    EXPECT_EQ(drag.iphotoPaths(), (QStringList{dir + "/album1.jpg", dir + "/album2.jpg", dir + "/album3.jpg"}));
    EXPECT_FALSE(drag.hasType(QString::fromLatin1(QKMatterDragType)));

    // Album photos are never deleted, and deleting them asks nothing.
    panel->deleteMatter();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(panel->numberOfItemsInImageBrowser(), 3);

    panel->selectCategory(panel->categoryNamed("iPhoto", "Winter"));
    EXPECT_EQ(panel->numberOfItemsInImageBrowser(), 1);
    EXPECT_EQ(panel->iphotoPathAt(0), dir + "/album4.jpg");

    // "User" lists every photo.
    writePhoto(dir, "a.jpg");
    writePhoto(dir, "b.png", QSize(5, 5), "PNG");
    panel->selectCategory(panel->categoryNamed("User"));
    EXPECT_EQ(panel->importFiles({dir + "/a.jpg", dir + "/b.png"}), 2);
    panel->updateMattersArr();
    // Indexes start at 0 because album photos take no place in the catalogue.
    EXPECT_EQ(panel->mattersArr(), (QList<qint64>{0, 1}));
}

TEST_F(MatterCtrlTest, StoredTreeNeverKeepsAlbumsOfAnEarlierRun)
{
    writePhotoLibrary(dir);
    {
        auto panel = makePanel();
        panel->newClass(nullptr); // stores the tree, album nodes included
        EXPECT_EQ(topLevelNames(*panel), (QStringList{"iPhoto", "User", "Untitled1"}));
    }
    // With the preference gone the library is gone for the next panel, while the tree stored above
    // still exists.
    QFile::remove(preferencePath());
    auto panel = makePanel();
    EXPECT_EQ(topLevelNames(*panel), (QStringList{"User", "Untitled1"}));
    // The flat list is searched as well, since an album left behind without its parent would not
    // show among the top-level names.
    for (const CategoryPtr& node : panel->matterCategoryMgr()->categoryArr())
        EXPECT_NE(node->parentCategory(), QStringLiteral("QK_Main_Category/iPhoto"));
    EXPECT_EQ(panel->selectedCategory(), panel->categoryNamed("User"));
}

TEST_F(MatterCtrlTest, ImportedPhotosTakeTheSelectedCategory)
{
    auto panel = makePanel();
    panel->newClass(nullptr);
    const CategoryPtr t = panel->categoryNamed("Untitled1");
    ASSERT_TRUE(t);
    panel->outlineView_setObjectValue_byItem("Trips", t);
    // The child made here is named Untitled1 again, as numbering starts afresh under each parent.
    panel->newClass(t);
    const CategoryPtr s = panel->categoryNamed("Trips", "Untitled1");
    ASSERT_TRUE(s);

    struct Step {
        CategoryPtr select;
        QString file;
        QString category;
    };
    // A photo stores its category as text: the top-level name alone, the two names joined by an
    // underscore for a sub-category, and MatterCategory for User.
    const std::vector<Step> steps = {
        {t, "t.jpg", "Trips"},
        {s, "s.jpg", "Trips_Untitled1"},
        {panel->categoryNamed("User"), "u.jpg", "MatterCategory"},
    };
    for (const Step& step : steps) {
        panel->selectCategory(step.select);
        writePhoto(dir, step.file);
        EXPECT_EQ(panel->importFiles({dir + "/" + step.file}), 1);
        EXPECT_EQ(categoryOf(QFileInfo(step.file).completeBaseName()), step.category) << step.file.toStdString();
    }

    // A top-level category also lists the photos of its sub-categories, and User lists them all.
    EXPECT_EQ(matterNames(panel->mattersOfCategory(s)), (QStringList{"s"}));
    EXPECT_EQ(matterNames(panel->mattersOfCategory(t)), (QStringList{"t", "s"}));
    EXPECT_EQ(matterNames(panel->mattersOfCategory(panel->categoryNamed("User"))), (QStringList{"t", "s", "u"}));

    // Renaming the top-level category moves its photos along.
    panel->outlineView_setObjectValue_byItem("Away", t);
    EXPECT_EQ(categoryOf("s"), QStringLiteral("Away_Untitled1"));
    EXPECT_EQ(categoryOf("t"), QStringLiteral("Away"));
    EXPECT_EQ(categoryOf("u"), QStringLiteral("MatterCategory"));
    // Same node object as before the rename, only found under the new name.
    EXPECT_EQ(panel->categoryNamed("Away", "Untitled1"), s);

    // The stored tree and the stored photo list carry the new names.
    auto again = makePanel();
    EXPECT_TRUE(again->categoryNamed("Away", "Untitled1"));
    QKResourceMgr reread;
    bool found = false;
    for (int i = 0; i < reread.getMatterCount(); ++i)
        found |= reread.getMatterAtIndex(i)->matterCategory() == QStringLiteral("Away_Untitled1");
    EXPECT_TRUE(found);
}

TEST_F(MatterCtrlTest, RenameRefusesSystemEmptyLongAndSiblingNames)
{
    auto panel = makePanel();
    panel->newClass(nullptr);
    panel->newClass(nullptr);
    const CategoryPtr first = panel->categoryNamed("Untitled1");
    ASSERT_TRUE(first && panel->categoryNamed("Untitled2"));

    struct Case {
        QString name;
        bool taken;
    };
    // 33 characters are one too many and 32 are still taken. The accepted name comes last, because
    // it changes the node that the other cases try to rename.
    const std::vector<Case> cases = {
        {"", false},
        {QString(33, 'x'), false},
        {"Untitled2", false},
        {QString(32, 'y'), true},
    };
    for (const Case& c : cases) {
        const QString before = first->selfCategory();
        panel->outlineView_setObjectValue_byItem(c.name, first);
        EXPECT_EQ(first->selfCategory(), c.taken ? c.name : before) << c.name.toStdString();
    }
    const CategoryPtr user = panel->categoryNamed("User");
    panel->outlineView_setObjectValue_byItem("Mine", user);
    EXPECT_EQ(user->selfCategory(), QStringLiteral("User"));
}

TEST_F(MatterCtrlTest, NewCategoriesAreNumberedFromOneUnderTheirParent)
{
    auto panel = makePanel();
    for (int i = 0; i < 11; ++i)
        panel->newClass(nullptr);
    // Without a library User is at index 0, so UntitledN stands at index N. Eleven of them show
    // that the order is not by text, which would put Untitled10 right after Untitled1.
    QStringList names = topLevelNames(*panel);
    EXPECT_EQ(names.at(10), QStringLiteral("Untitled10"));
    EXPECT_EQ(names.at(11), QStringLiteral("Untitled11"));
    EXPECT_EQ(panel->selectedCategory()->selfCategory(), QStringLiteral("Untitled11"));

    // Under a sub-category or a system node the new node goes beside it.
    const CategoryPtr top = panel->categoryNamed("Untitled3");
    panel->newClass(top);
    const CategoryPtr sub = panel->categoryNamed("Untitled3", "Untitled1");
    ASSERT_TRUE(sub);
    // sub is Untitled1, so its new sibling is Untitled2.
    panel->newClass(sub);
    EXPECT_TRUE(panel->categoryNamed("Untitled3", "Untitled2"));
    // Eleven numbered top-level nodes exist already, hence Untitled12 beside User.
    panel->newClass(panel->categoryNamed("User"));
    EXPECT_TRUE(panel->categoryNamed("Untitled12"));
}

TEST_F(MatterCtrlTest, ContextMenuStatesFollowTheClickedNode)
{
    auto panel = makePanel();
    panel->newClass(nullptr);
    const CategoryPtr top = panel->categoryNamed("Untitled1");
    panel->newClass(top);
    const CategoryPtr sub = panel->categoryNamed("Untitled1", "Untitled1");

    struct Case {
        CategoryPtr node;
        bool newOn, deleteOn, renameOn;
    };
    // The menu is stricter than newClass: it switches New off for User and for a sub-category,
    // although newClass accepts both and adds a sibling.
    for (const Case& c : std::vector<Case>{{nullptr, true, false, false},
                                           {panel->categoryNamed("User"), false, false, false},
                                           {top, true, true, true},
                                           {sub, false, true, true}}) {
        const QKMatterCtrl::MenuState state = panel->menuWillOpen(c.node);
        EXPECT_EQ(state.newEnabled, c.newOn);
        EXPECT_EQ(state.deleteEnabled, c.deleteOn);
        EXPECT_EQ(state.renameEnabled, c.renameOn);
    }
}

TEST_F(MatterCtrlTest, DeletingACategoryAsksOnlyWhenItListsPhotos)
{
    auto panel = makePanel();
    panel->newClass(nullptr);
    panel->newClass(nullptr);
    const CategoryPtr empty = panel->categoryNamed("Untitled2");
    const CategoryPtr full = panel->categoryNamed("Untitled1");
    panel->newClass(full);
    const CategoryPtr sub = panel->categoryNamed("Untitled1", "Untitled1");

    panel->deleteClass(empty);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(panel->categoryNamed("Untitled2"));

    // The photo goes into the sub-category, so the question about its parent shows that photos
    // further down count too.
    panel->selectCategory(sub);
    panel->importFiles({writePhoto(dir, "in-sub.jpg")});
    panel->selectCategory(panel->categoryNamed("User"));
    panel->importFiles({writePhoto(dir, "kept.jpg")});
    ASSERT_EQ(catalogue()->getMatterCount(), 2);

    // A refusal leaves the photos and the node itself as they were.
    answer = false;
    panel->deleteClass(full);
    EXPECT_EQ(questions, QStringList{QKLocalizedString("QK_DELETE_MATERCATEGORY")});
    EXPECT_EQ(catalogue()->getMatterCount(), 2);
    EXPECT_EQ(panel->categoryNamed("Untitled1"), full);

    answer = true;
    questions.clear();
    panel->deleteClass(full);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_FALSE(panel->categoryNamed("Untitled1"));
    // Checked in the flat list, where a child left without its parent would still be found.
    EXPECT_FALSE(panel->matterCategoryMgr()->categoryArr().contains(sub));
    // Photos under the deleted category go with it; the one imported under User moves up to index
    // 0.
    EXPECT_EQ(matterNames({0}), QStringList{"kept"});
    EXPECT_EQ(catalogue()->getMatterCount(), 1);
    EXPECT_TRUE(panel->selectedCategory());

    // System nodes are never deleted.
    panel->deleteClass(panel->categoryNamed("User"));
    EXPECT_TRUE(panel->categoryNamed("User"));
}

TEST_F(MatterCtrlTest, DeletingPhotosAsksOnlyWhenTheCollageUsesThem)
{
    auto panel = makePanel();
    panel->importFiles({writePhoto(dir, "p0.jpg"), writePhoto(dir, "p1.jpg"), writePhoto(dir, "p2.jpg")});
    panel->outlineViewSelectionDidChange();
    ASSERT_EQ(panel->numberOfItemsInImageBrowser(), 3);

    int removing = 0;
    int removed = 0;
    platform::NotificationCenter& center = QKNotificationCenter();
    // The handlers count through references to locals, so both are removed before the test ends.
    const auto t1 = center.addObserver("QKMatterRemovingNotification", std::function<void()>([&] { ++removing; }));
    const auto t2 = center.addObserver("QKMatterDidRemoveNotification", std::function<void()>([&] { ++removed; }));

    panel->setSelectionIndexes({0, 2});
    EXPECT_TRUE(panel->deleteBtn()->isEnabled());
    panel->deleteMatter();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(matterNames(panel->mattersArr()), QStringList{"p1"});
    // Two photos go in one deletion, which is announced by one notification of each kind and not
    // by one per photo.
    EXPECT_EQ(removing, 1);
    EXPECT_EQ(removed, 1);

    // p1 is the only photo left and now counts as used by the collage, so deleting it asks.
    delegate.used = {panel->matterIdentifyAt(0)};
    answer = false;
    panel->setSelectionIndexes({0});
    panel->deleteMatter();
    EXPECT_EQ(questions, QStringList{QKLocalizedString("QK_DELETE_PHOTO")});
    EXPECT_EQ(catalogue()->getMatterCount(), 1);
    // The removing notification goes out even when the answer is no; the removed one does not.
    EXPECT_EQ(removing, 2);
    EXPECT_EQ(removed, 1);

    answer = true;
    panel->removeItems_imageBrowserView({0}, panel->ikMatterView());
    EXPECT_EQ(catalogue()->getMatterCount(), 0);
    EXPECT_FALSE(panel->deleteBtn()->isEnabled());
    center.removeObserver(t1);
    center.removeObserver(t2);
}

// A deletion killed at any point leaves the photo list naming only pictures
// that are there: a shipped photo's picture goes only after the list without
// it is on disk.
TEST_F(MatterCtrlTest, DeletingAShippedPhotoWritesTheListBeforeThePictureGoes)
{
    const QString resources = freshDir("shipped-photos");
    // Kept to be put back at the end; a null value means the variable was not set, which differs
    // from set but empty.
    const QByteArray oldResources = qgetenv("TESSALY_RESOURCES");
    qputenv("TESSALY_RESOURCES", resources.toUtf8());
    auto panel = makePanel();
    // false adds the picture as a shipped one, which the next check confirms.
    ASSERT_TRUE(catalogue()->addMatterResource_userDefined(writePhoto(dir, "shipped.jpg"), false));
    ASSERT_FALSE(catalogue()->isUserMatter(0));
    const QString identify = catalogue()->getMatterAtIndex(0)->resourceIdentify();
    QKResourceFlyWeight* store = QKResourceFlyWeight::resourceFlyWeight();
    ASSERT_FALSE(store->getFlyWeight_resourceType(identify, 0).isNull());
    panel->selectCategory(panel->categoryNamed("User"));
    panel->outlineViewSelectionDidChange();
    ASSERT_EQ(panel->numberOfItemsInImageBrowser(), 1);

    // Watching starts only now, so that the writes made while adding the photo are not among the
    // recorded events.
    tessaly::test::FileEvents events({resources, store->getUserResourcePath(0)});
    ASSERT_TRUE(events.isValid());
    panel->setSelectionIndexes({0});
    ASSERT_TRUE(panel->deleteBtn()->isEnabled());
    panel->deleteBtn()->click();
    const QStringList changes = events.take();
    EXPECT_EQ(catalogue()->getMatterCount(), 0);
    EXPECT_TRUE(store->getFlyWeight_resourceType(identify, 0).isNull());
    // indexOf gives -1 for an event that is not in the list. Without the two checks for 0 or more,
    // a list that was not written at all would pass the order check, as -1 is less than any index.
    const qsizetype listWritten = changes.indexOf(QStringLiteral("written matter_info"));
    const qsizetype pictureGone = changes.indexOf(QStringLiteral("removed ") + identify);
    EXPECT_GE(listWritten, 0) << changes.join(", ").toStdString();
    EXPECT_GE(pictureGone, 0) << changes.join(", ").toStdString();
    EXPECT_LT(listWritten, pictureGone) << changes.join(", ").toStdString();

    if (oldResources.isNull())
        qunsetenv("TESSALY_RESOURCES");
    else
        qputenv("TESSALY_RESOURCES", oldResources);
}

TEST_F(MatterCtrlTest, BrowserDropsTakeOnlyPictureFiles)
{
    auto panel = makePanel();
    // A directory with a picture's suffix, to show that the name alone does not make a file
    // acceptable; UPPER.JPG shows that case does not matter.
    QDir(dir).mkdir("folder.jpg");
    writePhoto(dir, "UPPER.JPG");
    writeFile(dir + "/notes.txt", "text");

    auto files = [](const QStringList& paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return std::unique_ptr<QMimeData>(data);
    };
    const auto onlyText = files({dir + "/notes.txt"});
    EXPECT_EQ(panel->draggingUpdated(onlyText.get()), Qt::IgnoreAction);

    // The only file name is a text file, so the drop is accepted on account of the device image
    // indexes. These go to the delegate, and nothing is imported here.
    QKPasteboard camera = QKPasteboard::dragPasteboard();
    camera.setFilenames({dir + "/notes.txt"});
    camera.setDeviceImageIndexes(platform::IndexSet::fromIndexes({1, 3}));
    std::unique_ptr<QMimeData> cameraData(camera.takeMimeData());
    EXPECT_EQ(panel->draggingUpdated(cameraData.get()), Qt::CopyAction);
    EXPECT_TRUE(panel->performDragOperation(cameraData.get()));
    ASSERT_EQ(delegate.deviceDrops.size(), 1);
    EXPECT_EQ(delegate.deviceDrops.first(), platform::IndexSet::fromIndexes({1, 3}));
    EXPECT_EQ(catalogue()->getMatterCount(), 0);

    // One usable file is enough for the whole drop to be accepted. The folder is skipped without
    // being reported as unreadable.
    const auto mixed = files({dir + "/folder.jpg", dir + "/UPPER.JPG"});
    EXPECT_EQ(panel->draggingUpdated(mixed.get()), Qt::CopyAction);
    EXPECT_TRUE(panel->performDragOperation(mixed.get()));
    EXPECT_EQ(matterNames(panel->mattersArr()), QStringList{"UPPER"});
    EXPECT_TRUE(unreadable.isEmpty());
}

TEST_F(MatterCtrlTest, UnreadableFilesAddNothingAndLoseNothing)
{
    auto panel = makePanel();
    panel->newClass(nullptr);
    panel->selectCategory(panel->categoryNamed("User"));
    panel->importFiles({writePhoto(dir, "good.jpg")});
    // Another category is selected before the failing import, so a category assigned to whichever
    // photo is last would show on good.jpg.
    panel->selectCategory(panel->categoryNamed("Untitled1"));

    writeFile(dir + "/corrupt.jpg", QByteArray("not a picture at all", 20));
    const QString missing = dir + "/missing.png";
    // Both names end like pictures, so the suffix does not rule them out; neither is added and
    // both are reported in the order given.
    EXPECT_EQ(panel->importFiles({dir + "/corrupt.jpg", missing}), 0);
    EXPECT_EQ(unreadable, (QStringList{dir + "/corrupt.jpg", missing}));
    ASSERT_EQ(catalogue()->getMatterCount(), 1);
    // The photo already last in the list keeps its category.
    EXPECT_EQ(categoryOf("good"), QStringLiteral("MatterCategory"));

    // A canvas drop of the same files changes nothing either.
    QKNotificationCenter().post(QString::fromLatin1(QKCollageViewAddMatterNotification),
                                QStringList{dir + "/corrupt.jpg", missing});
    EXPECT_EQ(catalogue()->getMatterCount(), 1);
}

TEST_F(MatterCtrlTest, CanvasDropAppendsThePhotosBeforeThePostReturns)
{
    auto panel = makePanel();
    panel->importFiles({writePhoto(dir, "old.jpg")});
    // The text file is left out without stopping the others: two of the three paths are added,
    // behind the photo already there.
    const QStringList paths = {writePhoto(dir, "n1.jpg"), dir + "/ignored.txt", writePhoto(dir, "n2.jpg")};
    QKNotificationCenter().post(QString::fromLatin1(QKCollageViewAddMatterNotification), paths);
    ASSERT_EQ(catalogue()->getMatterCount(), 3);
    EXPECT_EQ(matterNames({1, 2}), (QStringList{"n1", "n2"}));
    EXPECT_EQ(panel->numberOfItemsInImageBrowser(), 3);
}

TEST_F(MatterCtrlTest, DragOutCarriesTheIdentifiesOfTheDraggedPhotos)
{
    auto panel = makePanel();
    panel->importFiles({writePhoto(dir, "d0.jpg"), writePhoto(dir, "d1.jpg"), writePhoto(dir, "d2.jpg")});
    panel->outlineViewSelectionDidChange();
    QKMatterBrowserModel* model = panel->browserModel();
    ASSERT_EQ(model->rowCount(), 3);

    // mimeData() hands over ownership. Rows 2 and 0 are given in that order, and the identifies
    // come out sorted by row.
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(2), model->index(0)}));
    ASSERT_TRUE(data);
    const QKPasteboard drop = QKPasteboard::pasteboardWithMimeData(data.get());
    EXPECT_EQ(drop.matterIdentifies(), (QStringList{panel->matterIdentifyAt(0), panel->matterIdentifyAt(2)}));
    EXPECT_FALSE(drop.hasType(QString::fromLatin1(QKMatterIphotoDragType)));
    EXPECT_TRUE(panel->matterIdentifyAt(0).startsWith("User_"));
}

TEST_F(MatterCtrlTest, OpenPanelStartsAtTheSamplePhotosWhileThereAreNoPhotos)
{
    const QString resources = freshDir("resources");
    QDir(resources).mkdir("samplePhotos");
    const QByteArray oldResources = qgetenv("TESSALY_RESOURCES");
    qputenv("TESSALY_RESOURCES", resources.toUtf8());

    auto panel = makePanel();
    QString offered;
    bool accept = true;
    QList<QUrl> chosen;
    // Takes the place of the file dialog and calls done before it returns. accept and chosen are
    // held by reference, so the test can change the answer between two openings.
    panel->setOpenPanel([&](QWidget*, const QString& start, const QStringList& extensions,
                            std::function<void(bool, const QList<QUrl>&)> done) {
        offered = start;
        EXPECT_TRUE(extensions.contains("jpg"));
        done(accept, chosen);
    });
    // The second URL is a directory, which adds no photo, so the count below is 1.
    chosen = {QUrl::fromLocalFile(writePhoto(dir, "chosen.jpg")), QUrl::fromLocalFile(dir)};
    panel->addMatter();
    EXPECT_EQ(offered, resources + "/samplePhotos");
    EXPECT_EQ(catalogue()->getMatterCount(), 1);
    // Saved at the end of the import.
    EXPECT_EQ(QKResourceMgr().getMatterCount(), 1);

    // chosen still names a picture, so the unchanged count shows that a refused dialog is ignored.
    // The start folder differs now because the catalogue has a photo.
    accept = false;
    QKNotificationCenter().post(QString::fromLatin1(QKMainMenuAddMatterNotification));
    EXPECT_NE(offered, resources + "/samplePhotos");
    EXPECT_EQ(catalogue()->getMatterCount(), 1);

    if (oldResources.isNull())
        qunsetenv("TESSALY_RESOURCES");
    else
        qputenv("TESSALY_RESOURCES", oldResources);
}

TEST_F(MatterCtrlTest, ThumbnailsAreDecodedScaledAndUnreadableOnesStayEmpty)
{
    const QString big = writePhoto(dir, "big.jpg", QSize(1600, 800));
    // 1600 by 800 fits into 200 at one eighth, which gives 200 by 100; the limit holds for the
    // longer side.
    EXPECT_EQ(QKMatterBrowserModel::decodeFileThumbnail(big, 200).size(), QSize(200, 100));
    writeFile(dir + "/broken.jpg", "broken");
    EXPECT_TRUE(QKMatterBrowserModel::decodeFileThumbnail(dir + "/broken.jpg", 200).isNull());

    auto panel = makePanel();
    panel->importFiles({big});
    panel->outlineViewSelectionDidChange();
    QKMatterBrowserModel* model = panel->browserModel();
    // The first request finds nothing ready and only starts the decoding; once waitForThumbnails
    // returns, the same call gives the picture.
    EXPECT_TRUE(model->thumbnailAt(0).isNull());
    model->waitForThumbnails();
    const QImage thumbnail = model->thumbnailAt(0);
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_LE(std::max(thumbnail.width(), thumbnail.height()), 256);

    QKNotificationCenter().post(QString::fromLatin1(QKMatterIKViewZoomValueUpdateNotification), 0.5);
    EXPECT_DOUBLE_EQ(panel->IKViewZoomValue(), 0.5);
}

// Imported photos show in the browser as their thumbnails, each in its own
// colour ($TESSALY_GRAB_DIR keeps the picture for a look).
TEST_F(MatterCtrlTest, ImportedPhotosShowInTheBrowser)
{
    writePhotoLibrary(dir);
    auto panel = makePanel();
    // With a library present the panel starts on the iPhoto node, so User has to be chosen.
    panel->selectCategory(panel->categoryNamed("User"));
    QStringList files;
    QList<QColor> colours;
    for (int i = 0; i < 5; ++i) {
        // From 300 by 400 to 540 by 240, so both upright and wide pictures are laid out.
        QImage image(300 + 60 * i, 400 - 40 * i, QImage::Format_RGB32);
        // Hues 0, 40, 80, 120 and 160 lie further apart than the tolerance of 10 per channel used
        // below.
        colours.append(QColor::fromHsv(40 * i, 200, 200));
        image.fill(colours.last());
        const QString path = dir + QStringLiteral("/grab%1.jpg").arg(i);
        image.save(path);
        files.append(path);
    }
    panel->newClass(nullptr);
    // newClass selected the new node, which would have taken the photos.
    panel->selectCategory(panel->categoryNamed("User"));
    panel->importFiles(files);
    panel->outlineViewSelectionDidChange();
    panel->IKViewZoomValueUpdate(0.3);
    // Wide enough for all five at this zoom.
    panel->view()->resize(700, 900);
    panel->view()->show();
    panel->setSelectionIndexes({1});
    // The first paint asks for the thumbnails.
    panel->view()->grab();
    panel->browserModel()->waitForThumbnails();
    // Delivers events still queued after the decoding, so that the second grab can paint the
    // thumbnails; the first one found none ready.
    QCoreApplication::processEvents();
    const QImage shot = panel->view()->grab().toImage();
    const QString grabDir = qEnvironmentVariable("TESSALY_GRAB_DIR");
    if (!grabDir.isEmpty())
        shot.save(grabDir + "/photos-panel.png");

    for (const QColor& colour : colours) {
        int hits = 0;
        // Looking at every second pixel in both directions covers a quarter of the picture, so 50
        // hits mean an area of about 200 pixels. The tolerance allows for small colour shifts from
        // JPEG and scaling.
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) <= 10 && std::abs(c.green() - colour.green()) <= 10
                    && std::abs(c.blue() - colour.blue()) <= 10)
                    ++hits;
            }
        // A thumbnail of some size, not a stray pixel.
        EXPECT_GT(hits, 50) << colour.name().toStdString();
    }
}
