// Paths on which the user's work used to be lost: each case drives the real
// window and controller and reads the files back afterwards.
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include "app/QKOutImageFormatCtrl.h"
#include "app/QKiPhoto/QKMatterCtrl.h"
#include "model/QKMatter.h"
#include "model/QKResourceFlyWeight.h"
#include "tests/app/safekeeping/SafekeepingFixture.h"

// User templates UA, UB and UC; UB is open with an edit when UA's category is
// deleted, which moves UB and UC down one place in the catalogue.
TEST_F(Safekeeping, SaveAfterACategoryDeleteWritesTheOpenTemplateItself)
{
    storeCategories({"SaveA", "SaveB"});
    addUserTemplate("SaveUA", "SaveA");
    addUserTemplate("SaveUB", "SaveB");
    addUserTemplate("SaveUC", "SaveB");
    makeWindow();
    choose("SaveB", "SaveUB");
    ASSERT_EQ(openIdentify(), "SaveUB");
    dragOnCanvas({250, 200}, {350, 260});
    ASSERT_TRUE(d->bEdit());
    const platform::Rect moved = d->collageInstance()->borderLayoutAt(0)->resourcePos();
    ASSERT_NE(moved.origin, (platform::Point{100, 100}));

    panel->deleteCategory(panel->categoryNamed("SaveA"));
    window->saveTemplateAction()->trigger();

    const auto read = reread();
    EXPECT_EQ(countOf(*read, "SaveUA"), 0);
    EXPECT_EQ(countOf(*read, "SaveUB"), 1);
    EXPECT_EQ(countOf(*read, "SaveUC"), 1);
    const auto ub = std::dynamic_pointer_cast<QKTemplate>(read->getTemplateByIdentify("SaveUB"));
    const auto uc = std::dynamic_pointer_cast<QKTemplate>(read->getTemplateByIdentify("SaveUC"));
    ASSERT_TRUE(ub && uc);
    const platform::Rect saved = ub->getBorderLayoutAtIndex(0)->resourcePos();
    EXPECT_NEAR(saved.origin.x, moved.origin.x, 1e-3) << "the edit went into UB";
    EXPECT_NEAR(saved.origin.y, moved.origin.y, 1e-3) << "the edit went into UB";
    EXPECT_EQ(uc->getBorderLayoutAtIndex(0)->resourcePos(), platform::Rect(100, 100, 300, 200))
        << "UC is as it was";
}

TEST_F(Safekeeping, ChoosingAnotherTemplateAfterACategoryDeleteStillWarns)
{
    storeCategories({"WarnA", "WarnB"});
    addUserTemplate("WarnUA", "WarnA");
    addUserTemplate("WarnUB", "WarnB");
    addUserTemplate("WarnUC", "WarnB");
    makeWindow();
    choose("WarnB", "WarnUB");
    changeCanvasSize();
    panel->deleteCategory(panel->categoryNamed("WarnA"));

    // UC now stands where UB stood; choosing it is still another template.
    choose("WarnB", "WarnUC");
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(openIdentify(), "WarnUB");
    EXPECT_EQ(d->getPresentTemplate()->changeCanvasSize(), platform::Size(1200, 800));
    // Choosing the open template again asks nothing.
    choose("WarnB", "WarnUB");
    EXPECT_EQ(warnings, 1);
}

// Close, Save in the close question, and a write that fails: the window
// and the collage stay, and the user is told why.
TEST_F(Safekeeping, CloseThenSaveThatCannotWriteKeepsTheWindow)
{
    storeCategories({"Close"});
    addUserTemplate("CloseU", "Close");
    const QString writable = tessaly::test::freshDir("close-writable");
    QString readOnly = tessaly::test::freshDir("close-read-only");
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    // Permissions do not hold the superuser back; /proc takes no new files
    // from anyone.
    if (geteuid() == 0)
        readOnly = QStringLiteral("/proc");
    const struct {
        const char* path;
        QString folder;
        QString name;
        bool closes;
    } cases[] = {
        {"read-only folder", readOnly, "Collage", false},
        // 252 bytes pass a check made with a one-letter extension; with
        // ".png" the name is too long for the file system.
        {"name too long with its extension", writable, QString(252, QLatin1Char('n')), false},
        {"writable folder", writable, "Collage", true},
    };
    makeWindow();
    choose("Close", "CloseU");
    changeCanvasSize();
    closeAnswer = AppDelegate::CloseAnswer::Save;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        side->alerts.clear();
        side->folder = c.folder;
        d->outImageFormatCtrl()->setOutFilename(c.name);
        d->outImageFormatCtrl()->setChooseFormat(QStringLiteral("PNG"));
        window->closeAction()->trigger();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(d->bWndClose(), c.closes);
        EXPECT_EQ(side->alerts.size(), c.closes ? 0 : 1);
        EXPECT_EQ(QFileInfo::exists(c.folder + "/" + c.name + ".png"), c.closes);
        if (!c.closes) {
            EXPECT_EQ(openIdentify(), "CloseU") << "the collage is still open";
        }
    }
}

