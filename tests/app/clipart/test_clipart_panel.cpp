/*
 * Tests the clip art panel against the shared resource catalogue, using small pictures written to
 * fresh directories. Three shipped entries are added once for the whole suite, at catalogue
 * indexes 0 to 2; each test then builds its own panel and opens it with a template name, which
 * decides what is listed. The panel's list holds catalogue indexes, so a row in the browser and an
 * index in the catalogue are different numbers. Because the catalogue outlives each test, tests
 * that import a picture also delete it again.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "app/QKClipArtCtrl.h"
#include "app/QKElementBrowserModel.h"
#include "app/QKImageBrowserView.h"
#include "model/QKModelClasses.h"
#include "model/QKResourceMgr.h"
#include "model/vocabulary/QKPasteboard.h"
#include "tests/support/TestSupport.h"

using tessaly::test::freshDir;
using tessaly::test::writeFile;

namespace {

// The same catalogue is returned on every call, so entries added by one test are still there for
// the next.
QKResourceMgr* catalogue()
{
    return QKResourceMgr::shareResourceMgr();
}

QString writePicture(const QString& dir, const QString& name, QColor color)
{
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = dir + "/" + name;
    // A non-fatal check, since ASSERT cannot be used in a function that returns a value; the path
    // is returned even if saving failed.
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Shipped clip art: tagged Baby, Sea and All, in that order.
class ClipArtPanel : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Set before the first use of the catalogue in this suite, so that the resource directory
        // is already in place.
        qputenv("TESSALY_RESOURCES", QFile::encodeName(freshDir("clipart-resources")));
        QKRegisterModelClasses();
        const QString dir = freshDir("clipart-system");
        const QList<std::pair<QString, QString>> items{{"baby", "Baby"}, {"sea", "Sea"}, {"any", "All"}};
        for (const auto& [name, tag] : items) {
            // The last argument, userDefined, is false, which makes these entries shipped ones;
            // the deletion test depends on that.
            ASSERT_TRUE(catalogue()->addResource_resourceType_userDefined(writePicture(dir, name + ".png", Qt::red), 6,
                                                                          false));
            // A new entry goes to the end, so count - 1 is the picture just added and receives its
            // own tag.
            catalogue()->getClipArtAtIndex(catalogue()->getClipArtCount() - 1)->setThemesArr(QStringList{tag});
        }
        catalogue()->updateDataInfo(6);
    }

    void SetUp() override
    {
        panel = std::make_unique<QKClipArtCtrl>(QStringLiteral("QKClipArt"));
        // Collects the paths of unreadable files in a list the tests can inspect. Paths are
        // appended, so the list grows over several imports in one test.
        panel->setUnreadableReporter([this](QWidget*, const QStringList& paths) { reported += paths; });
        // By default the open panel answers at once as if cancelled, so a test that wants files
        // chosen has to install its own.
        panel->setOpenPanel([](QWidget*, const QStringList&, QWidget*, QKElementImport::Done done) {
            done(false, {});
        });
        ASSERT_NE(panel->view(), nullptr);
        dir = freshDir("clipart-user");
    }

    // The position is a row in the panel's list, not a catalogue index. A row without an item
    // gives an empty string.
    QString identifyAt(qint64 position)
    {
        const auto item = panel->imageBrowser_itemAtIndex(panel->clipArtIKView(), position);
        return item ? item->resourceIdentify() : QString();
    }

    // Replaces the selection. The Select flag only adds rows, so the old selection is cleared
    // first and the given rows then build up.
    void select(const QList<int>& rows)
    {
        QKImageBrowserView* browser = panel->clipArtIKView();
        browser->selectionModel()->clearSelection();
        for (int row : rows)
            browser->selectionModel()->select(browser->model()->index(row, 0), QItemSelectionModel::Select);
    }

    std::unique_ptr<QKClipArtCtrl> panel;
    QStringList reported;
    QString dir;
};

} // namespace

TEST_F(ClipArtPanel, ListsTheThemeOfAThemesTemplateOrEverything)
{
    // The middle part of the name picks the theme: Baby matches the entry at 0, and the one tagged
    // All at 2 is listed with it. Names that do not start with Themes, as below, list the whole
    // catalogue.
    panel->addClipArtCtrl(QStringLiteral("Themes_Baby_Party"));
    EXPECT_EQ(panel->clipArtIndexsArr(), (QList<qint64>{0, 2}));
    EXPECT_EQ(panel->clipArtIKView()->model()->rowCount(), 2);

    panel->addClipArtCtrl(QStringLiteral("Simple"));
    EXPECT_EQ(panel->clipArtIndexsArr().size(), catalogue()->getClipArtCount());
    panel->addClipArtCtrl(QStringLiteral("Layout_Grid"));
    EXPECT_EQ(panel->clipArtIndexsArr().size(), catalogue()->getClipArtCount());
}

TEST_F(ClipArtPanel, DragCarriesExactlyTheIdentify)
{
    panel->addClipArtCtrl(QStringLiteral("Themes_Sea_Holiday"));
    ASSERT_EQ(panel->clipArtIndexsArr(), (QList<qint64>{1, 2}));
    QMimeData data;
    // Both rows are counted in the result, but the pasteboard carries one identify, that of the
    // first row. Row 0 here is catalogue index 1.
    EXPECT_EQ(panel->imageBrowser_writeItemsAtIndexes_toPasteboard(panel->clipArtIKView(), {0, 1}, &data), 2);
    const QKPasteboard board = QKPasteboard::pasteboardWithMimeData(&data);
    EXPECT_EQ(board.clipArtIdentify(), catalogue()->getClipArtAtIndex(1)->resourceIdentify());
    EXPECT_EQ(board.types(), QStringList{QStringLiteral("QKClipArtDragType")});

    // Through the browser's model, as a drag starts.
    auto* model = panel->clipArtIKView()->model();
    // mimeData hands ownership to the caller, hence the unique_ptr. Row 1 of the list {1, 2} is
    // catalogue index 2.
    std::unique_ptr<QMimeData> dragged(model->mimeData({model->index(1, 0)}));
    ASSERT_TRUE(dragged);
    EXPECT_EQ(QKPasteboard::pasteboardWithMimeData(dragged.get()).clipArtIdentify(),
              catalogue()->getClipArtAtIndex(2)->resourceIdentify());
}

TEST_F(ClipArtPanel, AddedClipArtIsTaggedAllAndListedLastCorruptFilesAreReported)
{
    panel->addClipArtCtrl(QStringLiteral("Themes_Sea_Holiday"));
    const int before = catalogue()->getClipArtCount();
    // The last entry and its tags are kept because an import tags the last entry in the catalogue;
    // if nothing was added, this older one must not be retagged All.
    const auto previousLast = catalogue()->getClipArtAtIndex(before - 1);
    const auto previousTags = previousLast->themeArr();

    const QString good = writePicture(dir, "mine.png", Qt::blue);
    const QString corrupt = dir + "/broken.png";
    // The file has a PNG name and a PNG signature but no picture data, so it can only be told
    // apart by decoding it.
    ASSERT_TRUE(writeFile(corrupt, QByteArrayLiteral("\x89PNG\r\n\x1a\nnot really a picture")));

    // The corrupt file alone: nothing changes, nothing is retagged.
    panel->importFiles(true, {QUrl::fromLocalFile(corrupt)});
    EXPECT_EQ(catalogue()->getClipArtCount(), before);
    EXPECT_EQ(previousLast->themeArr(), previousTags);
    EXPECT_EQ(panel->clipArtIndexsArr(), (QList<qint64>{1, 2}));
    EXPECT_EQ(reported, QStringList{corrupt});

    panel->setOpenPanel([&](QWidget*, const QStringList& extensions, QWidget*, QKElementImport::Done done) {
        EXPECT_TRUE(extensions.contains(QStringLiteral("png")));
        // Three choices with one usable picture: a corrupt file, a good one and a directory. Bad
        // choices must not stop the good one from being added.
        done(true, {QUrl::fromLocalFile(corrupt), QUrl::fromLocalFile(good), QUrl::fromLocalFile(dir)});
    });
    panel->addClipArt();
    ASSERT_EQ(catalogue()->getClipArtCount(), before + 1);
    const auto added = catalogue()->getClipArtAtIndex(before);
    EXPECT_EQ(added->themeArr(), QStringList{QStringLiteral("All")});
    EXPECT_EQ(previousLast->themeArr(), previousTags);
    // The new entry's catalogue index equals the old count. It is listed under the Sea theme
    // because it is tagged All, giving rows for 1, 2 and before.
    EXPECT_EQ(panel->clipArtIndexsArr().last(), before);
    EXPECT_EQ(panel->clipArtIKView()->model()->rowCount(), 3);
    // One path from the first import and one from this one, so the directory is skipped without
    // being reported.
    EXPECT_EQ(reported.size(), 2);

    // A cancelled panel adds nothing.
    panel->setOpenPanel([](QWidget*, const QStringList&, QWidget*, QKElementImport::Done done) { done(false, {}); });
    panel->addClipArt();
    EXPECT_EQ(catalogue()->getClipArtCount(), before + 1);

    // Clean up for the other tests.
    select({2});
    // Row 2 is the imported picture. Removing it brings the shared catalogue back to the count it
    // had at the start.
    panel->deleteClipArt();
    EXPECT_EQ(catalogue()->getClipArtCount(), before);
}

TEST_F(ClipArtPanel, SystemClipArtIsNeverDeleted)
{
    panel->addClipArtCtrl(QStringLiteral("Themes_Baby_Party"));
    panel->importFiles(true, {QUrl::fromLocalFile(writePicture(dir, "own.png", Qt::green))});
    const int count = catalogue()->getClipArtCount();
    // Rows 0 and 1 are shipped entries and row 2 is the user's own; the selections below use these
    // row numbers.
    ASSERT_EQ(panel->clipArtIndexsArr(), (QList<qint64>{0, 2, qint64(count - 1)}));

    select({0, 1});
    EXPECT_FALSE(panel->btnDeleteClipArt()->isEnabled());
    // Called directly, past the disabled button, to show that the command itself also leaves
    // shipped entries alone.
    panel->deleteClipArt();
    EXPECT_EQ(catalogue()->getClipArtCount(), count);

    select({2});
    EXPECT_TRUE(panel->btnDeleteClipArt()->isEnabled());
    // Read before the removal, because afterwards the row no longer leads to this entry.
    const QString userIdentify = identifyAt(2);
    // A mixed request: row 0 is shipped and stays, row 2 is the user's and goes, so the count
    // drops by one rather than two.
    panel->removeItems_imageBrowserView({0, 2}, panel->clipArtIKView());
    EXPECT_EQ(catalogue()->getClipArtCount(), count - 1);
    for (int i = 0; i < catalogue()->getClipArtCount(); ++i)
        EXPECT_NE(catalogue()->getClipArtAtIndex(i)->resourceIdentify(), userIdentify);
    EXPECT_EQ(panel->clipArtIndexsArr(), (QList<qint64>{0, 2}));
}

TEST_F(ClipArtPanel, DropsTakeSupportedFilesFromElsewhereOnly)
{
    panel->addClipArtCtrl(QStringLiteral("Themes_Baby_Party"));
    const QString picture = writePicture(dir, "dropped.png", Qt::yellow);
    const QString text = dir + "/notes.txt";
    writeFile(text, "hello");

    // The returned unique_ptr is a temporary that lives to the end of the full expression, so the
    // pointer from get() stays valid during the call it is passed to.
    auto files = [](const QStringList& paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return std::unique_ptr<QMimeData>(data);
    };
    // Entering answers Copy even for a text file; the file types are judged in draggingUpdated.
    // There one supported file among others is enough, and a true second argument refuses even a
    // good picture.
    EXPECT_EQ(panel->draggingEntered(files({text}).get()), Qt::CopyAction);
    EXPECT_EQ(panel->draggingUpdated(files({text}).get(), false), Qt::IgnoreAction);
    EXPECT_EQ(panel->draggingUpdated(files({text, picture}).get(), false), Qt::CopyAction);
    EXPECT_EQ(panel->draggingUpdated(files({picture}).get(), true), Qt::IgnoreAction);

    const int before = catalogue()->getClipArtCount();
    // The drop succeeds although it includes a text file, and only the picture is added.
    EXPECT_TRUE(panel->performDragOperation(files({text, picture}).get()));
    EXPECT_EQ(catalogue()->getClipArtCount(), before + 1);
    EXPECT_EQ(panel->clipArtIndexsArr().last(), before);
    select({2});
    panel->deleteClipArt();
    EXPECT_EQ(catalogue()->getClipArtCount(), before);
}
