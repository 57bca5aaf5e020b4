// The template the open collage is made from, as the panels see it: each
// case clicks through the real window and reads the stored lists back.
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>

#include "app/QKBackgroundViewCtrl.h"
#include "app/QKCategoryTreeModel.h"
#include "app/QKClipArtCtrl.h"
#include "app/QKInternalVersonCtrl.h"
#include "app/QKLayoutViewCtrl.h"
#include "app/QKNewTemplateWindow.h"
#include "app/QKOutlineView.h"
#include "model/QKLayout.h"
#include "platform/NotificationCenter.h"
#include "tests/app/safekeeping/SafekeepingFixture.h"

namespace {

// Fixture whose helpers turn a category name or a template's identify into a viewport point, send
// the mouse event there and let the queued events run. What a click did is then checked twice: in
// the live panel through selectedIdentify() and positionOf(), and in the stored lists through
// reread() and storedTemplate(). Each test stores its categories and templates first and calls
// makeWindow() before it uses these helpers. Template helpers work on the category the browser
// shows now, so that category has to be clicked first.
class OpenTemplate : public Safekeeping {
protected:
    QPoint categoryPoint(const QString& name)
    {
        // The cast is unchecked: the outline must have the QKCategoryTreeModel set directly, not
        // behind a proxy model. An unknown name gives an invalid index, which is recorded as a
        // failure but does not stop the test.
        QKOutlineView* outline = panel->tpltCategoryView();
        const auto* model = static_cast<QKCategoryTreeModel*>(outline->model());
        const QModelIndex index = model->indexForNode(panel->categoryNamed(name));
        EXPECT_TRUE(index.isValid()) << name.toStdString();
        // Scrolling comes first because visualRect() answers in viewport coordinates, which change
        // with the scroll position; a click outside the viewport would miss the row.
        outline->scrollTo(index);
        return outline->visualRect(index).center();
    }

    // A click on a category row; a right click selects the row as well.
    void clickCategory(const QString& name, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(panel->tpltCategoryView()->viewport(), button, {}, categoryPoint(name));
        QApplication::processEvents();
    }

    qint64 positionOf(const QString& identify) const
    {
        // Searches the rows of the category on show, so -1 means "not listed here", not "does not
        // exist". Several tests use that to prove that the browser has moved to another category.
        for (qint64 i = 0; i < panel->numberOfItemsInImageBrowser(); ++i)
            if (panel->imageBrowser_itemAtIndex(i)->resourceIdentify() == identify)
                return i;
        return -1;
    }

    QPoint cellPoint(const QString& identify)
    {
        // Works like categoryPoint(): scroll, then measure. The row is looked up again on each
        // call because a category change or a rename lists the templates anew. The expectation is
        // not fatal, so a template that is not listed goes on with row -1 and an invalid index.
        const qint64 position = positionOf(identify);
        EXPECT_GE(position, 0) << identify.toStdString() << " is not listed";
        QKImageBrowserView* browser = panel->ikViewTemplate();
        const QModelIndex index = browser->model()->index(int(position), 0);
        browser->scrollTo(index);
        return browser->visualRect(index).center();
    }

    void clickTemplate(const QString& identify, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(panel->ikViewTemplate()->viewport(), button, {}, cellPoint(identify));
        QApplication::processEvents();
    }

    // The browser's selected template; empty when nothing is selected.
    QString selectedIdentify() const
    {
        // Only the first selected index is looked at, so a multiple selection would not show up
        // here.
        const QList<qint64> selection = panel->selectionIndexes();
        return selection.isEmpty() ? QString() : panel->imageBrowser_itemAtIndex(selection.first())->resourceIdentify();
    }