// A slot dragged on the canvas, then Ctrl+W: the close question is asked,
// and Cancel keeps the window.
TEST_F(Safekeeping, MovingASlotIsWorkTheCloseQuestionProtects)
{
    storeCategories({"Move"});
    addUserTemplate("MoveU", "Move");
    makeWindow();
    choose("Move", "MoveU");
    ASSERT_FALSE(d->bTemplateIsEdited());
    dragOnCanvas({250, 200}, {350, 260});
    const auto slot = d->collageInstance()->borderLayoutAt(0);
    ASSERT_NE(slot->resourcePos().origin, (platform::Point{100, 100})) << "the drag moved the slot";

    window->closeAction()->trigger();
    EXPECT_EQ(closeQuestions, 1);
    EXPECT_TRUE(window->isVisible());
}

namespace {

// Drops files on a widget as the window system delivers a drop.
void dropFiles(QWidget* target, const QStringList& paths, const QPoint& at)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

QString writePicture(const QString& path)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    picture.save(path);
    return path;
}

} // namespace

// Photos dropped with a user category chosen, on the photo browser and on
// the canvas: a fresh read of the photo list finds them in that category.
TEST_F(Safekeeping, DroppedPhotosKeepTheirCategoryOnTheNextStart)
{
    storeCategories({"Drop"});
    addUserTemplate("DropU", "Drop");
    makeWindow();
    choose("Drop", "DropU");
    QKMatterCtrl* photos = photoPanelOf(d);
    ASSERT_NE(photos, nullptr);
    photos->newClass(nullptr);
    const auto category = photos->categoryNamed("Untitled1");
    ASSERT_TRUE(category);
    photos->selectCategory(category);
    const QString folder = tessaly::test::freshDir("drops");

    dropFiles(photos->ikMatterView()->viewport(), {writePicture(folder + "/browser.png")}, {20, 20});
    const QPointF slotMiddle = [&] {
        const platform::Point v = d->changeAffineTransform().apply(platform::Point{250, 200});
        return QPointF(v.x, window->collageShowView()->frameSize().height - v.y) * d->imageScaling();
    }();
    dropFiles(window->collageShowView(), {writePicture(folder + "/canvas.png")}, slotMiddle.toPoint());

    QKResourceMgr fresh;
    QStringList categories;
    for (int i = 0; i < fresh.getMatterCount(); ++i)
        categories << fresh.getMatterAtIndex(i)->resourceName() + ":" + fresh.getMatterAtIndex(i)->matterCategory();
    EXPECT_TRUE(categories.contains("browser:Untitled1")) << categories.join(", ").toStdString();
    EXPECT_TRUE(categories.contains("canvas:Untitled1")) << categories.join(", ").toStdString();
}

