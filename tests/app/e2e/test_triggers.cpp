// Every command reached the way a user reaches it: menu items triggered,
// buttons clicked, and mouse events handed to the main window's native window
// so that Qt itself turns two quick presses into a double click.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/MainWindow.h"
#include "app/QKCalendarCtrlView/QKCalendarViewCtrler.h"
#include "app/QKCustomView.h"
#include "app/QKImageBrowserView.h"
#include "app/QKInternalVersonCtrl.h"
#include "app/QKLayoutViewCtrl.h"
#include "app/QKNewTemplateWindow.h"
#include "app/QKTabView.h"
#include "app/QKTemplateShowCtrl.h"
#include "app/QKiPhoto/QKMatterBrowserModel.h"
#include "app/QKiPhoto/QKMatterCtrl.h"
#include "canvas/AppDelegate.h"
#include "canvas/QKButton.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "model/QKCalendar/QKCalendar.h"
#include "model/QKMatter.h"
#include "model/QKResourceLayout.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "model/vocabulary/QKNotifications.h"
#include "model/vocabulary/QKPasteboard.h"
#include "model/vocabulary/QKPasteboardTypes.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "tests/app/output/OutputFakes.h"
#include "tests/support/TestSupport.h"

namespace {

// Picks the .jpg that comes first by file name in the bundle's samplePhotos directory. The result
// is empty when there is no such file, so fillSlot asserts on it first. Other tests pass it on to
// QFile::copy, which fails on an empty name and ends the test there.
QString samplePhotoPath()
{
    const QString samples = platform::bundleResourcesPath() + "/samplePhotos";
    const QStringList photos = QDir(samples).entryList({"*.jpg"}, QDir::Files, QDir::Name);
    return photos.isEmpty() ? QString() : samples + "/" + photos.first();
}

// Tells whether the shared catalogue has at least one template. Tests ask this before they need a
// collage and skip on false, so a machine without the sample library reports skips instead of
// failures.
bool haveSampleLibrary()
{
    return QKResourceMgr::shareResourceMgr()->getTemplateCount() > 0;
}

// The real main window, shown, launched and active, its tips overlay clicked
// away as a user's first click does.
struct Window {
    // The constructor runs after the member initialisers below it, so side and bridge already
    // exist when they are handed over. Google Test's ASSERT macros cannot be used in a
    // constructor, so an early return leaves `ready` false instead, and whoever builds a Window
    // has to assert `ready` before using it.
    Window()
    {
        window.show();
        // Clicks and keys are sent to the native window handle, so nothing may go on until that
        // handle exists and is exposed.
        if (!waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }))
            return;
        QApplication::setActiveWindow(&window);
        d->applicationDidFinishLaunching();
        d->setOutputSide(side);
        d->setDesktopBridge(bridge);
        // The click goes to the main window near its lower left corner, and Qt finds the widget
        // that lies there. Visibility is read again on each turn of the loop, so an overlay closed
        // by an earlier click gets no further one.
        for (QKCustomView* tips : window.findChildren<QKCustomView*>())
            if (tips->isVisible())
                QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(5, window.height() - 5));
        QApplication::processEvents();
        // Read last, after pending events have run: the window counts as usable once a collage is
        // open. Most helpers dereference instance() without a null check and lean on this.
        ready = d->collageInstance() != nullptr;
    }

    std::shared_ptr<QKTemplateInstance> instance() const { return d->collageInstance(); }

    // A template point where the main window's native window has it.
    QPoint windowPoint(const platform::Point& templatePoint) const
    {
        // Converts in three steps: the affine transform takes the template point to the view's
        // unscaled space, where y grows upwards; subtracting from the frame height turns y
        // downwards as widgets have it; layerScaling then gives widget pixels. With a frame height
        // of 300, a scale of 2 and a transformed point of (40, 100), the view point is (80, 400).
        // mapTo finally adds the view's place in the window.
        QKOpenGLView* view = window.collageShowView();
        const platform::Point v = d->changeAffineTransform().apply(templatePoint);
        const double k = view->layerScaling();
        const QPointF inView(v.x * k, (view->frameSize().height - v.y) * k);
        return view->mapTo(&window, inView.toPoint());
    }
    QPoint windowPointOfElement(qint64 index) const
    {
        // Aims at the centre of the element's rectangle. If another element lies on top at that
        // point, a click there reaches the other one, which is why tests choose their elements
        // through clickableElements().
        const platform::Rect r = instance()->borderLayoutAt(index)->resourcePos();
        return windowPoint({r.midX(), r.midY()});
    }
    // Takes window coordinates, as windowPoint() returns them. Since the event enters through the
    // native window, Qt does its own hit testing and focus handling, which an event sent straight
    // to a child widget would bypass.
    void clickAt(const QPoint& at) { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at); }
    void doubleClickAt(const QPoint& at) { QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, at); }

    qint64 firstPhotoSlot() const
    {
        // Answers the lowest element index that is a photo slot, or -1 when the template has none.
        // Callers check for -1 before passing the result to slotAt() or windowPointOfElement().
        for (qint64 i = 0; i < instance()->borderCountOfTemplate(); ++i)
            if (instance()->bBorderClassInBorderList(i))
                return i;
        return -1;
    }
    std::shared_ptr<TSYBorderLayout> slotAt(qint64 index) const
    {
        // The cast gives null for an element that is not a TSYBorderLayout, and callers
        // dereference the result directly, so the index must be that of a slot.
        return std::dynamic_pointer_cast<TSYBorderLayout>(instance()->borderLayoutAt(index));
    }
    // A sample photo put into slot `index` as a drop puts it there.
    void fillSlot(qint64 index)
    {
        // Adds the sample photo to the catalogue, reads its identifier back from the last
        // position, where the new entry is expected, and drops that identifier on the slot's
        // centre. An ASSERT in here ends only this helper: the calling test carries on with the
        // failure recorded.
        QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
        ASSERT_FALSE(samplePhotoPath().isEmpty());
        ASSERT_TRUE(catalogue->addResource_resourceType_userDefined(samplePhotoPath(), 0, true));
        const QString id = catalogue->getMatterAtIndex(catalogue->getMatterCount() - 1)->resourceIdentify();
        const platform::Rect r = slotAt(index)->resourcePos();
        // The drop point is the transformed point itself, without the scaling and the turned y
        // axis that windowPoint() applies for real mouse events.
        d->dropImageToBorder_sender_withMouseLoction({id}, window.collageShowView(),
                                                     d->changeAffineTransform().apply(platform::Point{r.midX(), r.midY()}));
        ASSERT_NE(slotAt(index)->resourceLayout(), nullptr);
    }

    // Clicks the centre of each listed element, the command key held from
    // the second on: the elements become the multiple selection.
    void commandClickElements(const QList<qint64>& indexes)
    {
        // The list order is the click order, and tests compare mulBorderIndexs() with the same
        // list, so the order matters as well as the membership.
        for (qsizetype k = 0; k < indexes.size(); ++k)
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, k ? Qt::ControlModifier : Qt::NoModifier,
                              windowPointOfElement(indexes[k]));
    }
    // Elements that a click on their centre selects, in element order.
    QList<qint64> clickableElements()
    {
        // Tries each element by clicking it and comparing the selected index, so elements covered
        // at their centre drop out of the result. These are real clicks: calling this changes the
        // selection, and the last click, near the template's corner, is there to leave nothing
        // selected.
        QList<qint64> found;
        for (qint64 i = 0; i < instance()->borderCountOfTemplate(); ++i) {
            clickAt(windowPointOfElement(i));
            if (d->selBorderIndex() == i)
                found.append(i);
        }
        clickAt(windowPoint({1, 1}));
        return found;
    }
    qint64 elementCount() const { return instance()->borderCountOfTemplate(); }
    bool lastIs(bool (QKTemplateInstance::*test)(qint64) const) const
    {
        // The count test keeps an empty collage from asking about index -1. Tests call this just
        // after adding an element and so rely on new elements going to the end of the list.
        return elementCount() > 0 && ((*instance()).*test)(elementCount() - 1);
    }
    int visibleTextEditors() const
    {
        // Counts visible editors instead of children, because an editor that has merely been
        // hidden is still found by findChildren.
        int n = 0;
        for (QTextEdit* e : window.collageShowView()->findChildren<QTextEdit*>())
            n += e->isVisible() ? 1 : 0;
        return n;
    }
    // Opens a template the way the template panel does when one is chosen.
    void openTemplateOfCategory(std::int32_t category)
    {
        // Posts the selection notification for the first template of the category and stops there.
        // Catalogue entries that are not a QKTemplate are passed over by the cast. When no
        // template matches, nothing is posted and the open collage stays, so the caller's own
        // checks have to notice that.
        QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
        for (int i = 0; i < catalogue->getTemplateCount(); ++i) {
            auto templ = std::dynamic_pointer_cast<QKTemplate>(catalogue->getTemplateByIndex(i));
            if (templ && templ->category() == category) {
                QKNotificationCenter().post(QString::fromLatin1(QKTemplateDidChangeSelectedNotification),
                                            templ->resourceIdentify());
                return;
            }
        }
    }
    // Opens `menu` as the menu bar does, so that it sets its items' states.
    static void openAndClose(QMenu* menu)
    {
        // popup() returns at once, unlike exec(), and emits aboutToShow on the way, which is where
        // a menu can refresh its items. After hide() the items keep the states they were given, so
        // tests read isEnabled() afterwards.
        menu->popup(QPoint(0, 0));
        QApplication::processEvents();
        menu->hide();
    }

    // Declaration order matters: `d` is read out of `window`, so `window` has to be constructed
    // first.
    MainWindow window;
    AppDelegate* d = window.appDelegate();
    // The two fakes stand between the application and the desktop: tests set their answers
    // beforehand (folder, urlsOpen, programsSucceed) and afterwards read what was recorded
    // (alerts, errors, opened, programs, busCalls).
    std::shared_ptr<FakeOutputSide> side = std::make_shared<FakeOutputSide>();
    std::shared_ptr<FakeDesktopBridge> bridge = std::make_shared<FakeDesktopBridge>();
    bool ready = false;
};