    // Opens the context menu of `viewport` at `pos` and picks the item whose
    // title begins with `item`.
    static void pickFromContextMenu(QWidget* viewport, const QPoint& pos, const QString& item)
    {
        bool picked = false;
        // The timer is set before the event is sent because a menu run with exec() would hold
        // sendEvent() until it closes; the zero timer then fires inside the menu's own event loop.
        // For a menu that does not block, the processEvents() below runs it. In both cases it runs
        // before this function returns, which the captures by reference rely on.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // The popup is closed before the action runs, so a window or an inline editor opened
            // by the action does not come up under an active popup. The loop does not stop at the
            // first match, so `item` must be the beginning of one enabled title only.
            menu->close();
            for (QAction* action : menu->actions())
                if (action->text().startsWith(item) && action->isEnabled()) {
                    action->trigger();
                    picked = true;
                }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
        QApplication::sendEvent(viewport, &event);
        QApplication::processEvents();
        // Fails alike when no menu came up, when no title matches and when the matching item is
        // disabled.
        EXPECT_TRUE(picked) << "no menu item " << item.toStdString();
    }

    void templateContextMenu(const QString& identify, const QString& item)
    {
        const QPoint at = cellPoint(identify);
        // A QTest right click sends just the press and the release, which select the cell; the
        // context menu event has to be sent separately, at the same point.
        QTest::mouseClick(panel->ikViewTemplate()->viewport(), Qt::RightButton, {}, at);
        pickFromContextMenu(panel->ikViewTemplate()->viewport(), at, item);
    }

    QToolButton* saveButton() const
    {
        // Finds the button by its exact visible text. Callers use the result without a null check,
        // so a changed label ends in a crash rather than in a failed expectation.
        for (QToolButton* button : panel->view()->findChildren<QToolButton*>())
            if (button->text() == QStringLiteral("Save"))
                return button;
        return nullptr;
    }

    // The main menu's Save Template as the menu bar shows it.
    bool menuSaveEnabled()
    {
        // popup() returns at once and emits aboutToShow, so an enabled state that is brought up to
        // date as the menu opens is part of the answer. Reading the action without opening the
        // menu could give an older state.
        window->templateMenu()->popup(QPoint(0, 0));
        QApplication::processEvents();
        window->templateMenu()->hide();
        return window->saveTemplateAction()->isEnabled();
    }

    static void closeSavedNote()
    {
        // Closes each visible message box and does nothing when there is none. It is called after
        // the click on Save has returned, so it serves a note that does not block the click.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                box->close();
    }

    platform::Rect slotPos() const { return d->collageInstance()->borderLayoutAt(0)->resourcePos(); }

    // A stored rectangle against one of the collage: the archive keeps
    // doubles to the last few bits only.
    static void expectSameRect(const platform::Rect& stored, const platform::Rect& shown)
    {
        EXPECT_NEAR(stored.origin.x, shown.origin.x, 1e-6);
        EXPECT_NEAR(stored.origin.y, shown.origin.y, 1e-6);
        EXPECT_NEAR(stored.size.width, shown.size.width, 1e-6);
        EXPECT_NEAR(stored.size.height, shown.size.height, 1e-6);
    }

