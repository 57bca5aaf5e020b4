/*
 * Tests the start-up tips overlay, the template change warning and the about window, and how the
 * first two remember "do not show again" in the user defaults. The modal windows block their
 * caller, so the action that closes one is queued on a zero timer before the window is opened and
 * runs inside its event loop. The defaults are shared by all tests here, so each test that depends
 * on a key sets or removes it before building the object and removes it at the end.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include "tests/app/controls/WidgetEvents.h"
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "app/QKAboutWndCtrl.h"
#include "app/QKCustomView.h"
#include "app/QKNamedImage.h"
#include "app/QKTipsView.h"
#include "app/QKTpChangeTips.h"
#include "model/vocabulary/QKDefaultsKeys.h"
#include "platform/Defaults.h"
#include "platform/Version.h"

namespace {

// One process-wide store: a key left behind by one test would change what a later one sees.
platform::Defaults& defaults()
{
    return platform::Defaults::standardUserDefaults();
}

// Runs `action` once the modal window is up.
void whenShown(QKTpChangeTips& tips, std::function<void()> action)
{
    // Must be called before showTips: the timer fires once an event loop runs, which is the one
    // showTips starts.
    QTimer::singleShot(0, [&tips, action] {
        ASSERT_TRUE(tips.window()->isVisible());
        action();
    });
}

} // namespace

TEST(TipsOverlay, HiddenFromTheStartWhenSwitchedOff)
{
    // Stored before construction, because the overlay settles whether it is hidden, and whether it
    // has a button at all, when it is built.
    defaults().setBool_forKey(false, kQKTipsViewHint);
    QKTipsView tips;
    QKCustomView* overlay = tips.customView();
    EXPECT_FALSE(overlay->bHint());
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(overlay->findChild<QPushButton*>(), nullptr);
    defaults().removeObjectForKey(kQKTipsViewHint);
}

TEST(TipsOverlay, TickingTheBoxAndClickingStoresNoForTheNextStart)
{
    defaults().removeObjectForKey(kQKTipsViewHint);
    QWidget window;
    window.resize(900, 600);
    QKTipsView tips;
    QKCustomView* overlay = tips.customView();
    // Qt hides a widget when it gets a new parent; showing the window then brings the overlay up
    // with it.
    overlay->setParent(&window);
    overlay->setGeometry(window.rect());
    window.show();
    tessaly::test::wait(20);
    EXPECT_TRUE(overlay->bHint());
    EXPECT_TRUE(overlay->isVisible());
    QPushButton* box = overlay->findChild<QPushButton*>();
    ASSERT_NE(box, nullptr);
    // Centred under the "Click anywhere to start" hint, inside the overlay.
    EXPECT_NEAR(box->geometry().center().x(), 450, 1);
    EXPECT_GT(box->y(), QKNamedImage::tipsStartHintIn(QSizeF(900, 600)).bottom());
    EXPECT_LE(box->geometry().bottom(), 600);

    tessaly::test::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(overlay->bHint());
    // The fallback is the opposite of the expected value, so false can only come from a stored
    // setting, not from a missing key.
    EXPECT_FALSE(defaults().boolForKey(kQKTipsViewHint, true));
    // Unticking takes it back.
    tessaly::test::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(defaults().boolForKey(kQKTipsViewHint, false));
    // The third click leaves the box ticked, which the fresh overlay below relies on to start
    // hidden.
    tessaly::test::mouseClick(box, Qt::LeftButton);

    tessaly::test::mouseClick(overlay, Qt::LeftButton, QPoint(100, 100));
    EXPECT_FALSE(overlay->isVisible());

    QKTipsView next;
    EXPECT_TRUE(next.customView()->isHidden());
    defaults().removeObjectForKey(kQKTipsViewHint);
}

TEST(TemplateChangeWarning, SwitchedOffNeverShowsAndReadsNotCancelled)
{
    defaults().setBool_forKey(false, kQKBPopTips);
    QKTpChangeTips tips;
    EXPECT_FALSE(tips.bHints());
    // No closing action is queued, so a modal run would never return; the call has to come
    // straight back.
    tips.showTips();
    EXPECT_FALSE(tips.window()->isVisible());
    EXPECT_FALSE(tips.bClickCancel());
    defaults().removeObjectForKey(kQKBPopTips);
}

TEST(TemplateChangeWarning, CancelAndContinue)
{
    defaults().removeObjectForKey(kQKBPopTips);
    QKTpChangeTips tips;
    EXPECT_TRUE(tips.bHints());
    whenShown(tips, [&] { tips.cancelButton()->click(); });
    tips.showTips();
    EXPECT_TRUE(tips.bClickCancel());
    EXPECT_FALSE(tips.window()->isVisible());

    // The same object is used again after a cancel, so showing or continuing has to bring the
    // cancel flag back to false.
    whenShown(tips, [&] { tips.continueButton()->click(); });
    tips.showTips();
    EXPECT_FALSE(tips.bClickCancel());

    // Leaving the warning any other way keeps the edits, as Cancel does:
    // Esc, and the window's close box.
    const struct {
        const char* way;
        std::function<void()> leave;
    } others[] = {
        {"Esc", [&] {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             // Sent straight to the window, so the key does not depend on which widget has the
             // focus.
             QApplication::sendEvent(tips.window(), &esc);
         }},
        {"close box", [&] { tips.window()->close(); }},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.way);
        whenShown(tips, other.leave);
        tips.showTips();
        EXPECT_FALSE(tips.window()->isVisible());
        EXPECT_TRUE(tips.bClickCancel());
        // Cleared so that true in the next round is the result of that round's way of leaving.
        tips.setBClickCancel(false);
    }
}

TEST(TemplateChangeWarning, TheBoxIsStoredAtOnce)
{
    defaults().removeObjectForKey(kQKBPopTips);
    QKTpChangeTips tips;
    tips.checkBox()->setChecked(true);
    EXPECT_FALSE(tips.bHints());
    EXPECT_FALSE(defaults().boolForKey(kQKBPopTips, true));
    // A second object sees the choice while the first still exists, so nothing waits for the
    // warning to be closed.
    EXPECT_FALSE(QKTpChangeTips().bHints());
    tips.checkBox()->setChecked(false);
    EXPECT_TRUE(defaults().boolForKey(kQKBPopTips, false));
    defaults().removeObjectForKey(kQKBPopTips);
}

TEST(AboutWindow, ShowsTheBuildFactsAndRunsModally)
{
    // The caller owns the returned controller.
    std::unique_ptr<QKAboutWndCtrl> about(QKAboutWndCtrl::aboutWndCtrl());
    EXPECT_EQ(about->m_aboutProductName->text(), platform::bundleName());
    EXPECT_EQ(about->m_aboutVersionNum->text(), "Version " + platform::bundleVersion());
    EXPECT_EQ(about->m_aboutCopyright->text(), platform::bundleCopyright());
    EXPECT_FALSE(about->_iconImage->pixmap().isNull());
    EXPECT_TRUE(about->windowShouldClose());

    // Queued first, because clickAbout returns only after the window has been closed.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(about->m_aboutWindow()->isVisible());
        about->m_aboutWindow()->close();
    });
    about->clickAbout();
    EXPECT_FALSE(about->m_aboutWindow()->isVisible());
}

TEST(AboutWindow, ProductPageIsAWebAddress)
{
    defaults().removeObjectForKey("QKProductWebPage");
    EXPECT_EQ(QKAboutWndCtrl::productPage().scheme(), "https");
    // A stored address with a file scheme is not used: the result keeps the https scheme. The
    // https address stored further down is returned as it stands.
    defaults().setObject_forKey(QString("file:///etc/passwd"), "QKProductWebPage");
    EXPECT_EQ(QKAboutWndCtrl::productPage().scheme(), "https");
    defaults().setObject_forKey(QString("https://example.org/tessaly"), "QKProductWebPage");
    EXPECT_EQ(QKAboutWndCtrl::productPage(), QUrl("https://example.org/tessaly"));
    defaults().removeObjectForKey("QKProductWebPage");
}