// Google Test builds a new fixture for each test, so each one gets its own main window. The
// resource catalogue is reached through a shared accessor and can still hold photos and templates
// from earlier tests, so tests compare its counts with a value taken beforehand, not with fixed
// numbers.
class Triggers : public ::testing::Test, protected Window {
protected:
    void SetUp() override
    {
        // The library check comes before the `ready` check so that a missing library is reported
        // as a skip, even if no collage could be opened for that reason. Skipping in SetUp keeps
        // the test body from running.
        if (!haveSampleLibrary())
            GTEST_SKIP() << "no sample library in " << platform::bundleResourcesPath().toStdString();
        ASSERT_TRUE(ready);
    }
};

} // namespace

// ---- Double clicks on the canvas, as the window system delivers them ----------------

TEST_F(Triggers, DoubleClickPutsAFilledSlotIntoPhotoMode)
{
    // A single click has to select the slot and leave its draw type non-zero. Without that check
    // in the middle, the final zero could just as well have come from the first click.
    const qint64 slot = firstPhotoSlot();
    ASSERT_GE(slot, 0);
    fillSlot(slot);
    const QPoint at = windowPointOfElement(slot);
    clickAt(at);
    EXPECT_EQ(d->selBorderIndex(), slot);
    EXPECT_NE(slotAt(slot)->borderDrawType(), 0);
    doubleClickAt(at);
    EXPECT_EQ(slotAt(slot)->borderDrawType(), 0);
}

TEST_F(Triggers, DoubleClickOpensATextForTypingAndACalendarInItsPanel)
{
    // A text added and closed again by a click on empty canvas.
    d->addText();
    // The new text is taken to be the last element, and the next line confirms its class before
    // the index is used any further.
    const qint64 text = instance()->borderCountOfTemplate() - 1;
    ASSERT_TRUE(instance()->bTextClassInBorderList(text));
    // Something typed: a text left empty goes when its editing ends.
    QTextEdit* editor = window.collageShowView()->findChild<QTextEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Hi"));
    // Editing is ended, the canvas is clicked away from the text and events are run, so that the
    // count of visible editors starts from zero. The single editor found later must then come from
    // the double click.
    d->stopEditText();
    clickAt(windowPoint({1, 1}));
    QApplication::processEvents();
    auto visibleEditors = [&] { return visibleTextEditors(); };
    ASSERT_EQ(visibleEditors(), 0);
    const QPoint atText = windowPointOfElement(text);
    doubleClickAt(atText);
    QApplication::processEvents();
    EXPECT_EQ(d->selBorderIndex(), text);
    EXPECT_EQ(visibleEditors(), 1);

    d->addCalendar();
    const qint64 calendar = instance()->borderCountOfTemplate() - 1;
    ASSERT_TRUE(instance()->bCalendarClassInBorderList(calendar));
    clickAt(windowPoint({1, 1}));
    QKCalendarViewCtrler* panel = d->calendarCtrl();
    ASSERT_NE(panel, nullptr);
    // The panel is emptied first. Adding the calendar may already have put it there, and then the
    // last check would pass without the double click doing anything.
    panel->setCalendar(nullptr);
    doubleClickAt(windowPointOfElement(calendar));
    EXPECT_EQ(panel->calendar(), instance()->borderLayoutAt(calendar));
}

// ---- Keys, menus and focus act on what the user sees now ---------------------------

namespace {

// Finds an item by its exact text, so a renamed item or one with a mnemonic mark in its text is
// not found. The result is null then, and some callers use it without a check.
QAction* editItem(Window& w, const char* title)
{
    for (QAction* a : w.window.editMenu()->actions())
        if (a->text() == QLatin1String(title))
            return a;
    return nullptr;
}

void press(Window& w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    // A menu's keyboard grab ends with focus events the X server sends in
    // its own time; with no window manager to give the window the X input
    // focus back, Qt's own focus-out timer then makes it inactive, and that
    // may land between a check here and the key, which a window's shortcuts
    // then never see. The window takes the input focus itself, as a window
    // manager would give it to the window the user sees active, so that no
    // such timer is left running.
    w.window.activateWindow();
    // activateWindow() is a request to the window system and may not have taken effect yet, so
    // Qt's own record of the active window is set directly when it still differs. Window shortcuts
    // are matched against that record.
    if (QApplication::activeWindow() != &w.window)
        QApplication::setActiveWindow(&w.window);
    // The key goes to the native window, so Qt tries shortcuts first and then the focus widget, as
    // for a real key press. Events are run afterwards, so callers can check the outcome at once.
    QTest::keyClick(w.window.windowHandle(), key, modifiers);
    QApplication::processEvents();
}

// Looks for a visible message box of the main window with exactly this text and closes it, so it
// cannot get in the way of later steps. This works for a box shown without blocking, because the
// check runs after the triggering key press has returned.
bool noteShown(Window& w, const QString& text)
{
    for (QMessageBox* box : w.window.findChildren<QMessageBox*>())
        if (box->isVisible() && box->text() == text) {
            box->close();
            return true;
        }
    return false;
}

} // namespace