// A file already among the user's photos, dropped again on the photo browser
// or the canvas, is that photo: no second copy, the browser selects it and the
// slot shows it.
TEST_F(Safekeeping, AFileDroppedAgainIsThePhotoMadeFromItNotASecondCopy)
{
    storeCategories({"Again"});
    addUserTemplate("AgainU", "Again");
    makeWindow();
    choose("Again", "AgainU");
    QKMatterCtrl* photos = photoPanelOf(d);
    ASSERT_NE(photos, nullptr);
    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    const QString file = writePicture(tessaly::test::freshDir("again") + "/again.png");
    const QPoint slotMiddle = [&] {
        const platform::Point v = d->changeAffineTransform().apply(platform::Point{250, 200});
        return (QPointF(v.x, window->collageShowView()->frameSize().height - v.y) * d->imageScaling()).toPoint();
    }();

    const QDir copies(QKResourceFlyWeight::resourceFlyWeight()->getUserResourcePath(0));
    const qsizetype copiesBefore = copies.entryList(QDir::Files).size();
    const int before = catalogue->getMatterCount();
    dropFiles(photos->ikMatterView()->viewport(), {file}, {20, 20});
    ASSERT_EQ(catalogue->getMatterCount(), before + 1);
    const QString identify = catalogue->getMatterAtIndex(before)->resourceIdentify();

    photos->setSelectionIndexes({});
    dropFiles(photos->ikMatterView()->viewport(), {file}, {20, 20});
    EXPECT_EQ(catalogue->getMatterCount(), before + 1);
    ASSERT_EQ(photos->selectionIndexes().size(), 1);
    EXPECT_EQ(photos->mattersArr().value(photos->selectionIndexes().first()), before);

    dropFiles(window->collageShowView(), {file}, slotMiddle);
    EXPECT_EQ(catalogue->getMatterCount(), before + 1);
    ASSERT_TRUE(slotPhoto(*d));
    EXPECT_EQ(slotPhoto(*d)->resourceID(), identify);
    EXPECT_EQ(copies.entryList(QDir::Files).size(), copiesBefore + 1);
}

// Category names are joined with "_" in what templates and photos store: a
// name with "_" is refused in both panels, as one with "/" is.
TEST_F(Safekeeping, CategoryNamesWithAnUnderscoreAreRefused)
{
    storeCategories({"Under"});
    addUserTemplate("UnderU", "Under");
    makeWindow();
    const auto templates = panel->categoryNamed("Under");
    ASSERT_TRUE(templates);
    panel->outlineView_setObjectValue_byItem("Sum_mer", templates);
    EXPECT_TRUE(panel->categoryNamed("Under"));
    EXPECT_FALSE(panel->categoryNamed("Sum_mer"));
    EXPECT_EQ(std::dynamic_pointer_cast<QKTemplate>(reread()->getTemplateByIdentify("UnderU"))->templateCategory(),
              "Under");

    QKMatterCtrl* photos = photoPanelOf(d);
    ASSERT_NE(photos, nullptr);
    photos->newClass(nullptr);
    const auto node = photos->categoryNamed("Untitled1");
    ASSERT_TRUE(node);
    photos->outlineView_setObjectValue_byItem("Sum_mer", node);
    EXPECT_EQ(node->selfCategory(), "Untitled1");
    EXPECT_FALSE(photos->categoryNamed("Sum_mer"));
}

// The user's photo list cannot be written (a folder stands where the
// defaults file goes): the photo is refused with a message and leaves no copy
// behind. Once the file can be written again, the next photo is added and
// kept; one failed write does not spoil the ones after it.
TEST_F(Safekeeping, APhotoListThatCouldNotBeWrittenTakesTheNextPhoto)
{
    storeCategories({"Write"});
    addUserTemplate("WriteU", "Write");
    makeWindow();
    QKMatterCtrl* photos = photoPanelOf(d);
    ASSERT_NE(photos, nullptr);
    QStringList notAdded;
    photos->setNotAddedReport([&notAdded](QWidget*, const QStringList& paths) { notAdded += paths; });
    const QString folder = tessaly::test::freshDir("write-photos");
    QString chosen;
    photos->setOpenPanel([&chosen](QWidget*, const QString&, const QStringList&,
                                   std::function<void(bool, const QList<QUrl>&)> done) {
        done(true, {QUrl::fromLocalFile(chosen)});
    });
    const QString store = QKResourceFlyWeight::resourceFlyWeight()->getUserResourcePath(0);
    auto copies = [&store] { return QDir(store).entryList({"*blocked*", "*later*"}, QDir::Files); };
    auto listed = [] {
        QStringList names;
        QKResourceMgr fresh;
        for (int i = 0; i < fresh.getMatterCount(); ++i)
            names << fresh.getMatterAtIndex(i)->resourceName();
        return names;
    };
    platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    ASSERT_TRUE(defaults.sync());
    const QString file = defaults.fileName();
    ASSERT_TRUE(QFile::rename(file, file + ".aside"));
    ASSERT_TRUE(QDir().mkdir(file));

    chosen = writePicture(folder + "/blocked.png");
    photos->addMatter();
    EXPECT_EQ(notAdded, QStringList{chosen});
    EXPECT_TRUE(copies().isEmpty()) << copies().join(", ").toStdString();

    ASSERT_TRUE(QDir().rmdir(file));
    ASSERT_TRUE(QFile::rename(file + ".aside", file));
    notAdded.clear();
    chosen = writePicture(folder + "/later.png");
    photos->addMatter();
    EXPECT_TRUE(notAdded.isEmpty());
    EXPECT_TRUE(listed().contains("later"));
    EXPECT_FALSE(listed().contains("blocked"));
    EXPECT_EQ(copies().size(), 1);
}