    // Moves the first slot 20 units right and 10 up on the canvas.
    platform::Rect moveSlot()
    {
        const platform::Rect r = slotPos();
        // The drag starts at the slot's centre: a slot at (100, 100) of 300 x 200 is taken at
        // (250, 200) and dropped at (270, 210). The new position is read back rather than
        // calculated, so callers compare with the place where the slot really landed.
        const platform::Point centre{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
        dragOnCanvas(centre, {centre.x + 20, centre.y + 10});
        EXPECT_TRUE(d->bEdit());
        EXPECT_NE(slotPos(), r);
        return slotPos();
    }

    static std::shared_ptr<QKTemplate> storedTemplate(const QKResourceMgr& mgr, const QString& identify)
    {
        // Gives null both for an unknown identify and for an entry of another type, so a caller
        // can check one pointer for both.
        return std::dynamic_pointer_cast<QKTemplate>(mgr.getTemplateByIdentify(identify));
    }
};

} // namespace

// An edited user template, then each category operation that used to drop
// the browser's selection: the open template is selected again when its
// category shows, a click on it keeps the edits and asks nothing, and Save
// (button and menu) writes them, also while another category shows.
TEST_F(OpenTemplate, TheOpenTemplateStaysSelectedAndKeepsItsEdits)
{
    // KeepA holds the open template and a second one to click on, KeepB is the category to move
    // away to, and KeepGone exists to be deleted by the last case.
    storeCategories({"KeepA", "KeepB", "KeepGone"});
    addUserTemplate("KeepU", "KeepA");
    addUserTemplate("KeepV", "KeepA");
    addUserTemplate("KeepW", "KeepB");
    addUserTemplate("KeepG", "KeepGone");
    makeWindow();
    clickCategory("KeepA");
    clickTemplate("KeepU");
    ASSERT_EQ(openIdentify(), "KeepU");
    // The number of questions expected so far. `warnings` is not reset between the cases, so both
    // are running totals: 0 during the first two cases, 1 from the third on.
    int questions = 0;

    // Each case must end with KeepA on show, because the loop then looks for KeepU in the browser.
    // The deletion uses up KeepGone, so it can run only once.
    const struct {
        const char* operation;
        std::function<void()> run;
    } cases[] = {
        {"a click on another category and back",
         [&] {
             clickCategory("KeepB");
             // Proves that KeepU is really out of sight; otherwise the check of the Save button
             // would say nothing about another category being shown.
             EXPECT_EQ(positionOf("KeepU"), -1);
             EXPECT_TRUE(saveButton()->isEnabled()) << "Save stays with the open template";
             clickCategory("KeepA");
         }},
        {"a right click on another category, which selects it, and back",
         [&] {
             clickCategory("KeepB", Qt::RightButton);
             EXPECT_EQ(panel->selectedCategory(), panel->categoryNamed("KeepB"));
             clickCategory("KeepA");
         }},
        {"the template-change question called off",
         [&] {
             clickTemplate("KeepV");
             // With unsaved edits the click on KeepV asks once, and KeepU stays open. No category
             // is clicked afterwards, so the selection has to return from KeepV to KeepU by itself
             // to satisfy the loop's first check.
             EXPECT_EQ(warnings, ++questions);
             EXPECT_EQ(openIdentify(), "KeepU");
         }},
        {"a category deleted from its context menu",
         [&] {
             clickCategory("KeepGone", Qt::RightButton);
             pickFromContextMenu(panel->tpltCategoryView()->viewport(), categoryPoint("KeepGone"),
                                 QStringLiteral("Delete Category"));
             EXPECT_FALSE(panel->categoryNamed("KeepGone"));
             // Deleting the category also removes its template from the stored list, not just the
             // row from the outline.
             EXPECT_EQ(countOf(*reread(), "KeepG"), 0);
             // The browser now shows a category without the open template.
             EXPECT_EQ(positionOf("KeepU"), -1);
             EXPECT_TRUE(saveButton()->isEnabled());
             EXPECT_TRUE(menuSaveEnabled());
             clickCategory("KeepA");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // A fresh edit for each case, because the round before ended with a Save. The slot
        // therefore moves on from round to round, and a stored position left over from an earlier
        // Save cannot pass for this one.
        const platform::Rect moved = moveSlot();
        c.run();
        EXPECT_EQ(selectedIdentify(), "KeepU") << "the open template is selected";

        clickTemplate("KeepU");
        EXPECT_EQ(warnings, questions) << "the open template needs no question";
        EXPECT_EQ(openIdentify(), "KeepU");
        EXPECT_TRUE(d->bEdit()) << "the edits are still unsaved";
        // Exact equality is right here, since both values come from the live collage. The stored
        // rectangle further down has been through the archive and needs the tolerance.
        EXPECT_EQ(slotPos(), moved) << "the stored template was loaded over the edits";

        ASSERT_TRUE(saveButton()->isEnabled());
        saveButton()->click();
        closeSavedNote();
        const auto stored = storedTemplate(*reread(), "KeepU");
        ASSERT_TRUE(stored);
        expectSameRect(stored->getBorderLayoutAtIndex(0)->resourcePos(), moved);
    }
}

// The name window is not modal: the user may choose other templates before
// answering it. The answer renames the template it was opened for, and
// nothing once that template is gone; shipped templates keep their names.
TEST_F(OpenTemplate, TheNameWindowRenamesTheTemplateItWasOpenedFor)
{
    storeCategories({"Ren"});
    addUserTemplate("RenU", "Ren");
    addUserTemplate("RenV", "Ren");
    makeWindow();
    QKInternalVersonCtrl* authoring = QKInternalVersonCtrl::internalVersonCtrl();
    // The fatal assertion leaves only the lambda, not the test. After a missing name window the
    // test goes on, and the checks of the stored names fail as well.
    auto answerName = [authoring](const QString& name) {
        ASSERT_TRUE(authoring->nameWindow() && authoring->nameWindow()->isVisible()) << "no name window";
        authoring->textFieldNameCtrl()->clear();
        QTest::keyClicks(authoring->textFieldNameCtrl(), name);
        QTest::keyClick(authoring->textFieldNameCtrl(), Qt::Key_Return);
    };

    clickCategory("Ren");
    templateContextMenu("RenU", QStringLiteral("Rename Template"));
    // Another template is opened while the name window still waits. Had the window used the
    // template open at the time of the answer, Shipped1 would become Lisbon.
    clickCategory("Themes");
    clickTemplate("Shipped1");
    ASSERT_EQ(openIdentify(), "Shipped1");
    answerName(QStringLiteral("Lisbon"));
    {
        const auto read = reread();
        EXPECT_EQ(storedTemplate(*read, "Shipped1")->resourceName(), "Shipped1") << "a shipped template was renamed";
        EXPECT_EQ(storedTemplate(*read, "RenU")->resourceName(), "Lisbon");
    }

    // Opened for RenV, which is deleted before the answer.
    clickCategory("Ren");
    templateContextMenu("RenV", QStringLiteral("Rename Template"));
    // The Delete key works on the selection, so this makes sure that RenV is the one removed and
    // not the open template.
    ASSERT_EQ(selectedIdentify(), "RenV");
    QTest::keyClick(panel->ikViewTemplate(), Qt::Key_Delete);
    ASSERT_EQ(positionOf("RenV"), -1);
    // Gives the late answer a living template it could wrongly land on. RenU must still be called
    // Lisbon afterwards, and the loop looks for Porto in the whole stored list.
    clickTemplate("RenU");
    answerName(QStringLiteral("Porto"));
    {
        const auto read = reread();
        EXPECT_EQ(countOf(*read, "RenV"), 0);
        for (int i = 0; i < read->getTemplateCount(); ++i)
            EXPECT_NE(read->getTemplateByIndex(i)->resourceName(), "Porto")
                << read->getTemplateByIndex(i)->resourceIdentify().toStdString() << " took the answer";
        EXPECT_EQ(storedTemplate(*read, "RenU")->resourceName(), "Lisbon");
        EXPECT_EQ(storedTemplate(*read, "Shipped1")->resourceName(), "Shipped1");
    }
}

// After a thumbnail change of the open layout template (BordU becomes
// BordU_1) the border panel works on the renamed template: Save Layout stores
// its arrangement and canvas, and a layout made for another canvas is fitted
// to it before it reaches the collage.
TEST_F(OpenTemplate, TheBorderPanelFollowsAThumbnailChangeOfTheOpenTemplate)
{
    storeCategories({"Bord"});
    auto templ = makeTemplate(QStringLiteral("BordU"), QStringLiteral("Bord"));
    templ->setCategory(2);
    ASSERT_TRUE(QKResourceMgr::shareResourceMgr()->addTemplateByTemplate(templ));
    const QString folder = tessaly::test::freshDir("border-follows");
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(folder + "/picture.png"));
    // A layout for a 400 x 300 canvas, listed for every template.
    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    ASSERT_TRUE(catalogue->addResource_resourceType_userDefined(folder + "/picture.png", 8, false));
    // The layout just added is taken from the end of the list, which holds as long as nothing else
    // is added in between. It is then changed in place, and updateDataInfo() follows once all its
    // fields are set.
    const auto small =
        std::dynamic_pointer_cast<QKLayout>(catalogue->getThemesLayoutAtIndex(catalogue->getThemesLayoutCount() - 1));
    ASSERT_TRUE(small);
    small->setThemesArr(QStringList{QStringLiteral("All")});
    small->setRectArr({QRectF(40, 30, 200, 150)});
    small->setAngleArr({QPointF(0, 0)});
    small->setCanvasSize(QSizeF(400, 300));
    catalogue->updateDataInfo(8);
    makeWindow();
    clickCategory("Bord");
    clickTemplate("BordU");
    ASSERT_EQ(openIdentify(), "BordU");

    templateContextMenu("BordU", QStringLiteral("Change Thumbnail"));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            // The finished signal is cut off first, so closing the dialog does not reach the panel
            // as a cancelled import. The picture is then handed to importPanelDidEnd() directly,
            // in place of a choice made in the dialog.
            QObject::disconnect(dialog, &QFileDialog::finished, nullptr, nullptr);
            dialog->close();
        }
    panel->importPanelDidEnd(true, {QUrl::fromLocalFile(folder + "/picture.png")});
    ASSERT_EQ(openIdentify(), "BordU_1");
    // Exactly one entry under the new identify: the change must not leave a duplicate in the
    // stored list.
    ASSERT_EQ(countOf(*reread(), "BordU_1"), 1);

    QKLayoutViewCtrl* border = nullptr;
    // Keeps the first controller that is a QKLayoutViewCtrl; once it is found, the later ones are
    // passed over.
    for (QKViewCtrl* ctrl : d->elementCtrlArr())
        border = border ? border : qobject_cast<QKLayoutViewCtrl*>(ctrl);
    ASSERT_NE(border, nullptr);
    ASSERT_NE(border->view(), nullptr);
    EXPECT_EQ(border->templateIdentify(), "BordU_1");

    // Replaces the file panel with one that answers at once, so the whole of Save Layout runs
    // inside the click below and the stored list can be read straight after it.
    border->setOpenPanel([&](QWidget*, const QStringList&, QWidget*, QKElementImport::Done done) {
        done(true, {QUrl::fromLocalFile(folder + "/picture.png")});
    });
    const int layoutsBefore = catalogue->getThemesLayoutCount();
    border->saveLayoutBtn()->click();
    {
        const auto read = reread();
        ASSERT_EQ(read->getThemesLayoutCount(), layoutsBefore + 1);
        const auto saved =
            std::dynamic_pointer_cast<QKLayout>(read->getThemesLayoutAtIndex(read->getThemesLayoutCount() - 1));
        ASSERT_TRUE(saved);
        // The saved layout must carry the open template's canvas and slot. The 400 x 300 layout
        // prepared above has other values, so the two cannot be mistaken for each other.
        EXPECT_EQ(saved->canvasSize(), QSizeF(800, 600));
        EXPECT_EQ(saved->rectArr(), QList<QRectF>({QRectF(100, 100, 300, 200)}));
    }

    std::shared_ptr<QKLayout> posted;
    const platform::ObserverToken token = QKNotificationCenter().addNotificationObserver(
        QString::fromLatin1(QKLayoutDidChangeSelectedNotification), [&posted](const platform::Notification& n) {
            // The payload is kept as a shared pointer, so the test can check both which layout was
            // posted and what it looked like after the fitting.
            posted = n.payload.value<std::shared_ptr<QKLayout>>();
        });
    QKImageBrowserView* layouts = border->layoutIKView();
    qint64 row = -1;
    // Compares pointers, not contents: the row wanted is the one showing the very object prepared
    // above. -1 remains when the panel does not list it.
    for (qint64 i = 0; i < border->numberOfItemsInImageBrowser(layouts); ++i)
        row = border->imageBrowser_itemAtIndex(layouts, i) == small ? i : row;
    ASSERT_GE(row, 0) << "the layout for every template is not listed";
    layouts->selectionModel()->select(layouts->model()->index(int(row), 0), QItemSelectionModel::ClearAndSelect);
    // The observer writes to a local variable, so it is removed before that variable goes out of
    // scope.
    QKNotificationCenter().removeObserver(token);
    ASSERT_EQ(posted, small);
    // The canvas grows from 400 x 300 to 800 x 600, a factor of 2 both ways, so the rectangle (40,
    // 30, 200, 150) becomes (80, 60, 400, 300). The posted object is `small` itself, so the
    // fitting changes the listed layout and not a copy.
    EXPECT_EQ(posted->canvasSize(), QSizeF(800, 600));
    EXPECT_EQ(posted->getBorderRectByIndex(0), QRectF(80, 60, 400, 300));
}

// The background and clip-art panels, like the border panel, work on the
// template that is open now: after a thumbnail change of the open themes
// template (Themes_Baby_Party becomes Themes_Baby_Party_1) they name the
// renamed template.
TEST_F(OpenTemplate, TheBackgroundAndClipArtPanelsFollowAThumbnailChangeOfTheOpenTemplate)
{
    storeCategories({"Party"});
    auto templ = makeTemplate(QStringLiteral("Themes_Baby_Party"), QStringLiteral("Party"));
    templ->setCategory(1);
    ASSERT_TRUE(QKResourceMgr::shareResourceMgr()->addTemplateByTemplate(templ));
    const QString folder = tessaly::test::freshDir("panels-follow");
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    ASSERT_TRUE(picture.save(folder + "/picture.png"));
    makeWindow();
    clickCategory("Party");
    clickTemplate("Themes_Baby_Party");
    ASSERT_EQ(openIdentify(), "Themes_Baby_Party");

    templateContextMenu("Themes_Baby_Party", QStringLiteral("Change Thumbnail"));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            // As in the border panel test, the dialog must not report its closing, because the
            // panel gets its answer from the direct call below.
            QObject::disconnect(dialog, &QFileDialog::finished, nullptr, nullptr);
            dialog->close();
        }
    panel->importPanelDidEnd(true, {QUrl::fromLocalFile(folder + "/picture.png")});
    ASSERT_EQ(openIdentify(), "Themes_Baby_Party_1");