// A menu opened with one state, closed, the state changed, and the item's
// shortcut pressed: the key does what the item would do now.
TEST(Shortcuts, ActAsTheirItemWouldNowWhateverStateTheMenuLastOpenedWith)
{
    if (!haveSampleLibrary())
        GTEST_SKIP() << "no sample library in " << platform::bundleResourcesPath().toStdString();
    // Each row opens a menu to fix an item's state, changes what that state depends on, and then
    // presses the shortcut without opening the menu again. Qt ignores the shortcut of a disabled
    // action, so a state left over from the last opening would swallow the key.
    const struct {
        const char* name;
        std::function<void(Window&)> run;
    } cases[] = {
        {"Ctrl+C after Edit opened with nothing selected",
         [](Window& w) {
             const QList<qint64> clickable = w.clickableElements();
             ASSERT_FALSE(clickable.isEmpty());
             // Plain text on the clipboard is the starting point: openGLViewCanPaste() can then
             // become true only through what the key press copies. Other tests use the word
             // "before" in the same way.
             QGuiApplication::clipboard()->setText(QStringLiteral("before"));
             // clickableElements() ended with a click on empty canvas, so the menu opens with no
             // selection and turns Copy off. The element is selected after that.
             Window::openAndClose(w.window.editMenu());
             EXPECT_FALSE(editItem(w, "Copy")->isEnabled());
             w.clickAt(w.windowPointOfElement(clickable.first()));
             press(w, Qt::Key_C);
             EXPECT_TRUE(w.d->openGLViewCanPaste(w.window.collageShowView()));
         }},
        {"Ctrl+V after Edit opened with nothing on the clipboard",
         [](Window& w) {
             const QList<qint64> clickable = w.clickableElements();
             ASSERT_FALSE(clickable.isEmpty());
             QGuiApplication::clipboard()->setText(QStringLiteral("before"));
             w.clickAt(w.windowPointOfElement(clickable.first()));
             // This time an element is selected but the clipboard holds plain text, so Paste is
             // the item left disabled. Ctrl+C then supplies something to paste, and Ctrl+V has to
             // add exactly one element.
             Window::openAndClose(w.window.editMenu());
             EXPECT_FALSE(editItem(w, "Paste")->isEnabled());
             press(w, Qt::Key_C);
             const qint64 before = w.elementCount();
             press(w, Qt::Key_V);
             EXPECT_EQ(w.elementCount(), before + 1);
         }},
        {"Ctrl+S after Template opened on a shipped template, now on a user's",
         [](Window& w) {
             Window::openAndClose(w.window.templateMenu());
             EXPECT_FALSE(w.window.saveTemplateAction()->isEnabled());
             // Copying the shipped template leaves a template that may be saved as the current
             // one. Save was off when the menu last opened, and the confirmation note proves that
             // the key reached the command all the same.
             w.window.copyTemplateAction()->trigger();
             press(w, Qt::Key_S);
             EXPECT_TRUE(noteShown(w, QStringLiteral("Template saved successfully!!")));
         }},
        {"Ctrl+Shift+N after Insert opened on a frame template, now on another",
         [](Window& w) {
             // Category 1 is opened as the frame template, where the empty slot command is off,
             // and category 2 as the one that takes slots.
             w.openTemplateOfCategory(1);
             Window::openAndClose(w.window.insertMenu());
             EXPECT_FALSE(w.window.addSimpleBorderAction()->isEnabled());
             w.openTemplateOfCategory(2);
             const qint64 before = w.elementCount();
             press(w, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
             EXPECT_EQ(w.elementCount(), before + 1);
         }},
        {"Ctrl+Shift+N after Insert opened on a slot template, now on a frame template",
         [](Window& w) {
             // The reverse of the row before: the item was last seen enabled, and the current
             // template takes no slot. The key must now do nothing, so the element count has to
             // stay as it was.
             w.openTemplateOfCategory(2);
             Window::openAndClose(w.window.insertMenu());
             EXPECT_TRUE(w.window.addSimpleBorderAction()->isEnabled());
             w.openTemplateOfCategory(1);
             const qint64 before = w.elementCount();
             press(w, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
             EXPECT_EQ(w.elementCount(), before);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop, so each row starts from a newly launched window and its menu
        // states do not carry over to the next. SCOPED_TRACE names the row in any failure message.
        Window w;
        ASSERT_TRUE(w.ready);
        c.run(w);
    }
}

// Edit's clipboard commands act on the browser that has the focus, and are
// enabled as that browser answers, whatever the canvas holds.
TEST_F(Triggers, EditMenuActsOnTheFocusedBrowser)
{
    const QList<qint64> clickable = clickableElements();
    ASSERT_FALSE(clickable.isEmpty());
    clickAt(windowPointOfElement(clickable.first()));
    QAction* copy = editItem(*this, "Copy");
    QAction* paste = editItem(*this, "Paste");
    ASSERT_TRUE(copy && paste);

    // The photo browser takes no clipboard commands, though the canvas has a
    // selection.
    QKMatterCtrl* photos = nullptr;
    // Keeps the first panel that is a QKMatterCtrl: the cast yields null for other panels, and
    // once one is found the conditional holds on to it. The same loop appears in the other tests
    // that need the photo panel.
    for (QKViewCtrl* p : d->tempCtrlArr())
        photos = photos ? photos : dynamic_cast<QKMatterCtrl*>(p);
    ASSERT_TRUE(photos && photos->view());
    photos->ikMatterView()->setFocus();
    // setFocus() takes effect only in an active window on a widget that can take the focus, so the
    // result is asserted. Otherwise the menu would be judged against the wrong widget.
    ASSERT_EQ(QApplication::focusWidget(), photos->ikMatterView());
    Window::openAndClose(window.editMenu());
    EXPECT_FALSE(copy->isEnabled());

    // The template browser, with its first template selected, copies and
    // pastes templates.
    QKImageBrowserView* templates = d->templateCtrl()->ikViewTemplate();
    templates->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), templates);
    ASSERT_FALSE(d->templateCtrl()->selectionIndexes().isEmpty());
    // With plain text on the clipboard, Copy must be on because of the selected template, while
    // Paste must be off because there is no template to paste yet.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Window::openAndClose(window.editMenu());
    ASSERT_TRUE(copy->isEnabled());
    EXPECT_FALSE(paste->isEnabled());
    copy->trigger();
    EXPECT_TRUE(QKPasteboard::generalPasteboard().hasType(QString::fromLatin1(QKTemplateCopyType)));
    Window::openAndClose(window.editMenu());
    ASSERT_TRUE(paste->isEnabled());
    // Both counts are taken before pasting. The catalogue has to grow by one template and the
    // collage has to keep its elements, which shows that the paste went to the browser and not to
    // the canvas.
    const int before = QKResourceMgr::shareResourceMgr()->getTemplateCount();
    const qint64 elements = elementCount();
    paste->trigger();
    EXPECT_EQ(QKResourceMgr::shareResourceMgr()->getTemplateCount(), before + 1);
    EXPECT_EQ(elementCount(), elements);
}

// With a text field of the window holding the keyboard, Edit's clipboard
// items act on its text, as the field's own keys do, never on the canvas's
// selection behind it.
TEST_F(Triggers, EditMenuActsOnTheFocusedTextField)
{
    // The added calendar gives the canvas a selection of its own, so a command sent to the canvas
    // by mistake would have something to act on and would show in the checks below.
    window.addCalendarAction()->trigger();
    ASSERT_GE(d->selBorderIndex(), 0) << "the new calendar is the canvas's selection";
    QLineEdit* field = d->calendarCtrl()->sizeXField();
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    QAction* cut = editItem(*this, "Cut");
    QAction* copy = editItem(*this, "Copy");
    QAction* paste = editItem(*this, "Paste");
    ASSERT_TRUE(cut && copy && paste);
    const qint64 elements = elementCount();

    // Having the focus is not enough: with no text selected in the field, Copy and Cut must be
    // off, although the canvas behind it has a selection that could be copied.
    field->deselect();
    Window::openAndClose(window.editMenu());
    EXPECT_FALSE(copy->isEnabled()) << "nothing selected in the field";
    EXPECT_FALSE(cut->isEnabled());

    field->selectAll();
    const QString value = field->text();
    ASSERT_FALSE(value.isEmpty());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Window::openAndClose(window.editMenu());
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), value);

    QGuiApplication::clipboard()->setText(QStringLiteral("321"));
    // The whole text is selected so that pasting replaces it. Otherwise the field would end up
    // with "321" inserted into its old value and the exact comparison would fail.
    field->selectAll();
    Window::openAndClose(window.editMenu());
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("321"));
    // An unchanged element count rules out that the paste also reached the canvas.
    EXPECT_EQ(elementCount(), elements);
}

// Shift-click adds to a multiple selection as Ctrl-click does.
TEST_F(Triggers, ShiftClickAddsToTheSelectionAsCtrlClickDoes)
{
    // mid(0, 3) returns fewer than three entries when there are not enough, so the size is
    // asserted before the members are used.
    const QList<qint64> members = clickableElements().mid(0, 3);
    ASSERT_EQ(members.size(), 3);
    for (const Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::ShiftModifier}) {
        SCOPED_TRACE(modifier == Qt::ShiftModifier ? "Shift" : "Ctrl");
        // Clears the selection left by the previous round, so that the Shift round has to build up
        // all three members by itself.
        clickAt(windowPoint({1, 1}));
        for (qsizetype k = 0; k < members.size(); ++k)
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, k ? modifier : Qt::NoModifier,
                              windowPointOfElement(members[k]));
        EXPECT_EQ(d->mulBorderIndexs(), members);
    }
}