// An addition cut off between writing its photo and writing the photo list
// leaves a copy no list names; the next addition takes it away. A photo taken
// off the list while the open collage shows it stays: the collage still
// needs it.
TEST_F(Safekeeping, TheNextAdditionTakesAwayOnlyCopiesNothingNeeds)
{
    storeCategories({"Sweep"});
    addUserTemplate("SweepU", "Sweep");
    makeWindow();
    choose("Sweep", "SweepU");
    QKMatterCtrl* photos = photoPanelOf(d);
    ASSERT_NE(photos, nullptr);
    photos->setConfirmAlert([](const QString&, const QString&, const QString&, const QString&) { return true; });
    const QString folder = tessaly::test::freshDir("sweep-photos");
    const QPointF slotMiddle = [&] {
        const platform::Point v = d->changeAffineTransform().apply(platform::Point{250, 200});
        return QPointF(v.x, window->collageShowView()->frameSize().height - v.y) * d->imageScaling();
    }();
    dropFiles(window->collageShowView(), {writePicture(folder + "/shown.png")}, slotMiddle.toPoint());
    const auto placed = slotPhoto(*d);
    ASSERT_TRUE(placed);
    const QString shown = placed->resourceID();
    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    ASSERT_TRUE(catalogue->getMatterWithIdentify(shown));

    // Off the photo list; the collage keeps showing it.
    photos->ikMatterView()->selectAll();
    photos->deleteMatter();
    ASSERT_FALSE(catalogue->getMatterWithIdentify(shown));
    const QString store = QKResourceFlyWeight::resourceFlyWeight()->getUserResourcePath(0);
    ASSERT_TRUE(QFileInfo::exists(store + "/" + shown));

    // What a cut-off addition leaves: the copy without its list entry.
    const QString cut =
        QKResourceFlyWeight::resourceFlyWeight()->addFlyWeightToUser_resourceType(writePicture(folder + "/cut.png"), 0);
    ASSERT_TRUE(QFileInfo::exists(store + "/" + cut));

    const QString next = writePicture(folder + "/next.png");
    photos->setOpenPanel([&next](QWidget*, const QString&, const QStringList&,
                                 std::function<void(bool, const QList<QUrl>&)> done) {
        done(true, {QUrl::fromLocalFile(next)});
    });
    photos->addMatter();
    EXPECT_FALSE(QFileInfo::exists(store + "/" + cut));
    EXPECT_TRUE(QFileInfo::exists(store + "/" + shown)) << "the open collage still shows it";
    QStringList listed;
    QKResourceMgr fresh;
    for (int i = 0; i < fresh.getMatterCount(); ++i)
        listed << fresh.getMatterAtIndex(i)->resourceName();
    EXPECT_EQ(listed, QStringList{"next"});
}

