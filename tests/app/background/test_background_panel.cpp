/*
 * Exercises the background panel against the process-wide resource manager: choices, additions,
 * deletions and drops go in through widgets, events or direct calls, and the results are read from
 * posted notifications, browser contents and catalogue counts. The shipped library is built once
 * and shared by the tests, so a test that adds resources has to delete them at its end, or the
 * exact lists checked elsewhere no longer match. Each test has its own panel, a fake controller
 * that supplies the present template and a fake open panel that answers at once. Recorder::take()
 * empties the record, so a check on posts covers what happened since the last take.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QApplication>
#include <QDeadlineTimer>

#include "app/QKBackgroundDelegate.h"
#include "app/QKBackgroundViewCtrl.h"
#include "app/QKOpenPanelInterface.h"
#include "app/QKResourceBrowserModel.h"
#include "model/QKModelClasses.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/vocabulary/QKNotifications.h"
#include "tests/support/TestSupport.h"

using tessaly::test::freshDir;

namespace {

QKResourceMgr* mgr()
{
    return QKResourceMgr::shareResourceMgr();
}

// Writes a 30 by 20 picture of one colour and returns its path. The thumbnail test relies on that
// size. The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
QString writePicture(const QString& dir, const QString& name, QColor color, const char* format = "PNG")
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir + "/" + name;
    EXPECT_TRUE(image.save(path, format));
    return path;
}

// The library of the program: shipped pictures tagged by theme and shipped
// patterns, written into a resources folder of its own, and templates whose
// backgrounds are a picture, a pattern and nothing.
struct Library {
    QStringList pictures; // identifies of the shipped pictures, in order
    QStringList patterns;
};

const Library& library()
{
    static Library lib;
    static bool made = false;
    if (made)
        return lib;
    // Set before the work starts, so that a failed expectation below does not make the next test
    // add everything a second time.
    made = true;
    // Comes before this function's first mgr() call, so that the resources are added with this
    // folder in force.
    qputenv("TESSALY_RESOURCES", QFile::encodeName(freshDir(QStringLiteral("resources"))));
    QKRegisterModelClasses();
    const QString dir = freshDir(QStringLiteral("shipped"));
    // The order fixes the indexes the tests count on: Baby is 0 and 3, Wedding is 1, and 2 belongs
    // to every theme. A Baby template therefore lists 0, 2, 3 and a Wedding one 1, 2.
    const QList<std::pair<QString, QString>> pictures = {
        {"baby.png", "Baby"}, {"wedding.png", "Wedding"}, {"any.png", "All"}, {"baby2.png", "Baby"}};
    for (const auto& [name, theme] : pictures) {
        // Type 1 is a picture and type 2 a pattern; false makes it a shipped resource, which the
        // panel refuses to delete.
        EXPECT_TRUE(mgr()->addResource_resourceType_userDefined(writePicture(dir, name, Qt::red), 1, false));
        // A new resource goes to the end of its list, so the last index is the one just added.
        const auto item = mgr()->getBackgroundAtIndex(mgr()->getBackgroundCount() - 1);
        item->setThemesArr(QStringList{theme});
        lib.pictures << item->resourceIdentify();
    }
    for (const QString name : {"dots.png", "stripes.png"}) {
        EXPECT_TRUE(mgr()->addResource_resourceType_userDefined(writePicture(dir, name, Qt::blue), 2, false));
        lib.patterns << mgr()->getPatternAtIndex(mgr()->getPatternArrCount() - 1)->resourceIdentify();
    }
    // All four get the category "Themes", so it is the identify, used as the name too, that sets
    // them apart: a Themes_Baby one lists by theme, a Layout one lists every picture. The
    // backgrounds are the fourth picture, the second pattern, none, and a name that the library
    // does not hold.
    const QList<std::pair<QString, QString>> templates = {
        {"Themes_Baby_picture", lib.pictures.at(3)},
        {"Layout_pattern", lib.patterns.at(1)},
        {"Themes_Wedding_none", QString()},
        {"Layout_user", "User_Background_x.png"},
    };
    for (const auto& [identify, background] : templates) {
        auto templ = QKTemplate::initWithID_withName_withCategory(identify, identify, QStringLiteral("Themes"));
        templ->setBackgroundID(background);
        EXPECT_TRUE(mgr()->addTemplateByTemplate(templ));
    }
    return lib;
}

// Keeps both kinds of notification in one list, in order of arrival. The handlers capture this, so
// the destructor has to remove them.
class Recorder {
public:
    Recorder()
    {
        for (const char* name : {QKBackgroundChangedNotificaton, QKBackgroundExpandTypeChangedNotification})
            m_tokens.append(QKNotificationCenter().addNotificationObserver(
                QString::fromLatin1(name), [this](const platform::Notification& n) { posts.append(n); }));
    }
    ~Recorder()
    {
        for (const auto& token : m_tokens)
            QKNotificationCenter().removeObserver(token);
    }
    // Hands over the record and leaves it empty, so the next call returns only later posts.
    QList<platform::Notification> take() { return std::exchange(posts, {}); }
    QList<platform::Notification> posts;

private:
    QList<platform::ObserverToken> m_tokens;
};

// Calls back before beginOpenPanel returns, so a test can check the outcome right after clicking
// an add button.
class FakeOpenPanel : public QKOpenPanelInterface {
public:
    void beginOpenPanel(QWidget*, const QStringList& extensions,
                        std::function<void(bool, const QList<QUrl>&)> done) override
    {
        offered = extensions;
        // The files are taken out, so a second opening offers none unless the test sets them
        // again. They are passed on even when accept is false, which shows that the panel goes by
        // the flag and not by an empty list.
        done(accept, std::exchange(files, {}));
    }
    // Adds up over the whole test, so a check on it covers every report so far.
    void reportUnreadableFiles(QWidget*, const QStringList& paths) override { reported += paths; }
    bool accept = true;
    QList<QUrl> files;
    QStringList offered;
    QStringList reported;
};

class FakeController : public QKBackgroundDelegate {
public:
    std::shared_ptr<QKTemplate> getPresentTemplate() override { return present; }
    std::shared_ptr<QKTemplate> present;
};

// The cast gives null when the entry is not a QKTemplate.
std::shared_ptr<QKTemplate> catalogueTemplate(const QString& identify)
{
    return std::dynamic_pointer_cast<QKTemplate>(mgr()->getTemplateByIdentify(identify));
}

// Unpacks a background choice: "0", identify and expand mode for a picture, "1" and identify for a
// pattern, "2" alone for none. A payload of another type fails the test and yields an empty list,
// so nothing is read through a null pointer.
QVariantList choice(const platform::Notification& n)
{
    const QVariantList* list = n.object<QVariantList>();
    EXPECT_TRUE(list) << n.name.toStdString();
    return list ? *list : QVariantList{};
}

// Asks the panel's own data methods, in row order, and not the view's model.
QStringList listedIdentifies(QKBackgroundViewCtrl& panel, QListView* browser)
{
    QStringList ids;
    for (qint64 i = 0; i < panel.numberOfItemsInImageBrowser(browser); ++i)
        ids << panel.imageBrowser_itemAtIndex(browser, i)->resourceIdentify();
    return ids;
}

// Rows are added one at a time, so choosing two rows passes through a state with just the first
// selected. Tests expect exactly one post for a single row, so the clearing before it must not
// post.
void select(QListView* browser, QList<int> rows)
{
    browser->selectionModel()->clearSelection();
    for (int row : rows)
        browser->selectionModel()->select(browser->model()->index(row, 0), QItemSelectionModel::Select);
}

class BackgroundPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        lib = &library();
        openPanel = std::make_shared<FakeOpenPanel>();
        panel.setOpenPanel(openPanel);
        panel.setBackGroundDelegate(&controller);
        // The panel needs a real size and place on screen, because the drop test sends events and
        // global points to its browsers.
        panel.view()->resize(300, 640);
        panel.view()->show();
        // Throws away whatever the set-up itself posted.
        recorder.take();
    }
    // The template is chosen and the panel's tab shown.
    void show(const QString& identify)
    {
        // Set before the notification and the reload, so that the panel finds the new template if
        // it asks for it during either.
        controller.present = catalogueTemplate(identify);
        QKNotificationCenter().post(QString::fromLatin1(QKTemplateDidChangeSelectedNotification), identify);
        panel.reloadIkImageViewData();
    }

    const Library* lib = nullptr;
    QKBackgroundViewCtrl panel{QStringLiteral("QKBackgroundView")};
    FakeController controller;
    std::shared_ptr<FakeOpenPanel> openPanel;
    // Declared last and so destroyed first: it stops observing before the panel goes away.
    Recorder recorder;
};

} // namespace

TEST_F(BackgroundPanel, ListsThePicturesOfTheTemplatesThemeAndEveryPattern)
{
    EXPECT_EQ(panel.identify(), QStringLiteral("Background"));
    EXPECT_EQ(panel.bgImageIkView()->objectName(), QStringLiteral("image_bg"));
    EXPECT_EQ(panel.patternIkView()->objectName(), QStringLiteral("pattern_bg"));

    show(QStringLiteral("Themes_Baby_picture"));
    // The two Baby pictures and, between them, the one tagged "All".
    EXPECT_EQ(listedIdentifies(panel, panel.bgImageIkView()),
              (QStringList{lib->pictures[0], lib->pictures[2], lib->pictures[3]}));
    // Maps browser rows to catalogue indexes: row 1 here is picture 2.
    EXPECT_EQ(panel.themesBgIndexArr(), (QList<qint64>{0, 2, 3}));
    EXPECT_EQ(panel.bgImageIkView()->model()->rowCount(), 3);
    EXPECT_EQ(listedIdentifies(panel, panel.patternIkView()), lib->patterns);

    show(QStringLiteral("Layout_pattern"));
    // A layout template has no theme to filter by, so all four pictures are listed.
    EXPECT_EQ(listedIdentifies(panel, panel.bgImageIkView()), lib->pictures);

    // Thumbnails arrive from the decoding jobs.
    QKResourceBrowserModel* model = panel.browserModel(panel.bgImageIkView());
    const QModelIndex first = model->index(0, 0);
    // The result is ignored: this request is what starts the decoding, and a later one fetches the
    // image.
    model->data(first, Qt::DecorationRole);
    // Results are taken in while events are processed. The limit of ten seconds keeps a stuck job
    // from hanging the test, and the check after the loop tells a timeout from success.
    for (QDeadlineTimer deadline(10000); model->pendingThumbnails() > 0 && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(model->pendingThumbnails(), 0);
    const QImage thumbnail = model->data(first, Qt::DecorationRole).value<QImage>();
    // The same size as the file, so a small picture is not scaled up.
    EXPECT_EQ(thumbnail.size(), QSize(30, 20));
}

TEST_F(BackgroundPanel, ShowingTheTabMarksTheTemplatesBackgroundWithoutPosting)
{
    show(QStringLiteral("Themes_Baby_picture"));
    EXPECT_TRUE(recorder.take().isEmpty());
    EXPECT_TRUE(panel.picMatrix()->isChecked());
    EXPECT_FALSE(panel.textureMatrix()->isChecked());
    EXPECT_TRUE(panel.stylePopupBtn()->isEnabled());
    EXPECT_EQ(panel.bgImageIkView()->selectionModel()->selectedIndexes().size(), 1);
    // The template uses picture 3, which is the third of the listed 0, 2, 3 and so stands in row
    // 2.
    EXPECT_EQ(panel.bgImageIkView()->selectionModel()->selectedIndexes().first().row(), 2);

    // Shown again with the same selection: the user's next choice still posts.
    panel.reloadIkImageViewData();
    EXPECT_TRUE(recorder.take().isEmpty());
    // The reload above changed no selection. If the panel kept posting switched off until a
    // selection signal came, this choice would be lost.
    select(panel.bgImageIkView(), {0});
    auto posts = recorder.take();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(choice(posts[0]), (QVariantList{"0", lib->pictures[0], 1}));
    // Variants holding numbers of different types can compare equal, so the comparison above does
    // not prove that the mode is an int.
    EXPECT_EQ(choice(posts[0]).at(2).typeId(), QMetaType::Int);

    show(QStringLiteral("Layout_pattern"));
    EXPECT_TRUE(recorder.take().isEmpty());
    EXPECT_TRUE(panel.textureMatrix()->isChecked());
    EXPECT_FALSE(panel.picMatrix()->isChecked());
    EXPECT_FALSE(panel.stylePopupBtn()->isEnabled());
    // The second pattern, the one this template was given in library().
    EXPECT_EQ(panel.patternIkView()->selectionModel()->selectedIndexes().first().row(), 1);

    show(QStringLiteral("Themes_Wedding_none"));
    EXPECT_TRUE(panel.noneMatrix()->isChecked());
    EXPECT_FALSE(panel.textureMatrix()->isChecked());

    // A user item's identify is not marked: the cells keep their state.
    show(QStringLiteral("Layout_user"));
    // Still on from the template shown just before, so the order of these two steps matters.
    EXPECT_TRUE(panel.noneMatrix()->isChecked());
    EXPECT_TRUE(recorder.take().isEmpty());
}

TEST_F(BackgroundPanel, RadioChoicesAndExpandModesPostTheDeclaredPayloads)
{
    // Wedding lists the Wedding picture and the one for every theme.
    show(QStringLiteral("Themes_Wedding_none"));
    // Row 0 is now picture 1 and row 1 is picture 2; the choices below count in rows.
    ASSERT_EQ(panel.themesBgIndexArr(), (QList<qint64>{1, 2}));
    // No pattern is selected yet, so switching the cell on picks the first one and posts it.
    panel.textureMatrix()->click();
    auto posts = recorder.take();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].name, QStringLiteral("QKBackgroundNotification"));
    EXPECT_EQ(choice(posts[0]), (QVariantList{"1", lib->patterns[0]}));

    // A picture while the picture cell is off: cleared, not posted.
    select(panel.bgImageIkView(), {1});
    EXPECT_TRUE(recorder.take().isEmpty());
    EXPECT_TRUE(panel.bgImageIkView()->selectionModel()->selectedIndexes().isEmpty());

    // Picks the first listed row, which is picture 1 under this theme, with the starting mode 1,
    // and drops the pattern selection.
    panel.picMatrix()->click();
    posts = recorder.take();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(choice(posts[0]), (QVariantList{"0", lib->pictures[1], 1}));
    EXPECT_TRUE(panel.patternIkView()->selectionModel()->selectedIndexes().isEmpty());

    // Pairs of pop-up position and posted code. The two differ: the code is the position plus one,
    // and the last position wraps to 0.
    const QList<std::pair<int, int>> modes = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& [position, code] : modes) {
        panel.stylePopupBtn()->setCurrentIndex(position);
        // setCurrentIndex() does not emit activated, which stands for the user's pick, so it is
        // emitted by hand.
        emit panel.stylePopupBtn()->activated(position);
        posts = recorder.take();
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(posts[0].name, QStringLiteral("QKBackgroundExpandTypeChangedNotification"));
        ASSERT_TRUE(posts[0].object<int>());
        EXPECT_EQ(*posts[0].object<int>(), code);
    }
    // The next picture carries the mode in force.
    select(panel.bgImageIkView(), {1});
    // The loop ended on code 0, and row 1 is picture 2. value(0) gives a default notification if
    // nothing was posted, where an index would run out of range.
    EXPECT_EQ(choice(recorder.take().value(0)), (QVariantList{"0", lib->pictures[2], 0}));

    // Another template puts the pop-up back to fit, without a post.
    QKNotificationCenter().post(QString::fromLatin1(QKTemplateDidChangeSelectedNotification),
                                QStringLiteral("Layout_pattern"));
    // The notification alone brings this back from 0 to 1: the controller still holds the Wedding
    // template and no reload was made.
    EXPECT_EQ(panel.expandType(), 1);
    EXPECT_TRUE(recorder.take().isEmpty());

    panel.noneMatrix()->click();
    posts = recorder.take();
    ASSERT_EQ(posts.size(), 1);
    // No identify and no mode follow the code for none.
    EXPECT_EQ(choice(posts[0]), (QVariantList{"2"}));
    EXPECT_TRUE(panel.bgImageIkView()->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_FALSE(panel.stylePopupBtn()->isEnabled());
}

TEST_F(BackgroundPanel, AddsReadablePicturesAndReportsTheRest)
{
    show(QStringLiteral("Themes_Baby_picture"));
    const QString dir = freshDir(QStringLiteral("adds"));
    // The upper-case extension checks that the format test ignores case.
    const QString good = writePicture(dir, "mine.JPG", Qt::green, "JPEG");
    const QString corrupt = dir + "/broken.png";
    // Has the PNG signature and a fitting extension but no image data, so only an attempt to
    // decode it shows that it is bad.
    ASSERT_TRUE(tessaly::test::writeFile(corrupt, QByteArray("\x89PNG\r\n\x1a\n not really a picture", 30)));
    const QString garbage = dir + "/garbage.jpg";
    ASSERT_TRUE(tessaly::test::writeFile(garbage, QByteArray(500, 'x')));
    const QString text = dir + "/notes.txt";
    ASSERT_TRUE(tessaly::test::writeFile(text, "hello"));
    const QString userFolder = QKResourceFlyWeight::resourceFlyWeight()->getUserResourcePath(1);

    const int before = mgr()->getBackgroundCount();
    const QList<qint64> listed = panel.themesBgIndexArr();
    // A bad file comes first, so the good one is added only if the panel carries on after a
    // failure. The folder and the text file are passed over without a report; the two files with
    // picture extensions that do not decode are reported.
    openPanel->files = {QUrl::fromLocalFile(corrupt), QUrl::fromLocalFile(good), QUrl::fromLocalFile(dir),
                        QUrl::fromLocalFile(text), QUrl::fromLocalFile(garbage)};
    panel.bgAddBtn()->click();

    EXPECT_EQ(openPanel->offered, QKResourceMgr::supportFormat(1));
    EXPECT_EQ(mgr()->getBackgroundCount(), before + 1);
    const auto added = mgr()->getBackgroundAtIndex(before);
    ASSERT_TRUE(added);
    // A picture added by the user belongs to every theme, which is why it shows up in the Baby
    // list at once.
    EXPECT_EQ(added->themeArr(), std::optional<QStringList>(QStringList{"All"}));
    // The new catalogue index equals the old count, and it lands in the last row.
    EXPECT_EQ(panel.themesBgIndexArr(), listed + QList<qint64>{before});
    EXPECT_EQ(panel.bgImageIkView()->model()->rowCount(), listed.size() + 1);
    EXPECT_EQ(openPanel->reported, (QStringList{corrupt, garbage}));
    // Nothing of the bad files reached the user's folder.
    const QStringList copies = QDir(userFolder).entryList(QDir::Files);
    // Counts the whole folder, so a copy left there by an earlier run or test would fail this too.
    EXPECT_EQ(copies.size(), 1) << copies.join(", ").toStdString();
    EXPECT_TRUE(recorder.take().isEmpty());

    // Cancel adds nothing.
    openPanel->accept = false;
    openPanel->files = {QUrl::fromLocalFile(good)};
    panel.ttAddBtn()->click();
    EXPECT_EQ(mgr()->getPatternArrCount(), lib->patterns.size());
    // The flag tells pictures from patterns; after the pattern button it is false even though the
    // choice was cancelled.
    EXPECT_FALSE(panel.bBGImage());

    // The user's picture can be deleted, the shipped ones cannot.
    select(panel.bgImageIkView(), {static_cast<int>(listed.size())});
    // The old row count is the row of the new picture: with 0, 2, 3 listed before, it stands in
    // row 3.
    EXPECT_TRUE(panel.bgDeleteBtn()->isEnabled());
    // One shipped picture in the selection is enough to switch the button off.
    select(panel.bgImageIkView(), {0, static_cast<int>(listed.size())});
    EXPECT_FALSE(panel.bgDeleteBtn()->isEnabled());
    // Called directly, past the disabled button, to show that the method refuses a shipped picture
    // by itself.
    panel.deleteBackgroundAtIndex(0);
    EXPECT_EQ(mgr()->getBackgroundCount(), before + 1);

    select(panel.bgImageIkView(), {static_cast<int>(listed.size())});
    panel.bgDeleteBtn()->click();
    EXPECT_EQ(mgr()->getBackgroundCount(), before);
    EXPECT_EQ(panel.themesBgIndexArr(), listed);
}

TEST_F(BackgroundPanel, DeletesExactlyTheChosenUserPatterns)
{
    show(QStringLiteral("Layout_pattern"));
    const QString dir = freshDir(QStringLiteral("patterns"));
    openPanel->files = {QUrl::fromLocalFile(writePicture(dir, "a.png", Qt::cyan)),
                        QUrl::fromLocalFile(writePicture(dir, "b.png", Qt::magenta)),
                        QUrl::fromLocalFile(writePicture(dir, "c.png", Qt::yellow))};
    panel.ttAddBtn()->click();
    // Two shipped patterns, so the user's three stand in rows 2, 3 and 4.
    const int system = static_cast<int>(lib->patterns.size());
    ASSERT_EQ(mgr()->getPatternArrCount(), system + 3);
    const QStringList all = listedIdentifies(panel, panel.patternIkView());

    // A shipped pattern in the selection keeps Delete off; alone it is never removed.
    select(panel.patternIkView(), {0});
    EXPECT_FALSE(panel.ttDeleteBtn()->isEnabled());
    // As with pictures, the method itself refuses a shipped item, whatever the button's state.
    panel.deleteTextureAtIndex(0);
    EXPECT_EQ(mgr()->getPatternArrCount(), system + 3);

    // Rows 2 and 4, with one left between them. Removing row 2 first moves row 4 to 3, so a
    // deletion that does not allow for the shift would take the wrong pattern. Rows 0, 1 and 3
    // must remain.
    select(panel.patternIkView(), {system, system + 2});
    EXPECT_TRUE(panel.ttDeleteBtn()->isEnabled());
    // Delete key on the browser.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent() delivers before it returns, and the event stays owned by the test, so it can be
    // sent again below.
    QApplication::sendEvent(panel.patternIkView(), &key);
    EXPECT_EQ(listedIdentifies(panel, panel.patternIkView()), (QStringList{all[0], all[1], all[system + 1]}));
    EXPECT_EQ(mgr()->getPatternArrCount(), system + 1);

    // Delete with nothing selected removes nothing.
    panel.patternIkView()->selectionModel()->clearSelection();
    QApplication::sendEvent(panel.patternIkView(), &key);
    EXPECT_EQ(mgr()->getPatternArrCount(), system + 1);

    // Clean up for the other tests.
    select(panel.patternIkView(), {system});
    // The pattern that was spared has moved to row 2, just after the shipped ones, and is removed
    // here.
    panel.deleteTextTure();
    EXPECT_EQ(mgr()->getPatternArrCount(), system);
}

TEST_F(BackgroundPanel, DroppedFilesLandWhereTheyAreDropped)
{
    show(QStringLiteral("Layout_pattern"));
    const QString dir = freshDir(QStringLiteral("drops"));
    const QString png = writePicture(dir, "drop.png", Qt::darkGreen);
    const QString text = dir + "/drop.txt";
    ASSERT_TRUE(tessaly::test::writeFile(text, "x"));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(png)});
    QMimeData notPictures;
    notPictures.setUrls({QUrl::fromLocalFile(text)});

    // Null as the second argument is accepted for a picture file.
    EXPECT_EQ(panel.draggingUpdated(&files, nullptr), Qt::CopyAction);
    EXPECT_EQ(panel.draggingUpdated(&notPictures, nullptr), Qt::IgnoreAction);
    // The same files are refused when the second argument is the viewport of one of the panel's
    // own browsers.
    EXPECT_EQ(panel.draggingUpdated(&files, panel.bgImageIkView()->viewport()), Qt::IgnoreAction);

    // Over the picture browser: a picture. The drop goes through the browser's own events.
    const int pictures = mgr()->getBackgroundCount();
    QWidget* viewport = panel.bgImageIkView()->viewport();
    const QPointF inside(viewport->width() / 2.0, viewport->height() / 2.0);
    // The enter event goes first, as in a real drag, and must be accepted before the drop is sent.
    QDragEnterEvent enter(inside.toPoint(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(inside, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(mgr()->getBackgroundCount(), pictures + 1);
    EXPECT_TRUE(panel.bBGImage());

    // Anywhere else (the pattern browser): a pattern.
    const int patterns = mgr()->getPatternArrCount();
    QWidget* patternViewport = panel.patternIkView()->viewport();
    // The position is global. The panel finds from it what lies underneath, and this point is
    // outside the picture browser.
    EXPECT_TRUE(panel.performDragOperation(&files, patternViewport->mapToGlobal(QPoint(5, 5))));
    EXPECT_FALSE(panel.bBGImage());
    EXPECT_EQ(mgr()->getPatternArrCount(), patterns + 1);
    // The panel's own index list must grow along with the catalogue.
    EXPECT_EQ(panel.textureIndexsArr().size(), patterns + 1);

    // A corrupt file dropped is reported and adds nothing.
    const QString broken = dir + "/broken.png";
    // The extension fits but the content does not decode, so the file gets past the drag check and
    // fails when it is added.
    ASSERT_TRUE(tessaly::test::writeFile(broken, QByteArray(64, '\0')));
    QMimeData bad;
    bad.setUrls({QUrl::fromLocalFile(broken)});
    // True although nothing is added: the drop was handled, and the failure is told through the
    // report.
    EXPECT_TRUE(panel.performDragOperation(&bad, patternViewport->mapToGlobal(QPoint(5, 5))));
    EXPECT_EQ(mgr()->getPatternArrCount(), patterns + 1);
    // Just this file, since the open panel belongs to this test and the earlier drops were good.
    EXPECT_EQ(openPanel->reported, QStringList{broken});
    EXPECT_TRUE(recorder.take().isEmpty());

    // Clean up for the other tests.
    panel.deleteTextureAtIndex(patterns);
    // Called before the list is read, because its last row has to be the dropped picture.
    // deleteBackgroundAtIndex takes a browser row, not a catalogue index.
    panel.setThemesArr();
    panel.deleteBackgroundAtIndex(panel.themesBgIndexArr().size() - 1);
    EXPECT_EQ(mgr()->getBackgroundCount(), pictures);
}
