/*
 * Drives shares to a social service through an OutputController whose facade and alerts are fakes,
 * and checks what the user sees at each stage. Opening a collage and installing the delegate come
 * first; then a tagged menu item starts the share. With a stored sign-in the upload follows by
 * itself on another thread, so tests wait for an alert before they look at the outcome. Without
 * one, the test calls the delegate's sign-in callbacks itself. The menus stay disabled from the
 * start of a share to its end.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenuBar>

#include "OutputFakes.h"
#include "model/vocabulary/QKLocalizedString.h"

namespace {

// The same text in a string of its own.
QString copyOf(const QString& text)
{
    // Building from pointer and length allocates a new buffer. A plain QString copy would share
    // the buffer of text and could pass for the same object in a comparison by identity.
    return QString(text.constData(), text.size());
}

QAction* shareItem(int tag)
{
    // No parent: the caller owns the item.
    auto* item = new QAction;
    item->setProperty("tag", tag);
    return item;
}

bool menuEnabled(MainWindow& window)
{
    // One disabled top-level item is enough for false, so expecting false shows only that at least
    // one is off, while expecting true covers them all.
    for (QAction* item : window.menuBar()->actions())
        if (!item->isEnabled())
            return false;
    return true;
}

// A share that is waiting for its sign-in.
struct Sharing {
    MainWindow window;
    // Declared after window, whose address it takes, and so destroyed before it.
    OutputController controller{&window};
    Sharing()
    {
        controller.openCollage(collage(50, 40));
        controller.installShareSocialDelegate();
    }
    void start(int tag)
    {
        // The item is gone once this returns, so the controller has to read the tag during the
        // call.
        std::unique_ptr<QAction> item(shareItem(tag));
        controller.shareImageToSocial(item.get());
    }
    // isVisibleTo asks relative to the window, so the answer does not depend on the window itself
    // being on screen.
    bool overlayShown() const { return controller.connView() && controller.connView()->isVisibleTo(&window); }
};

} // namespace

TEST(Share, StoredSignInGoesStraightToTheUpload)
{
    struct Case {
        int type;
        QString answer;
        const char* expected;
    };
    // Facebook succeeds with no message, Twitter with the very success
    // object; equal text in another string is a failure.
    const Case cases[] = {
        {0, QString(), "QV_SHARE_SUCCESS"},
        {0, vRZShareSocialErrorTimeOut(), "QV_SHARE_FAIL"},
        {1, vRZShareSocialErrorSucceed(), "QV_SHARE_SUCCESS"},
        {1, QString(), "QV_SHARE_FAIL"},
        {1, copyOf(vRZShareSocialErrorSucceed()), "QV_SHARE_FAIL"},
        {1, vRZShareSocialErrorInvalidateAccessToken(), "QV_SHARE_FAIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.expected);
        Sharing share;
        // Both answers are set before start(), since the upload may already be running on its own
        // thread when start() returns.
        share.controller.facade->signedIn = true;
        share.controller.facade->uploadAnswer = c.answer;
        share.start(c.type);

        ASSERT_EQ(share.controller.facade->requests.size(), 1);
        const QVariantMap& request = share.controller.facade->requests[0];
        EXPECT_EQ(request.value(kRZAccessTokenParameterSocialType()).toInt(), c.type);
        EXPECT_EQ(request.value(kRZAccessTokenParameterAppID()).toString(), vRZAccessTokenDefaultAppID());
        EXPECT_EQ(request.value(kRZAccessTokenParameterScape()).toString(), vRZAccessTokenScapePublishStream());
        // Uploading: the overlay says so and the menus are off.
        EXPECT_TRUE(share.overlayShown());
        EXPECT_EQ(share.controller.connInfoField()->text(), QStringLiteral("Sharing..."));
        EXPECT_FALSE(menuEnabled(share.window));

        ASSERT_TRUE(waitUntil([&] { return !share.controller.side->alerts.isEmpty(); }));
        EXPECT_EQ(share.controller.side->alerts, QStringList{QKLocalizedString(c.expected)});
        {
            // The upload runs on another thread, hence the lock around its fields, which is
            // released before the widgets are looked at.
            QMutexLocker lock(&share.controller.facade->mutex);
            EXPECT_EQ(share.controller.facade->uploads, 1);
            EXPECT_TRUE(share.controller.facade->uploadedOffMainThread);
            EXPECT_EQ(share.controller.facade->uploadedSize, QSize(50, 40));
            EXPECT_EQ(share.controller.facade->uploadedType, c.type);
        }
        EXPECT_FALSE(share.overlayShown());
        EXPECT_TRUE(menuEnabled(share.window));
        EXPECT_EQ(share.controller.socialType(), c.type);
    }
}

TEST(Share, FailedSignInAlertsOnlyForConnectionTrouble)
{
    struct Case {
        QString description;
        bool alerts;
    };
    // Cancelling is recognised by the whole text: an equal copy is quiet, but the same words with
    // more after them raise the alert.
    const Case cases[] = {
        {vRZShareSocialErrorCancelled(), false},
        {copyOf(vRZShareSocialErrorCancelled()), false},
        {QStringLiteral("Login cancelled."), false},
        {vRZShareSocialErrorUnknown(), false},
        // Only the very unknown-error object is quiet.
        {copyOf(vRZShareSocialErrorUnknown()), true},
        {vRZShareSocialErrorTimeOut(), true},
        {vRZShareSocialErrorNotConnectedToInternet(), true},
        {QStringLiteral("Login cancelled. Try again"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        Sharing share;
        share.start(0);
        EXPECT_TRUE(share.overlayShown());
        EXPECT_EQ(share.controller.connInfoField()->text(), QKLocalizedString("QV_SHARE_CONNECTING"));
        // The sign-in window comes up: the overlay gets out of its way, the
        // menus stay off.
        share.controller.shareSocialWillShowAuthenticationWnd(nullptr);
        EXPECT_FALSE(share.overlayShown());
        EXPECT_FALSE(menuEnabled(share.window));

        share.controller.shareSocialAuthenticationComplete_withResult(nullptr,
                                                                      RZShareSocial::resultWith(false, c.description));
        EXPECT_EQ(share.controller.side->alerts,
                  c.alerts ? QStringList{QKLocalizedString("QV_ALTER_INTERNET_ERR")} : QStringList{});
        EXPECT_FALSE(share.overlayShown());
        EXPECT_TRUE(menuEnabled(share.window));
        EXPECT_EQ(share.controller.facade->uploads, 0);
    }
}

TEST(Share, InteractiveSignInThenUpload)
{
    Sharing share;
    // Service 1 counts an upload as done only for this very object; an equal copy would end in the
    // failure alert.
    share.controller.facade->uploadAnswer = vRZShareSocialErrorSucceed();
    share.start(1);
    // Not signed in yet: a confirmation saying no changes nothing.
    share.controller.shareSocialGetAccessTokenComplete_withResult(nullptr, RZShareSocial::resultWith(false, {}));
    EXPECT_EQ(share.controller.facade->uploads, 0);
    EXPECT_FALSE(menuEnabled(share.window));

    share.controller.shareSocialAuthenticationComplete_withResult(
        nullptr, RZShareSocial::resultWith(true, vRZShareSocialErrorSucceed()));
    ASSERT_TRUE(waitUntil([&] { return !share.controller.side->alerts.isEmpty(); }));
    EXPECT_EQ(share.controller.side->alerts, QStringList{QKLocalizedString("QV_SHARE_SUCCESS")});
    EXPECT_TRUE(menuEnabled(share.window));
}

TEST(Share, NoServiceChosenYetEndsAtOnce)
{
    Sharing share;
    share.start(7);
    EXPECT_TRUE(share.controller.facade->requests.isEmpty());
    EXPECT_FALSE(share.overlayShown());
    EXPECT_TRUE(menuEnabled(share.window));
    // After tag 7 the controller still has no service, which it reports as -2.
    EXPECT_EQ(share.controller.socialType(), -2);

    // An unknown tag after a share reuses the last service.
    share.controller.setSocialType(1);
    share.start(7);
    ASSERT_EQ(share.controller.facade->requests.size(), 1);
    EXPECT_EQ(share.controller.facade->requests[0].value(kRZAccessTokenParameterSocialType()).toInt(), 1);
}

TEST(Share, DelegateIsTheControllersAdapter)
{
    Sharing share;
    ASSERT_NE(share.controller.facade->delegate, nullptr);
    share.start(0);
    // Going through the facade's pointer, where other tests call the controller directly, shows
    // that installShareSocialDelegate connected the two.
    share.controller.facade->delegate->shareSocialWillShowAuthenticationWnd(nullptr);
    EXPECT_FALSE(share.overlayShown());
    share.controller.facade->delegate->shareSocialAuthenticationComplete_withResult(
        nullptr, RZShareSocial::resultWith(false, vRZShareSocialErrorCancelled()));
    EXPECT_TRUE(menuEnabled(share.window));
    EXPECT_TRUE(share.controller.side->alerts.isEmpty());
}