// A slot copied to the clipboard is work too: the picture it shows stays in
// the store while the clipboard holds it, although neither a list nor the
// open collage names it any more.
TEST_F(Safekeeping, ACopiedSlotPastesWithItsPictureAfterItsPhotoLeftTheList)
{
    storeCategories({"Clip"});
    addUserTemplate("ClipU", "Clip");
    makeWindow();
    choose("Clip", "ClipU");
    QKMatterCtrl* photos = photoPanelOf(d);
    ASSERT_NE(photos, nullptr);
    photos->setConfirmAlert([](const QString&, const QString&, const QString&, const QString&) { return true; });
    const QString folder = tessaly::test::freshDir("clip-photos");
    QKOpenGLView* view = window->collageShowView();
    const QPointF slotMiddle = [&] {
        const platform::Point v = d->changeAffineTransform().apply(platform::Point{250, 200});
        return QPointF(v.x, view->frameSize().height - v.y) * d->imageScaling();
    }();
    dropFiles(view, {writePicture(folder + "/shown.png")}, slotMiddle.toPoint());
    const auto placed = slotPhoto(*d);
    ASSERT_TRUE(placed);
    const QString shown = placed->resourceID();

    // An Edit menu item as the opened menu has it.
    auto editItem = [this](const QString& title) {
        QMenu* menu = window->editMenu();
        menu->popup(QPoint(0, 0));
        QApplication::processEvents();
        menu->hide();
        QAction* found = nullptr;
        for (QAction* a : menu->actions())
            found = a->text() == title && a->isEnabled() ? a : found;
        return found;
    };
    dragOnCanvas({250, 200}, {250, 200});
    QAction* copy = editItem("Copy");
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    // The photo out of its slot (a double click puts the slot in photo mode,
    // Delete takes the photo out), then off the photo list.
    const QPoint inWindow = view->mapTo(window.get(), slotMiddle.toPoint());
    const int later = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow, later);
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, inWindow, later);
    QApplication::processEvents();
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(d->collageInstance()->template_()->borderCount(), 1);
    ASSERT_FALSE(slotPhoto(*d));
    photos->ikMatterView()->selectAll();
    photos->deleteMatter();
    // A copy the catalogue does not know (what a cut-off addition leaves)
    // makes the next addition look over the whole store.
    const QString store = QKResourceFlyWeight::resourceFlyWeight()->getUserResourcePath(0);
    const QString cut =
        QKResourceFlyWeight::resourceFlyWeight()->addFlyWeightToUser_resourceType(writePicture(folder + "/cut.png"), 0);
    const QString next = writePicture(folder + "/next.png");
    photos->setOpenPanel([&next](QWidget*, const QString&, const QStringList&,
                                 std::function<void(bool, const QList<QUrl>&)> done) {
        done(true, {QUrl::fromLocalFile(next)});
    });
    photos->addMatter();
    ASSERT_FALSE(QFileInfo::exists(store + "/" + cut)) << "the store was looked over";

    QAction* paste = editItem("Paste");
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    const auto templ = d->collageInstance()->template_();
    ASSERT_EQ(templ->borderCount(), 2);
    const auto pasted = std::dynamic_pointer_cast<TSYBorderLayout>(templ->getBorderLayoutAtIndex(1));
    ASSERT_TRUE(pasted && pasted->resourceLayout());
    EXPECT_EQ(pasted->resourceLayout()->resourceID(), shown);
    EXPECT_FALSE(QImage(store + "/" + shown).isNull()) << "the pasted slot lost its picture";
}

// The template-change question opens centred on the main window, as the
// other questions do, not wherever the window system puts a free window.
TEST_F(Safekeeping, TheTemplateChangeQuestionOpensCentredOnTheWindow)
{
    storeCategories({"Place"});
    addUserTemplate("PlaceA", "Place");
    addUserTemplate("PlaceB", "Place");
    answerChangeWarning = false;
    makeWindow();
    window->setGeometry(100, 80, 1200, 800);
    QApplication::processEvents();
    choose("Place", "PlaceA");
    changeCanvasSize();
    QRect question, shownOver;
    QTimer::singleShot(0, [&] {
        QDialog* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box)
            return;
        question = box->frameGeometry();
        shownOver = window->frameGeometry();
        box->reject();
    });
    choose("Place", "PlaceB");
    ASSERT_TRUE(question.isValid()) << "no question was asked";
    EXPECT_EQ(openIdentify(), "PlaceA") << "Esc keeps the edits";
    EXPECT_LE((question.center() - shownOver.center()).manhattanLength(), 10)
        << "question at " << question.x() << "," << question.y() << " over a window at " << shownOver.x() << ","
        << shownOver.y();
}
