/*
 * Brings up the real main window for tests and gives them shared gestures and queries. A shipped
 * template is written once, before the first test body runs. Each test then stores its categories
 * and adds its templates before calling makeWindow, which creates the window and installs the
 * scripted answers. From there choose opens a template, changeCanvasSize and dragOnCanvas edit it,
 * and openIdentify, reread and countOf show the result, while the counters and fakes record what
 * the application asked.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QWindow>

#include <memory>

#include "app/MainWindow.h"
#include "app/QKImageBrowserView.h"
#include "app/QKiPhoto/QKMatterCtrl.h"
#include "app/QKTemplateShowCtrl.h"
#include "canvas/AppDelegate.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "model/QKCategory.h"
#include "model/QKModelClasses.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateCategoryMgr.h"
#include "model/QKTemplateInstance.h"
#include "model/TSYBorderLayout.h"
#include "model/vocabulary/QKDefaultsKeys.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/Defaults.h"
#include "platform/KeyedArchive.h"
#include "tests/app/output/OutputFakes.h"
#include "tests/support/TestSupport.h"

// The photo in the open collage's first slot; null when there is none.
inline std::shared_ptr<QKResourceLayout> slotPhoto(const AppDelegate& d)
{
    // A collage must be open, as the instance is used unchecked. The cast gives null for an
    // element that is not a TSYBorderLayout, and that ends as a null photo.
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(d.collageInstance()->borderLayoutAt(0));
    return slot ? slot->resourceLayout() : nullptr;
}

// The real main window and controller on a small library: one shipped
// template and the user's templates of each test, in user categories of
// their own. Dialogs are answered by the test.
// The photos panel among the left strip's panels.
inline QKMatterCtrl* photoPanelOf(AppDelegate* d)
{
    // An empty entry or another kind of panel casts to null and is passed over; the first match
    // wins.
    for (QKViewCtrl* p : d->tempCtrlArr())
        if (auto* photos = dynamic_cast<QKMatterCtrl*>(p))
            return photos;
    return nullptr;
}

class Safekeeping : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QKRegisterModelClasses();
        // Made once per process: a repeated suite set-up writes into the same folder.
        static const QString resources = tessaly::test::freshDir(QStringLiteral("safekeeping-resources"));
        auto shipped = makeTemplate(QStringLiteral("Shipped1"), QStringLiteral("Themes_Baby"));
        tessaly::test::writeFile(resources + "/template_info",
                                 platform::KeyedArchiver::archivedDataWithRootObject(
                                     platform::ArchiveValue::arrayOfObjects(std::vector{shipped})));
        qputenv("TESSALY_RESOURCES", QFile::encodeName(resources));
    }

    // An 800 x 600 template with one photo slot at (100, 100, 300, 200).
    static std::shared_ptr<QKTemplate> makeTemplate(const QString& identify, const QString& category)
    {
        auto templ = QKTemplate::initWithID_withName_withCategory(identify, identify, category);
        templ->setCanvasSize({800, 600});
        templ->setChangeCanvasSize({800, 600});
        // The slot spans x 100 to 400 and y 100 to 300, so a test dropping at (250, 200) hits its
        // centre.
        templ->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_none"), {100, 100, 300, 200});
        return templ;
    }

    // User categories (top level) stored before the window loads them.
    static void storeCategories(const QStringList& names)
    {
        auto tree = std::make_shared<QKTemplateCategoryMgr>();
        for (const QString& name : names)
            tree->addCategory(QKCategory::initWithString_parent_isSys(name, QKTemplateCategoryMgr::kMainCategory, false));
        // The whole tree is stored under one key, so a second call replaces the categories of the
        // first: name them all in one call.
        platform::Defaults::standardUserDefaults().setObject_forKey(
            platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue(tree)), QK_User_category_key);
    }

    // A failed ASSERT leaves only this helper, not the test that called it; the same holds for
    // makeWindow.
    static void addUserTemplate(const QString& identify, const QString& category)
    {
        ASSERT_TRUE(QKResourceMgr::shareResourceMgr()->addTemplateByTemplate(makeTemplate(identify, category)));
    }

    // The fakes and answers go in before the window is shown and the launch is finished, so that a
    // question raised by either step already meets its scripted answer.
    void makeWindow()
    {
        window = std::make_unique<MainWindow>();
        d = window->appDelegate();
        d->setOutputSide(side);
        d->setDesktopBridge(bridge);
        panel = d->templateCtrl();
        ASSERT_NE(panel, nullptr);
        panel->setConfirmAlert([](const QString&, const QString&, const QString&, const QString&) { return true; });
        // Read once, here: a test that wants the real warning must clear the flag before
        // makeWindow.
        if (answerChangeWarning)
            panel->setChangeWarning([this] {
                ++warnings;
                return true; // Cancel
            });
        // The answer is looked up at each question, so a test may change closeAnswer after the
        // window is made.
        d->setCloseQuestion([this] {
            ++closeQuestions;
            return closeAnswer;
        });
        window->show();
        // windowHandle() is null until the native window exists, hence the check before
        // isExposed().
        ASSERT_TRUE(waitUntil([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        d->applicationDidFinishLaunching();
    }

    // Chooses the template in the browser of its category, as a click does.
    void choose(const QString& category, const QString& identify)
    {
        // The category comes first because the loop searches only what the browser then lists.
        panel->selectCategory(panel->categoryNamed(category));
        for (qint64 i = 0; i < panel->numberOfItemsInImageBrowser(); ++i) {
            if (panel->imageBrowser_itemAtIndex(i)->resourceIdentify() == identify) {
                QKImageBrowserView* browser = panel->ikViewTemplate();
                browser->selectionModel()->select(browser->model()->index(int(i), 0),
                                                  QItemSelectionModel::ClearAndSelect);
                QApplication::processEvents();
                return;
            }
        }
        // Not fatal: the test goes on with whatever template was open before.
        ADD_FAILURE() << identify.toStdString() << " is not listed under " << category.toStdString();
    }

    QString openIdentify() const
    {
        const auto templ = d->getPresentTemplate();
        return templ ? templ->resourceIdentify() : QString();
    }

    // An edit from the basic settings panel: the canvas becomes 1200 x 800.
    static void changeCanvasSize()
    {
        // The width grows by 1.5 (800 to 1200) but the height only by 1.33 (600 to 800), so the
        // proportions change too.
        QKNotificationCenter().postPayload(
            QString::fromLatin1(QKCanvasSizeChangedNotification),
            QVariantMap{{QKCanvasNewSizeKey, QVariant::fromValue(platform::Size{1200, 800})},
                        {QKCanvasNewMethodKey, QString::fromLatin1(QKCanvasMethodStretchToFill)}});
    }

    // A left-button drag on the canvas between two template points, as the
    // window system delivers it to the canvas view.
    void dragOnCanvas(const platform::Point& from, const platform::Point& to)
    {
        QKOpenGLView* view = window->collageShowView();
        // Template point to view point, then y is flipped because widgets count downwards, and
        // only then scaled: the frame height is in unscaled units. With an identity transform, a
        // height of 600 and a scaling of 0.5, (250, 200) becomes (250, 400) and then (125, 200).
        auto widgetPoint = [this, view](const platform::Point& p) {
            const platform::Point v = d->changeAffineTransform().apply(p);
            return QPointF(v.x, view->frameSize().height - v.y) * d->imageScaling();
        };
        const QPointF a = widgetPoint(from);
        const QPointF b = widgetPoint(to);
        QMouseEvent press(QEvent::MouseButtonPress, a, view->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        // Four even moves, the last exactly on the end point, so the release adds no further
        // distance.
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = a + (b - a) * step / 4.0;
            // Qt's convention: a move names no button as its cause but lists the left one as held;
            // the release below does the reverse.
            QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(view, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, b, view->mapToGlobal(b), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(view, &release);
        QApplication::processEvents();
    }

    // The template lists as a fresh start reads them.
    static std::unique_ptr<QKResourceMgr> reread() { return std::make_unique<QKResourceMgr>(); }
    // Counts instead of looking up, so that a template saved twice shows as 2 and a removed one as
    // 0.
    static int countOf(const QKResourceMgr& mgr, const QString& identify)
    {
        int n = 0;
        for (int i = 0; i < mgr.getTemplateCount(); ++i)
            if (mgr.getTemplateByIndex(i)->resourceIdentify() == identify)
                ++n;
        return n;
    }

    // Shared with the controller; the test keeps its own handle to script the fakes and read them.
    // Declared before the window, they are released after it.
    std::shared_ptr<FakeOutputSide> side = std::make_shared<FakeOutputSide>();
    std::shared_ptr<FakeDesktopBridge> bridge = std::make_shared<FakeDesktopBridge>();
    std::unique_ptr<MainWindow> window;
    // Borrowed from the window, and null until makeWindow has run.
    AppDelegate* d = nullptr;
    QKTemplateShowCtrl* panel = nullptr;
    // Stays 0 when the real warning runs, since only the scripted one counts.
    int warnings = 0;
    // False: the real template-change warning runs.
    bool answerChangeWarning = true;
    int closeQuestions = 0;
    AppDelegate::CloseAnswer closeAnswer = AppDelegate::CloseAnswer::Cancel;
};