    QKClipArtCtrl* clipArt = nullptr;
    // The clip-art panel is looked up after the thumbnail change, so the check applies to the
    // panel in use now and not to one held from before.
    for (QKViewCtrl* ctrl : d->elementCtrlArr())
        clipArt = clipArt ? clipArt : qobject_cast<QKClipArtCtrl*>(ctrl);
    ASSERT_NE(clipArt, nullptr) << "a themes template is open, its clip-art panel is not";
    ASSERT_NE(clipArt->view(), nullptr);
    EXPECT_EQ(clipArt->templateIdentify(), "Themes_Baby_Party_1");
    EXPECT_EQ(d->bgCtrl()->templateIdentify(), "Themes_Baby_Party_1");
}

// The panel renames the open template and its category in the library; a
// Save of the collage afterwards keeps both and stores the edit.
TEST_F(OpenTemplate, SaveKeepsTheNameAndCategoryGivenInThePanel)
{
    storeCategories({"Trip"});
    addUserTemplate("TripU", "Trip");
    makeWindow();
    clickCategory("Trip");
    clickTemplate("TripU");
    ASSERT_EQ(openIdentify(), "TripU");

    templateContextMenu("TripU", QStringLiteral("Rename Template"));
    QKInternalVersonCtrl* authoring = QKInternalVersonCtrl::internalVersonCtrl();
    ASSERT_TRUE(authoring->nameWindow() && authoring->nameWindow()->isVisible());
    authoring->textFieldNameCtrl()->clear();
    QTest::keyClicks(authoring->textFieldNameCtrl(), QStringLiteral("Lisbon"));
    QTest::keyClick(authoring->textFieldNameCtrl(), Qt::Key_Return);

    pickFromContextMenu(panel->tpltCategoryView()->viewport(), categoryPoint("Trip"), QStringLiteral("Rename Category"));
    // The category is renamed in place: the outline puts a line edit into its viewport, and it is
    // found there as a child. It exists only once the menu item has been triggered.
    auto* editor = panel->tpltCategoryView()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Journey"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over after the key, the outline takes it
    // after the editor has gone.
    ASSERT_TRUE(waitUntil([this] { return panel->categoryNamed("Journey") != nullptr; }));
    {
        // The new name and category must be in the stored list before the collage is saved.
        // Without this check a failure at the end could not be put down to the Save.
        const auto stored = storedTemplate(*reread(), "TripU");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->resourceName(), "Lisbon");
        EXPECT_EQ(stored->templateCategory(), "Journey");
    }

    // The edit makes the Save write the template, which is the moment when a name and category
    // remembered from the time of opening would overwrite the new ones.
    const platform::Rect moved = moveSlot();
    ASSERT_TRUE(saveButton()->isEnabled());
    saveButton()->click();
    closeSavedNote();
    const auto stored = storedTemplate(*reread(), "TripU");
    ASSERT_TRUE(stored);
    expectSameRect(stored->getBorderLayoutAtIndex(0)->resourcePos(), moved);
    EXPECT_EQ(stored->resourceName(), "Lisbon") << "the save put the old name back";
    EXPECT_EQ(stored->templateCategory(), "Journey") << "the save put the template back into a category that is gone";
}