// Commands that hand a web page to the desktop say so when nothing opens it.
TEST_F(Triggers, PagesThatNothingOpensAreToldOf)
{
    // Makes the fake bridge report that no page could be opened, while it still records each
    // address it was given. That is why each row expects one opened entry as well as one alert.
    bridge->urlsOpen = false;
    const struct {
        const char* trigger;
        std::function<void()> pull;
    } cases[] = {
        {"Help > Feedback and Support", [&] { window.feedbackAction()->trigger(); }},
        {"About > More Info...",
         [&] {
             // The About box runs its own event loop inside trigger(), so its button must be
             // pressed from there. The timer is queued beforehand and fires once that loop runs;
             // queued after trigger(), it would come too late and the test would hang.
             QTimer::singleShot(0, [] {
                 QWidget* about = QApplication::activeModalWidget();
                 auto* more = about ? about->findChild<QPushButton*>(QStringLiteral("moreInfo")) : nullptr;
                 if (more)
                     QTest::mouseClick(more, Qt::LeftButton);
                 // The box is closed even when the button was not found. The test then goes on to
                 // fail on the missing address instead of waiting in the box's event loop.
                 if (about)
                     about->close();
             });
             window.aboutAction()->trigger();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        side->alerts.clear();
        bridge->opened.clear();
        c.pull();
        EXPECT_EQ(bridge->opened.size(), 1);
        EXPECT_EQ(side->alerts.size(), 1);
    }
}

TEST_F(Triggers, ImportFromDeviceSaysWhyItIsOff)
{
    // Opening the menu sets the item's state and its tool tip. Menus do not show tool tips unless
    // told to, so the explanation would stay hidden without the last check.
    Window::openAndClose(window.windowMenu());
    ASSERT_FALSE(window.deviceAction()->isEnabled());
    EXPECT_TRUE(window.deviceAction()->toolTip().contains(QStringLiteral("No camera")));
    EXPECT_TRUE(window.windowMenu()->toolTipsVisible());
}

// Add Photos shows the photos it added, in the Photos panel; a file added
// before is not added again but shown and named.
TEST_F(Triggers, AddPhotosShowsThePhotosAndAddsAFileOnce)
{
    QKMatterCtrl* photos = nullptr;
    for (QKViewCtrl* p : d->tempCtrlArr())
        photos = photos ? photos : dynamic_cast<QKMatterCtrl*>(p);
    ASSERT_TRUE(photos && photos->view());
    // The photo is copied to a path made for this test, so it counts as a file the catalogue has
    // not seen. Both later steps use this same path, and that makes the second one a repeat.
    const QString file = tessaly::test::freshDir("add-photos") + "/beach.jpg";
    ASSERT_TRUE(QFile::copy(samplePhotoPath(), file));
    // Replaces the file dialog with a function that accepts this one file at once, so nothing
    // waits for a user. It captures a local by reference and may therefore be called only while
    // this test runs.
    photos->setOpenPanel([&](QWidget*, const QString&, const QStringList&,
                             std::function<void(bool, const QList<QUrl>&)> done) {
        done(true, {QUrl::fromLocalFile(file)});
    });
    QStringList told;
    photos->setAlreadyThereReport([&](QWidget*, const QStringList& paths) { told += paths; });
    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    QKTabView* left = d->tempTabView();
    const qint64 photosTab = d->tempCtrlArr().indexOf(photos);
    // Some other tab must be in front at the start, or finding the photo tab selected after the
    // click would prove nothing.
    ASSERT_NE(left->currentSelectItem(), photosTab);

    // The count before adding is also the catalogue index of the photo about to be appended: with
    // 12 photos present, the new one gets index 12, and that is what the selection is compared
    // with.
    const int before = catalogue->getMatterCount();
    QTest::mouseClick(window.addPhotosButton(), Qt::LeftButton);
    ASSERT_EQ(catalogue->getMatterCount(), before + 1);
    EXPECT_EQ(left->currentSelectItem(), photosTab);
    // The browser's selection holds positions in its own list, so each is translated through
    // mattersArr() into a catalogue index. A position outside that list becomes -1, which matches
    // no photo and makes the comparison fail.
    const auto selectedPhotos = [&] {
        QList<qint64> shown;
        for (qint64 position : photos->selectionIndexes())
            shown.append(photos->mattersArr().value(position, -1));
        return shown;
    };
    EXPECT_EQ(selectedPhotos(), QList<qint64>{before});
    EXPECT_TRUE(told.isEmpty());

    // Again, from the menu, with another photo selected.
    photos->setSelectionIndexes({});
    // The selection was emptied just before, so finding the photo selected again shows that the
    // repeated import selects it, even though the count stays the same and the path is reported.
    window.openFilesAction()->trigger();
    EXPECT_EQ(catalogue->getMatterCount(), before + 1);
    EXPECT_EQ(selectedPhotos(), QList<qint64>{before});
    EXPECT_EQ(told, QStringList{file});
}

// A photo dragged from the photo browser onto a slot hands the keyboard to
// the canvas, as a click there would: the arrow keys and Ctrl+C then act on
// the slot it filled, not on the browser.
TEST_F(Triggers, APhotoDroppedOnTheCanvasHandsItTheKeyboard)
{
    QKMatterCtrl* photos = nullptr;
    for (QKViewCtrl* p : d->tempCtrlArr())
        photos = photos ? photos : dynamic_cast<QKMatterCtrl*>(p);
    ASSERT_TRUE(photos && photos->view());
    const QString file = tessaly::test::freshDir("drop-keyboard") + "/lake.jpg";
    ASSERT_TRUE(QFile::copy(samplePhotoPath(), file));
    photos->setOpenPanel([&](QWidget*, const QString&, const QStringList&,
                             std::function<void(bool, const QList<QUrl>&)> done) {
        done(true, {QUrl::fromLocalFile(file)});
    });
    QTest::mouseClick(window.addPhotosButton(), Qt::LeftButton);
    ASSERT_EQ(photos->selectionIndexes().size(), 1);
    const QModelIndex cell = photos->browserModel()->index(int(photos->selectionIndexes().first()));
    // The drag begins with a press on the photo, which gives its browser the keyboard.
    QKImageBrowserView* browser = photos->ikMatterView();
    // The click is sent to the viewport, since that is the widget in an item view that receives
    // mouse events and whose coordinates visualRect() uses.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->visualRect(cell).center());
    ASSERT_EQ(QApplication::focusWidget(), browser);
    // mimeData() hands its result to the caller, so a unique_ptr owns it. The drag events below
    // keep only a raw pointer, so the data has to outlive all three.
    std::unique_ptr<QMimeData> data(photos->browserModel()->mimeData({cell}));
    ASSERT_TRUE(data);

    const qint64 slot = firstPhotoSlot();
    ASSERT_GE(slot, 0);
    QKOpenGLView* canvas = window.collageShowView();
    // These events are sent directly to the canvas and not through the native window, so the point
    // has to be converted from window to canvas coordinates.
    const QPoint at = canvas->mapFrom(&window, windowPointOfElement(slot));
    // Enter, move and drop are sent in the order in which Qt delivers them during a real drag, so
    // the canvas can accept the data before the drop arrives.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &drop);
    QApplication::processEvents();
    ASSERT_NE(slotAt(slot)->resourceLayout(), nullptr) << "the photo did not reach the slot";
    ASSERT_EQ(d->selBorderIndex(), slot);
    EXPECT_EQ(QApplication::focusWidget(), canvas);

    // The slot's left edge is noted before Right is pressed without a modifier. If the browser
    // still had the keyboard, the key would move its current cell and the slot would stay where it
    // is.
    const double x = slotAt(slot)->resourcePos().origin.x;
    press(*this, Qt::Key_Right, Qt::NoModifier);
    EXPECT_GT(slotAt(slot)->resourcePos().origin.x, x) << "Right did not move the slot";
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    press(*this, Qt::Key_C);
    EXPECT_TRUE(d->openGLViewCanPaste(canvas)) << "Ctrl+C did not copy the slot";
}

// A click on a button floating over the canvas leaves the keyboard with the
// canvas: Delete then removes the selection.
TEST(CanvasFocus, StaysAfterAButtonOverTheCanvas)
{
    if (!haveSampleLibrary())
        GTEST_SKIP() << "no sample library in " << platform::bundleResourcesPath().toStdString();
    const struct {
        const char* button;
        // When a row cannot make its selection or finds no button, it answers null, and the loop
        // below turns that into a failure.
        std::function<QWidget*(Window&)> select; // selects, answers the button to click
    } cases[] = {
        {"edit toolbar's flip",
         [](Window& w) -> QWidget* {
             const qint64 slot = w.firstPhotoSlot();
             if (slot < 0)
                 return nullptr;
             w.fillSlot(slot);
             w.clickAt(w.windowPointOfElement(slot));
             for (QKButton* b : w.window.findChildren<QKButton*>())
                 if (b->identifier() == QStringLiteral("leftFlip") && b->isVisible())
                     return b;
             return nullptr;
         }},
        {"alignment bar's Left",
         [](Window& w) -> QWidget* {
             const QList<qint64> members = w.clickableElements().mid(0, 2);
             if (members.size() < 2)
                 return nullptr;
             w.commandClickElements(members);
             return w.window.alignmentButtons().value(0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Window w;
        ASSERT_TRUE(w.ready);
        QWidget* button = c.select(w);
        ASSERT_NE(button, nullptr);
        // The canvas must have the focus before the button is clicked, otherwise the same check
        // afterwards would not show that the click left it alone.
        ASSERT_EQ(QApplication::focusWidget(), w.window.collageShowView());
        // The click goes through the main window at the button's centre. Qt thus applies the
        // button's focus policy as it would for a user, and a button that takes the focus on a
        // click would be caught here.
        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&w.window, button->rect().center()));
        EXPECT_EQ(QApplication::focusWidget(), w.window.collageShowView());
        const qint64 before = w.elementCount();
        QTest::keyClick(w.window.windowHandle(), Qt::Key_Delete);
        // Only a smaller count is asked for, because the first row has one slot selected and the
        // second has two elements.
        EXPECT_LT(w.elementCount(), before);
    }
}

// A menu shortcut pressed while a panel's number field has the focus runs
// the command, with the value typed into the field taken first.
TEST_F(Triggers, MenuShortcutsWorkFromAPanelsNumberField)
{
    window.addCalendarAction()->trigger();
    const qint64 index = elementCount() - 1;
    // A click on the calendar selects it, so that the panel's fields stand for this calendar
    // before anything is typed.
    clickAt(windowPointOfElement(index));
    QKCalendarViewCtrler* panel = d->calendarCtrl();
    const auto calendar = std::dynamic_pointer_cast<QKCalendar>(instance()->borderLayoutAt(index));
    ASSERT_NE(calendar, nullptr);
    QLineEdit* field = panel->sizeXField();
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("300"));
    // No Return has been pressed, so the typed 300 must not have reached the calendar yet. This
    // also rules out a calendar that was 300 wide from the start, which would make the later check
    // pass for nothing.
    ASSERT_NE(calendar->size().width, 300);

    // This is the directory the fake gives when the export asks for a folder. The test then
    // expects one such question and at least one file written there.
    side->folder = tessaly::test::freshDir("export-from-field");
    QTest::keyClick(window.windowHandle(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(calendar->size().width, 300);
    EXPECT_EQ(side->folderPanels, 1);
    EXPECT_FALSE(QDir(side->folder).entryList(QDir::Files).isEmpty());
    // The field keeps its own editing keys.
    field->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Ctrl+C belongs both to the Edit menu and to the field. With the focus in the field it has to
    // copy the field's text, so the clipboard reads "300" and not the calendar.
    QTest::keyClick(window.windowHandle(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("300"));
}

// ---- Every command through its trigger ---------------------------------------------

namespace {

// The edge an alignment command lines up (template coordinates, y up), or
// nothing for the spacing commands.
std::function<double(const platform::Rect&)> edgeOfTag(int tag)
{
    // The tag is also the position used in arrangeActions() and alignmentButtons(), so the three
    // must keep one order: 0 left, 1 right, 2 top, 3 bottom, then the two spacings. Since y points
    // up, the top edge is maxY. The empty function returned for other tags tests as false in
    // expectArranged().
    switch (tag) {
    case 0:
        return [](const platform::Rect& r) { return r.minX(); };
    case 1:
        return [](const platform::Rect& r) { return r.maxX(); };
    case 2:
        return [](const platform::Rect& r) { return r.maxY(); };
    case 3:
        return [](const platform::Rect& r) { return r.minY(); };
    default:
        return nullptr;
    }
}

// After an alignment command every member's edge is the reference's. After
// even spacing the outermost members (by their left, or bottom, edges) stay
// and the one between them starts `gap` after the first one ends, gap being
// the span of the three less their widths, halved.
void expectArranged(Window& w, int tag, const QList<qint64>& members, qint64 reference,
                    const QList<platform::Rect>& before)
{
    // `before` runs parallel to `members`: before[i] is the rectangle that members[i] had ahead of
    // the command. rectOf reads the present one, so each check compares old with new.
    auto rectOf = [&](qint64 i) { return w.instance()->borderLayoutAt(i)->resourcePos(); };
    if (const auto edge = edgeOfTag(tag)) {
        for (qint64 m : members)
            EXPECT_NEAR(edge(rectOf(m)), edge(rectOf(reference)), 1e-6) << "member " << m;
        return;
    }
    // Tag 4 spaces across and tag 5 spaces down. The three helpers choose the axis once, so that
    // the arithmetic below serves both directions.
    const bool across = tag == 4;
    auto lo = [across](const platform::Rect& r) { return across ? r.minX() : r.minY(); };
    auto hi = [across](const platform::Rect& r) { return across ? r.maxX() : r.maxY(); };
    auto extent = [across](const platform::Rect& r) { return across ? r.width() : r.height(); };
    QList<int> order{0, 1, 2};
    // Sorts positions in `members`, not element indexes, by their old starting edge. The stable
    // sort keeps members with equal edges in the order in which they were selected. Exactly three
    // members are assumed here.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return lo(before[a]) < lo(before[b]); });
    double minLo = lo(before[0]), maxHi = hi(before[0]), sum = 0;
    for (const platform::Rect& r : before) {
        minLo = std::min(minLo, lo(r));
        maxHi = std::max(maxHi, hi(r));
        sum += extent(r);
    }
    // Rectangles covering 0 to 10, 25 to 45 and 70 to 100 span 100 and add up to 60, which leaves
    // a gap of (100 - 60) / 2 = 20. The middle one must then start at 10 + 20 = 30 and end at 50,
    // again 20 short of the last. When the members overlap a lot, the gap is negative and the same
    // formula holds.
    const double gap = (maxHi - minLo - sum) / 2;
    // The outer two are compared exactly because they must not be moved at all. The middle one is
    // the result of a calculation, so it is allowed a small tolerance.
    EXPECT_EQ(rectOf(members[order[0]]), before[order[0]]);
    EXPECT_EQ(rectOf(members[order[2]]), before[order[2]]);
    const platform::Rect middle = rectOf(members[order[1]]);
    EXPECT_NEAR(lo(middle), hi(before[order[0]]) + gap, 1e-6);
    EXPECT_NEAR(extent(middle), extent(before[order[1]]), 1e-6);
    // The selection takes the new order.
    EXPECT_EQ(w.d->mulBorderIndexs(),
              (QList<qint64>{members[order[0]], members[order[1]], members[order[2]]}));
}

TEST_F(Triggers, DesktopPictureAndMailTellThePortalsRefusal)
{
    // A desktop whose own setting would take the picture: a refusal must not
    // be gone around.
    bridge->desktop = QStringLiteral("GNOME");
    // With this setting the fake keeps the portal's answer waiting in pendingPortal, so the test
    // can look at the moment between the call and its answer and then give the answer itself.
    bridge->portalResponse = -1;
    // The portal's response codes are 0 for success, 1 for cancelled by the user and 2 for any
    // other ending. Only mail with code 2 goes on to xdg-email, and the user is told nothing if
    // that program starts. A cancelled message starts no program.
    const struct {
        const char* name;
        bool mail;
        uint response;
        bool mailProgramStarts;
        bool told;
        const char* program; // started after the answer, or none
    } cases[] = {
        {"picture set", false, 0, true, false, nullptr},
        {"picture cancelled", false, 1, true, true, nullptr},
        {"picture refused", false, 2, true, true, nullptr},
        {"message opened", true, 0, true, false, nullptr},
        {"message cancelled", true, 1, true, true, nullptr},
        {"portal could not open one", true, 2, true, false, "xdg-email"},
        {"nor could xdg-email", true, 2, false, true, "xdg-email"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fakes belong to the fixture and live through all rows, so their records are emptied
        // for each one. busCalls is left to grow, which is why its last entry is the one examined.
        side->alerts.clear();
        side->errors.clear();
        side->toldIn = nullptr;
        bridge->programs.clear();
        bridge->programsSucceed = c.mailProgramStarts;
        (c.mail ? window.saveWithEmailAction() : window.setImageTodesktopAction())->trigger();
        ASSERT_EQ(bridge->pendingPortal.size(), 1);
        EXPECT_EQ(bridge->busCalls.last().interface, c.mail ? QStringLiteral("org.freedesktop.portal.Email")
                                                            : QStringLiteral("org.freedesktop.portal.Wallpaper"));
        // The call's reply is no outcome: nothing is told before the answer.
        QApplication::processEvents();
        EXPECT_TRUE(side->alerts.isEmpty() && side->errors.isEmpty());

        // Takes the waiting callback out of the list and calls it with the row's response code.
        // Removing it lets the next row find exactly one pending answer again.
        bridge->pendingPortal.takeFirst()({true, c.response, {}, {}});
        // Alerts and errors are added together: the row asks whether the user was told once, not
        // in which form.
        EXPECT_EQ(side->alerts.size() + side->errors.size(), c.told ? 1 : 0);
        if (c.told) {
            EXPECT_EQ(side->toldIn, &window);
        }
        // For the picture rows this expects no program at all, which is the check that a refusal
        // is not gone around through the desktop's own setting.
        ASSERT_EQ(bridge->programs.size(), c.program ? 1 : 0);
        if (c.program) {
            EXPECT_EQ(bridge->programs[0].program, QString::fromLatin1(c.program));
        }
    }
}

// `command` and `trigger` describe the row and are joined into the test's name, so they should
// tell it apart for a reader. `run` does the whole test on a window that is already launched.
struct TriggerCase {
    const char* command;
    const char* trigger;
    std::function<void(Window&)> run; // prepares, pulls the trigger, checks what must change
};

} // namespace

namespace {

// Every command with each of its triggers; each row runs in a window of its own.
const std::vector<TriggerCase>& triggerCases()
{
    // Wraps a trigger into a complete row: count, pull, then the checks that hold for any way of
    // adding a text. `pull` is captured by value because the returned function is stored in the
    // static table and outlives this call.
    auto addsText = [](std::function<void(Window&)> pull) {
        return [pull](Window& w) {
            const qint64 before = w.elementCount();
            pull(w);
            // Lets pending events run so that the new text's editor is on screen before the
            // visible ones are counted. The calendar rows below open no editor and do without
            // this.
            QApplication::processEvents();
            EXPECT_EQ(w.elementCount(), before + 1);
            EXPECT_TRUE(w.lastIs(&QKTemplateInstance::bTextClassInBorderList));
            EXPECT_EQ(w.d->selBorderIndex(), w.elementCount() - 1);
            EXPECT_EQ(w.visibleTextEditors(), 1);
        };
    };
    auto addsCalendar = [](std::function<void(Window&)> pull) {
        return [pull](Window& w) {
            const qint64 before = w.elementCount();
            pull(w);
            EXPECT_EQ(w.elementCount(), before + 1);
            EXPECT_TRUE(w.lastIs(&QKTemplateInstance::bCalendarClassInBorderList));
            EXPECT_EQ(w.d->selBorderIndex(), w.elementCount() - 1);
        };
    };
    // Three elements command-clicked; the alignment bar shows and the
    // arrange items are on; then the command of `tag` from the menu or the bar.
    auto arranges = [](int tag, bool fromBar) {
        // Both arguments are captured by value, as the function runs long after arranges() has
        // returned. value(tag) gives null for a tag without an item or button, and that is
        // asserted before either is used.
        return [tag, fromBar](Window& w) {
            QAction* item = w.window.arrangeActions().value(tag);
            QToolButton* button = w.window.alignmentButtons().value(tag);
            ASSERT_TRUE(item && button);
            EXPECT_FALSE(w.window.alignmentBar()->isVisible());
            // The menu is opened once before and once after the selection is made, as opening it
            // refreshes the item. The second opening is also needed for the action itself: Qt
            // ignores trigger() on an action that has been disabled.
            Window::openAndClose(w.window.arrangeMenu());
            EXPECT_FALSE(item->isEnabled());
            const QList<qint64> members = w.clickableElements().mid(0, 3);
            ASSERT_EQ(members.size(), 3);
            w.commandClickElements(members);
            ASSERT_EQ(w.d->mulBorderIndexs(), members);
            EXPECT_TRUE(w.window.alignmentBar()->isVisible());
            Window::openAndClose(w.window.arrangeMenu());
            EXPECT_TRUE(item->isEnabled());
            // The rectangles are collected in the order of `members`, as expectArranged() expects,
            // and before the command moves anything.
            QList<platform::Rect> before;
            for (qint64 m : members)
                before.append(w.instance()->borderLayoutAt(m)->resourcePos());
            if (fromBar)
                QTest::mouseClick(button, Qt::LeftButton);
            else
                item->trigger();
            // The first element clicked serves as the reference whose edge the others must match.
            expectArranged(w, tag, members, members.first(), before);
        };
    };

    // A local static is built on the first call and then kept, so the table is ready whenever the
    // test names or the instantiation below ask for it, and references to its rows stay valid. A
    // row's position becomes part of its test name, so a row inserted in the middle renumbers
    // those after it.
    static const std::vector<TriggerCase> cases = {
        {"addText", "Insert > Text", addsText([](Window& w) { w.window.addTextAction()->trigger(); })},
        {"addText", "Ctrl+T", addsText([](Window& w) {
             QTest::keyClick(w.window.windowHandle(), Qt::Key_T, Qt::ControlModifier);
         })},
        {"addText", "Add Text button", addsText([](Window& w) {
             QTest::mouseClick(w.window.addTextButton(), Qt::LeftButton);
         })},
        {"addCalendar", "Insert > Calendar", addsCalendar([](Window& w) { w.window.addCalendarAction()->trigger(); })},
        {"addCalendar", "Add Calendar button", addsCalendar([](Window& w) {
             QTest::mouseClick(w.window.addCalendarButton(), Qt::LeftButton);
         })},
        {"addCalendarToTemplate", "calendar panel's Add", addsCalendar([](Window& w) {
             // An ASSERT in here leaves only this inner function. The checks in addsCalendar still
             // run, and they report that no calendar was added.
             ASSERT_NE(w.d->calendarCtrl()->view(), nullptr);
             QTest::mouseClick(w.d->calendarCtrl()->addCalendarButton(), Qt::LeftButton);
         })},
        {"addSimpleBorder", "Insert > Empty Photo Slot",
         [](Window& w) {
             QAction* item = w.window.addSimpleBorderAction();
             // A frame template takes no empty slot: the item is off.
             w.openTemplateOfCategory(1);
             Window::openAndClose(w.window.insertMenu());
             EXPECT_FALSE(item->isEnabled());
             // Changing the template does not by itself prove the item's state, so the Insert menu
             // is opened again after each change before the item is read.
             w.openTemplateOfCategory(2);
             Window::openAndClose(w.window.insertMenu());
             ASSERT_TRUE(item->isEnabled());
             const qint64 before = w.elementCount();
             item->trigger();
             EXPECT_EQ(w.elementCount(), before + 1);
             EXPECT_TRUE(w.lastIs(&QKTemplateInstance::bBorderClassInBorderList));
             EXPECT_EQ(w.d->selBorderIndex(), w.elementCount() - 1);
         }},
        {"borderLayoutActionChanged 0", "Edit > Arrange > Align Left Edges", arranges(0, false)},
        {"borderLayoutActionChanged 1", "alignment bar Right", arranges(1, true)},
        {"borderLayoutActionChanged 2", "Edit > Arrange > Align Top Edges", arranges(2, false)},
        {"borderLayoutActionChanged 3", "alignment bar Bottom", arranges(3, true)},
        {"borderLayoutActionChanged 4", "alignment bar Space Across", arranges(4, true)},
        {"borderLayoutActionChanged 5", "Edit > Arrange > Space Evenly Down", arranges(5, false)},
        {"popupSaveMenu", "Save button",
         [](Window& w) {
             QTest::mouseClick(w.window.saveButton(), Qt::LeftButton);
             // The button only pops the menu up and the click returns, so the test waits for the
             // menu to become visible.
             ASSERT_TRUE(waitUntil([&] { return w.window.saveMenu()->isVisible(); }));
             EXPECT_TRUE(w.window.saveMenu()->actions().contains(w.window.savePhotoAction()));
             // Export from that menu writes the collage.
             w.side->folder = tessaly::test::freshDir("save-menu");
             // The menu is closed before its action is triggered, so the export does not run with
             // a popup still holding the mouse and keyboard.
             w.window.saveMenu()->hide();
             w.window.savePhotoAction()->trigger();
             EXPECT_FALSE(QDir(w.side->folder).entryList(QDir::Files).isEmpty());
         }},
        {"popupShareMenu", "Share button",
         [](Window& w) {
             QTest::mouseClick(w.window.shareButton(), Qt::LeftButton);
             ASSERT_TRUE(waitUntil([&] { return w.window.shareMenu()->isVisible(); }));
             EXPECT_TRUE(w.window.shareMenu()->actions().contains(w.window.shareTwitterAction()));
             w.window.shareMenu()->hide();
         }},
        {"openFiles", "Add Photos button",
         [](Window& w) {
             QKMatterCtrl* photos = nullptr;
             for (QKViewCtrl* p : w.d->tempCtrlArr())
                 photos = photos ? photos : dynamic_cast<QKMatterCtrl*>(p);
             ASSERT_NE(photos, nullptr);
             int panels = 0;
             photos->setOpenPanel([&](QWidget*, const QString&, const QStringList&,
                                      std::function<void(bool, const QList<QUrl>&)> done) {
                 ++panels;
                 done(true, {QUrl::fromLocalFile(samplePhotoPath())});
             });
             const int before = QKResourceMgr::shareResourceMgr()->getMatterCount();
             QTest::mouseClick(w.window.addPhotosButton(), Qt::LeftButton);
             EXPECT_EQ(panels, 1);
             EXPECT_EQ(QKResourceMgr::shareResourceMgr()->getMatterCount(), before + 1);
         }},
        {"newTemplate, then modifyNameMenu", "Template > New Template..., then Rename Template...",
         [](Window& w) {
             QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
             const int before = catalogue->getTemplateCount();
             bool answered = false;
             // The new template dialog blocks inside trigger(), so it is filled in from a timer
             // queued beforehand. `answered` stays false if the dialog was not up when the timer
             // fired, and the assertion after trigger() then stops the row.
             QTimer::singleShot(0, [&] {
                 auto* dialog = dynamic_cast<QKNewTemplateWindow*>(w.d->templateCtrl()->newTemplateCtrl());
                 if (!dialog || !dialog->window()->isVisible())
                     return;
                 QTest::keyClicks(dialog->templateNameField(), QStringLiteral("Trips"));
                 QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
                 answered = true;
             });
             w.window.newTemplateAction()->trigger();
             ASSERT_TRUE(answered);
             ASSERT_EQ(catalogue->getTemplateCount(), before + 1);
             // The count taken beforehand is the index of the new template, provided that it was
             // appended. Its name and the id of the open template then confirm that it is the
             // right one.
             const auto made = catalogue->getTemplateByIndex(before);
             EXPECT_EQ(made->resourceName(), QStringLiteral("Trips"));
             EXPECT_EQ(w.d->templateID(), made->resourceIdentify());

             // The new user template renamed through its context menu and the
             // authoring panel's name window.
             QAction* rename = nullptr;
             // Searches the menus below the template view for an item whose text begins with
             // "Rename Template", which also covers a trailing ellipsis. If several match, the
             // last one is kept.
             for (QMenu* menu : w.d->templateCtrl()->view()->findChildren<QMenu*>())
                 for (QAction* a : menu->actions())
                     rename = a->text().startsWith(QStringLiteral("Rename Template")) ? a : rename;
             ASSERT_NE(rename, nullptr);
             rename->trigger();
             QKInternalVersonCtrl* authoring = QKInternalVersonCtrl::internalVersonCtrl();
             // The name window opens without blocking, so the row can wait for it and type into it
             // directly, with no timer as for the dialog above.
             ASSERT_TRUE(waitUntil([&] { return authoring->nameWindow() && authoring->nameWindow()->isVisible(); }));
             // The old name is cleared first, as typing would otherwise be added to it. Return
             // then has to store the name and close the window.
             authoring->textFieldNameCtrl()->clear();
             QTest::keyClicks(authoring->textFieldNameCtrl(), QStringLiteral("Summer Trips"));
             QTest::keyClick(authoring->textFieldNameCtrl(), Qt::Key_Return);
             EXPECT_FALSE(authoring->nameWindow()->isVisible());
             EXPECT_EQ(made->resourceName(), QStringLiteral("Summer Trips"));
         }},
        {"year:", "the calendar's year field",
         [](Window& w) {
             w.window.addCalendarAction()->trigger();
             const qint64 index = w.elementCount() - 1;
             w.clickAt(w.windowPointOfElement(index));
             QKCalendarViewCtrler* panel = w.d->calendarCtrl();
             const auto calendar = std::dynamic_pointer_cast<QKCalendar>(w.instance()->borderLayoutAt(index));
             ASSERT_NE(calendar, nullptr);
             ASSERT_EQ(panel->calendar(), calendar);
             QLineEdit* field = panel->yearField();
             const struct {
                 const char* typed;
                 // The rows run one after another on the same calendar: 2031 is taken, 1800 and
                 // 2101 are refused and leave 2031 standing, and 1970 is taken. After a refusal
                 // the field and the stepper must both go back to the year that was kept.
                 quint64 year; // 0: the calendar keeps its year
             } typings[] = {{"2031", 2031}, {"1800", 0}, {"2101", 0}, {"1970", 1970}};
             for (const auto& t : typings) {
                 SCOPED_TRACE(t.typed);
                 const quint64 before = calendar->year();
                 field->selectAll();
                 QTest::keyClicks(field, QString::fromLatin1(t.typed));
                 QTest::keyClick(field, Qt::Key_Return);
                 const quint64 want = t.year ? t.year : before;
                 EXPECT_EQ(calendar->year(), want);
                 EXPECT_EQ(field->text(), QString::number(want));
                 EXPECT_EQ(quint64(panel->yearStepper()->value()), want);
             }
         }},
        {"SizeX:, SizeY:", "the calendar's size fields",
         [](Window& w) {
             w.window.addCalendarAction()->trigger();
             const qint64 index = w.elementCount() - 1;
             w.clickAt(w.windowPointOfElement(index));
             QKCalendarViewCtrler* panel = w.d->calendarCtrl();
             const auto calendar = std::dynamic_pointer_cast<QKCalendar>(w.instance()->borderLayoutAt(index));
             ASSERT_NE(calendar, nullptr);
             ASSERT_EQ(panel->calendar(), calendar);
             const platform::Size canvas = w.instance()->template_()->canvasSize();
             // The first row needs 300 to fit on the canvas, and the later row that types the full
             // canvas width has to be a real change from 300.
             ASSERT_GT(canvas.width, 300);
             const QString wide = QString::number(canvas.width);
             const QString tooWide = QString::number(canvas.width + 1);
             const struct {
                 bool width; // the field typed in
                 QString typed;
                 bool taken;
             } typings[] = {{true, "300", true},   {true, "abc", false},   {true, "nan", false},
                            {true, "-5", false},   {true, "1e30", false},  {true, "100", false},
                            {true, tooWide, false}, {true, wide, true},     {false, "inf", false},
                            {false, "200", true}};
             for (const auto& t : typings) {
                 SCOPED_TRACE(t.typed.toStdString());
                 QLineEdit* field = t.width ? panel->sizeXField() : panel->sizeYField();
                 const platform::Size before = calendar->size();
                 // The edited flag is cleared for each row, so its value afterwards tells about
                 // this one entry and not about adding the calendar or an earlier row.
                 w.d->setBEdit(false);
                 field->selectAll();
                 QTest::keyClicks(field, t.typed);
                 QTest::keyClick(field, Qt::Key_Return);
                 const double side = t.width ? calendar->size().width : calendar->size().height;
                 const double kept = t.width ? before.width : before.height;
                 EXPECT_EQ(side, t.taken ? t.typed.toDouble() : kept);
                 // Shown in whole points.
                 EXPECT_EQ(field->text(), QString::number(qint64(std::trunc(side))));
                 // A taken size is an edit of the collage; a refused one is none.
                 EXPECT_EQ(w.d->bEdit(), t.taken);
             }
             // What the rows leave behind: the last accepted width was the canvas width and the
             // last accepted height was 200.
             EXPECT_EQ(calendar->size(), (platform::Size{canvas.width, 200}));
         }},
        {"addFrame", "border panel's Add Frame, a theme box ticked",
         [](Window& w) {
             w.openTemplateOfCategory(1);
             QKLayoutViewCtrl* border = nullptr;
             for (QKViewCtrl* p : w.d->elementCtrlArr())
                 border = border ? border : dynamic_cast<QKLayoutViewCtrl*>(p);
             ASSERT_NE(border, nullptr);
             ASSERT_NE(border->view(), nullptr);
             QKInternalVersonCtrl* authoring = QKInternalVersonCtrl::internalVersonCtrl();
             QWidget* offered = nullptr;
             const QString picture = tessaly::test::freshDir("frame") + "/newframe.png";
             QImage image(60, 40, QImage::Format_ARGB32);
             image.fill(Qt::red);
             ASSERT_TRUE(image.save(picture));
             QString ticked;
             border->setOpenPanel([&](QWidget*, const QStringList&, QWidget* accessory,
                                      QKElementImport::Done done) {
                 offered = accessory;
                 for (QCheckBox* box : authoring->checkBtnArr()) {
                     // Ticks the first box that is not labelled "Themes" and unticks all the
                     // others. The authoring controller is shared, so boxes could otherwise still
                     // be ticked from earlier use and add themes to the new frame.
                     const bool tick = ticked.isEmpty() && box->text() != QStringLiteral("Themes");
                     box->setChecked(tick);
                     if (tick)
                         ticked = box->text();
                 }
                 done(true, {QUrl::fromLocalFile(picture)});
             });
             QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
             const int before = catalogue->getFrameCount();
             QTest::mouseClick(border->addFrameBtn(), Qt::LeftButton);
             // The dialog must have been offered the authoring panel's own view, since the boxes
             // ticked above belong to that controller.
             EXPECT_EQ(offered, authoring->view());
             ASSERT_FALSE(ticked.isEmpty());
             ASSERT_EQ(catalogue->getFrameCount(), before + 1);
             // themeArr() holds an optional list, so the expected value is wrapped in one too: an
             // unset list would differ from a list with the one ticked theme.
             EXPECT_EQ(catalogue->getFrameAtIndex(before)->themeArr(), std::optional<QStringList>(QStringList{ticked}));
         }},
        {"scaleDidChanged 0", "View > Zoom In",
         [](Window& w) {
             QAction* zoomIn = nullptr;
             for (QAction* a : w.window.viewMenu()->actions())
                 zoomIn = a->text() == QStringLiteral("Zoom In") ? a : zoomIn;
             ASSERT_NE(zoomIn, nullptr);
             const double before = w.d->imageScaling();
             zoomIn->trigger();
             EXPECT_GT(w.d->imageScaling(), before);
         }},
        {"openGLViewCopy, openGLViewPaste", "Edit > Copy, Edit > Paste",
         [](Window& w) {
             const QList<qint64> clickable = w.clickableElements();
             ASSERT_FALSE(clickable.isEmpty());
             w.clickAt(w.windowPointOfElement(clickable.first()));
             QAction* copy = nullptr;
             QAction* paste = nullptr;
             for (QAction* a : w.window.editMenu()->actions()) {
                 copy = a->text() == QStringLiteral("Copy") ? a : copy;
                 paste = a->text() == QStringLiteral("Paste") ? a : paste;
             }
             ASSERT_TRUE(copy && paste);
             // The Edit menu is opened before each of the two commands: first so that Copy sees
             // the selection, then so that Paste sees what Copy put on the clipboard. An item
             // still disabled would ignore trigger().
             Window::openAndClose(w.window.editMenu());
             ASSERT_TRUE(copy->isEnabled());
             copy->trigger();
             Window::openAndClose(w.window.editMenu());
             ASSERT_TRUE(paste->isEnabled());
             const qint64 before = w.elementCount();
             paste->trigger();
             EXPECT_EQ(w.elementCount(), before + 1);
         }},
        {"copyTemplate", "Template > Copy Template",
         [](Window& w) {
             const int before = QKResourceMgr::shareResourceMgr()->getTemplateCount();
             w.window.copyTemplateAction()->trigger();
             EXPECT_EQ(QKResourceMgr::shareResourceMgr()->getTemplateCount(), before + 1);
         }},
        {"saveTemplata, deleteTemplate", "Template menu on a shipped template",
         [](Window& w) {
             // A shipped template is never saved into or deleted: both items
             // are off when the menu opens on one.
             Window::openAndClose(w.window.templateMenu());
             EXPECT_FALSE(w.window.saveTemplateAction()->isEnabled());
             EXPECT_FALSE(w.window.deleteTemplateAction()->isEnabled());
         }},
        {"device", "Window > Import from Device... without a camera",
         [](Window& w) {
             Window::openAndClose(w.window.windowMenu());
             EXPECT_FALSE(w.window.deviceAction()->isEnabled());
         }},
        {"setImageTodesktop", "File > Set as Desktop Picture",
         [](Window& w) {
             w.window.setImageTodesktopAction()->trigger();
             // Either way out is accepted, a call on the bus or a started program. The row fails
             // only if neither was recorded. The mail row below is checked in the same way.
             EXPECT_FALSE(w.bridge->busCalls.isEmpty() && w.bridge->programs.isEmpty());
         }},
        {"saveWithEmail", "File > Mail...",
         [](Window& w) {
             w.window.saveWithEmailAction()->trigger();
             EXPECT_FALSE(w.bridge->busCalls.isEmpty() && w.bridge->programs.isEmpty());
         }},
        {"feedbackAndSupport", "Help > Feedback and Support",
         [](Window& w) {
             w.window.feedbackAction()->trigger();
             EXPECT_EQ(w.bridge->opened.size(), 1);
         }},
    };
    return cases;
}

// "addText from Ctrl+T" as a test name: letters and digits, the row's number
// keeping two rows of one command apart.
std::string caseName(const ::testing::TestParamInfo<std::size_t>& info)
{
    // Row 0 reads "0 addText from Insert > Text" and becomes "0_addText_from_Insert_Text". Each
    // run of other characters shrinks to one underscore, as Google Test accepts only letters,
    // digits and underscores in such names and needs each to be unique.
    const TriggerCase& c = triggerCases()[info.param];
    const std::string words = std::to_string(info.param) + " " + c.command + " from " + c.trigger;
    std::string name;
    for (const char ch : words) {
        // The cast matters: isalnum is undefined for negative values, which a plain char can have.
        // name.back() in the other branch is not called on an empty string, because the text
        // begins with the row's number.
        if (std::isalnum(static_cast<unsigned char>(ch)))
            name += ch;
        else if (name.back() != '_')
            name += '_';
    }
    // A trigger that ends in dots, such as "File > Mail...", leaves one underscore at the end,
    // which is dropped here.
    if (name.back() == '_')
        name.pop_back();
    return name;
}

// The parameter is a row's position in triggerCases(), not the row itself, so the test and its
// name both look the row up by index.
class TriggerTable : public ::testing::TestWithParam<std::size_t> {};

} // namespace

TEST_P(TriggerTable, CommandWorksFromItsTrigger)
{
    if (!haveSampleLibrary())
        GTEST_SKIP() << "no sample library in " << platform::bundleResourcesPath().toStdString();
    const TriggerCase& c = triggerCases()[GetParam()];
    SCOPED_TRACE(std::string(c.command) + " from " + c.trigger);
    // The library check and the `ready` check that the Triggers fixture does in SetUp are done
    // here by hand, because this suite builds its window in the test body.
    Window w;
    ASSERT_TRUE(w.ready);
    c.run(w);
}

// Range leaves out its end value, so the indexes run from 0 to the last row, and a row added to
// the table becomes a test without any change here.
INSTANTIATE_TEST_SUITE_P(EachCommand, TriggerTable, ::testing::Range<std::size_t>(0, triggerCases().size()),
                         caseName);