// Names of nothing but blanks are refused in every name window of the
// template panel: Rename Template tells the user and keeps the name, a
// category keeps its name, and New Template names the template as an empty
// field does. The stored lists read back unchanged.
TEST_F(OpenTemplate, BlankNamesAreRefused)
{
    storeCategories({"Blank"});
    addUserTemplate("BlankU", "Blank");
    makeWindow();
    auto& defaults = platform::Defaults::standardUserDefaults();
    clickCategory("Blank");
    QKInternalVersonCtrl* authoring = QKInternalVersonCtrl::internalVersonCtrl();

    for (const QString& blank : {QString(), QStringLiteral(" "), QStringLiteral("   ")}) {
        SCOPED_TRACE("'" + blank.toStdString() + "'");
        // Taken anew in each round, before the name window opens, so that the comparison covers
        // just this one refused answer.
        const QByteArray stored = defaults.dataForKey(QString::fromLatin1(kQKUserResourceTemplateInfo));
        templateContextMenu("BlankU", QStringLiteral("Rename Template"));
        ASSERT_TRUE(authoring->nameWindow() && authoring->nameWindow()->isVisible());
        authoring->textFieldNameCtrl()->clear();
        QTest::keyClicks(authoring->textFieldNameCtrl(), blank);
        QTest::keyClick(authoring->textFieldNameCtrl(), Qt::Key_Return);
        EXPECT_FALSE(authoring->nameWindow()->isVisible());

        QMessageBox* notice = nullptr;
        // Goes through all widgets, not only the top-level ones, so a notice is found whatever its
        // parent is.
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                notice = box;
        ASSERT_NE(notice, nullptr) << "the refusal is not said; the name field held '"
                                   << authoring->textFieldNameCtrl()->text().toStdString() << "'";
        EXPECT_TRUE(notice->text().contains(QStringLiteral("name"))) << notice->text().toStdString();
        // The notice has to go before the next round, which would otherwise find this one and pass
        // without a refusal of its own.
        notice->close();
        QApplication::processEvents();

        // Comparing the raw bytes also catches a rewrite that leaves the name alone but changes
        // something else in the list.
        EXPECT_TRUE(defaults.dataForKey(QString::fromLatin1(kQKUserResourceTemplateInfo)) == stored)
            << "the stored templates changed";
        const auto read = reread();
        ASSERT_TRUE(storedTemplate(*read, "BlankU"));
        EXPECT_EQ(storedTemplate(*read, "BlankU")->resourceName(), "BlankU");
        // BlankU is the only template of its category, so its row is 0 as long as it stays there.
        EXPECT_EQ(positionOf("BlankU"), 0) << "the template left its category";
    }

    {
        SCOPED_TRACE("category");
        const QByteArray tree = defaults.dataForKey(QString::fromLatin1(QK_User_category_key));
        pickFromContextMenu(panel->tpltCategoryView()->viewport(), categoryPoint("Blank"),
                            QStringLiteral("Rename Category"));
        // The view deletes its editor some time after the Return key. The guarded pointer turns
        // null then, so the wait below can test it without touching a dead object.
        QPointer<QLineEdit> editor = panel->tpltCategoryView()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("   "));
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !editor || !editor->isVisible(); }));
        QApplication::processEvents();
        EXPECT_TRUE(panel->categoryNamed("Blank"));
        EXPECT_TRUE(defaults.dataForKey(QString::fromLatin1(QK_User_category_key)) == tree)
            << "the stored categories changed";
        EXPECT_EQ(storedTemplate(*reread(), "BlankU")->templateCategory(), "Blank");
    }

    {
        SCOPED_TRACE("new template");
        QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
        // The count is also the index that the next added template gets: with 5 templates before,
        // the new one is read at index 5.
        const int before = catalogue->getTemplateCount();
        bool answered = false;
        // Set before the action is triggered, because the dialog runs its own event loop and
        // trigger() returns only after it is answered. If the dialog does not come up, `answered`
        // stays false and the test stops there.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<QKNewTemplateWindow*>(panel->newTemplateCtrl());
            if (!dialog || !dialog->window()->isVisible())
                return;
            dialog->templateNameField()->clear();
            QTest::keyClicks(dialog->templateNameField(), QStringLiteral("   "));
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
            answered = true;
        });
        window->newTemplateAction()->trigger();
        ASSERT_TRUE(answered);
        const auto read = reread();
        ASSERT_EQ(read->getTemplateCount(), before + 1);
        EXPECT_EQ(read->getTemplateByIndex(before)->resourceName(), "templateName");
    }
}

// The open template, selected again when its category shows once more, is
// scrolled into the browser's sight: after the user came back from another
// category, and after a rename of the category shown, which lists it anew.
TEST_F(OpenTemplate, TheBrowserShowsTheOpenTemplateWhenItIsSelectedAgain)
{
    storeCategories({"Far", "Near"});
    // The numbers are padded to two digits, FarT00 to FarT11. The guard in the loop takes row 11
    // to be FarT11, so templates have to be listed in the order they were added.
    for (int i = 0; i < 12; ++i)
        addUserTemplate(QStringLiteral("FarT%1").arg(i, 2, 10, QLatin1Char('0')), "Far");
    addUserTemplate("NearT", "Near");
    makeWindow();
    clickCategory("Far");
    clickTemplate("FarT11");
    ASSERT_EQ(openIdentify(), "FarT11");
    QKImageBrowserView* browser = panel->ikViewTemplate();

    // The rename must be the last case: afterwards no category is called Far, and the first case
    // clicks on that name. It calls the panel's outline method directly, without going through the
    // inline editor.
    const struct {
        const char* operation;
        std::function<void()> run;
    } cases[] = {
        {"another category and back",
         [&] {
             clickCategory("Near");
             clickCategory("Far");
         }},
        {"the category shown renamed",
         [&] { panel->outlineView_setObjectValue_byItem("Farther", panel->categoryNamed("Far")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // The user scrolled up to the first templates meanwhile.
        browser->scrollToTop();
        QApplication::processEvents();
        // A guard for the test itself: if row 11 were even partly in sight after scrolling to the
        // top, the final check would pass without any scrolling by the panel. A taller window or
        // smaller cells would therefore need more templates.
        ASSERT_FALSE(browser->viewport()->rect().intersects(browser->visualRect(browser->model()->index(11, 0))))
            << "the browser has room for every template; the test shows nothing";
        c.run();
        QApplication::processEvents();
        ASSERT_EQ(selectedIdentify(), "FarT11");
        // The row is looked up again because the case may have listed the category anew.
        const QModelIndex selected = browser->model()->index(int(positionOf("FarT11")), 0);
        // The whole cell must lie inside the viewport; one that is cut off at the edge does not
        // count as shown.
        EXPECT_TRUE(browser->viewport()->rect().contains(browser->visualRect(selected)))
            << "the selected template lies outside the browser's view";
    }
}
