/*
 * Checks which payload type each notification name is declared with, and how the centre treats
 * payloads that fit, do not fit or are missing. Tests other than the last make a
 * NotificationCenter of their own and run QKDeclareNotifications on it, because that call ties a
 * name to the type which addObserver and post are then held to. The expected pairs are written out
 * again in kDeclared, so a change of payload type has to be made there as well. The last test uses
 * the shared centre, which arrives already declared.
 */
#include <gtest/gtest.h>

#include <QMetaType>
#include <QSet>

#include "model/vocabulary/QKNotifications.h"
#include "platform/NotificationCenter.h"

namespace {

struct Declared {
    const char* name;
    QMetaType type; // invalid: the name carries no payload
};

// A new notification needs an entry here to be covered, since the test walks this list and does
// not ask the centre for its names.
const Declared kDeclared[] = {
    {QKTemplateDidChangeSelectedNotification, QMetaType::fromType<QString>()},
    {QKTemplateSaveNotification, QMetaType::fromType<QObject*>()},
    {QKTemplateCataDidChangedNotification, QMetaType::fromType<QObject*>()},
    {QKNewTemplateNotification, QMetaType()},
    {QKInternalObtainTemplateNameComplatedNotification, QMetaType::fromType<QString>()},
    {QKTemplateIKViewZoomValueUpdateNotification, QMetaType::fromType<double>()},
    {QKMatterIKViewZoomValueUpdateNotification, QMetaType::fromType<double>()},
    {QKMainMenuAddMatterNotification, QMetaType()},
    {QKCollageViewAddMatterNotification, QMetaType::fromType<QStringList>()},
    {QKBackgroundChangedNotificaton, QMetaType::fromType<QVariantList>()},
    {QKBackgroundExpandTypeChangedNotification, QMetaType::fromType<int>()},
    {QKCanvasSizeChangedNotification, QMetaType::fromType<QVariantMap>()},
    {QKCanvasAspectChangedNotification, QMetaType::fromType<QString>()},
    {QKCanvasColorChangedNotification, QMetaType::fromType<platform::Color>()},
    {QKLayoutShadowInfoChangeNOtification, QMetaType::fromType<QVariantMap>()},
    {QKLayoutShadowApplyToAllNotification, QMetaType::fromType<QVariantMap>()},
    {QKLayoutBorderInfoChangeNotification, QMetaType::fromType<QVariantMap>()},
    {QKLayoutBorderApplyToAllNotification, QMetaType::fromType<QVariantMap>()},
    {QKLayoutDidChangeSelectedNotification, QMetaType::fromType<std::shared_ptr<QKLayout>>()},
    {QKFrameChangeNotification, QMetaType::fromType<QString>()},
    {QKLayoutAddFrameBorderNotification, QMetaType()},
    {QKSelectBorderChangedNotification, QMetaType::fromType<QVariantMap>()},
    {QKCalendarSelectChangedNotification, QMetaType::fromType<bool>()},
    {QKLayoutMulSelectedNotification, QMetaType()},
    {QKAddCalendarNotification, QMetaType()},
    {QKEditToolBarActionChangedNotification, QMetaType::fromType<int>()},
    {QKTextFontColorChangeNotification, QMetaType::fromType<platform::Color>()},
    {QKTextFontArrtChangeNotification, QMetaType::fromType<QObject*>()},
    {QKScalingDidChangedNotification, QMetaType::fromType<int>()},
    {QKDeviceDownloadCancel, QMetaType()},
    {QKProgressDidDraw, QMetaType()},
    {QKPhotoPictureDidArriveNotification, QMetaType()},
};

} // namespace

TEST(QKNotifications, EveryNameIsDeclaredWithItsPayloadType)
{
    platform::NotificationCenter center;
    ASSERT_TRUE(QKDeclareNotifications(center));
    // Two constants with the same text would share one declaration, and a post under one would
    // reach the observers of the other. The set catches such a pair even when their types agree.
    QSet<QString> seen;
    for (const Declared& d : kDeclared) {
        const QString name = QString::fromLatin1(d.name);
        EXPECT_FALSE(seen.contains(name)) << d.name << " is used twice";
        seen.insert(name);
        EXPECT_TRUE(center.isDeclared(name)) << d.name;
        // For a name without payload both sides are an invalid QMetaType, and two invalid ones
        // compare equal, so these names need no case of their own.
        EXPECT_EQ(center.declaredType(name), d.type) << d.name;
    }
    // Declaring again is harmless.
    EXPECT_TRUE(QKDeclareNotifications(center));
}

TEST(QKNotifications, WrongPayloadTypeIsRefused)
{
    platform::NotificationCenter center;
    ASSERT_TRUE(QKDeclareNotifications(center));
    const QString chosen = QString::fromLatin1(QKTemplateDidChangeSelectedNotification);

    // A refused observer shows as an invalid token, so the mistake surfaces at registration and
    // not at the first post. This name carries a QString, which an int handler could not receive.
    EXPECT_FALSE(center.addObserver<int>(chosen, [](const int&) {}).isValid());
    EXPECT_FALSE(center.addObserver<QStringList>(QString::fromLatin1(QKCanvasAspectChangedNotification),
                                                 [](const QStringList&) {})
                     .isValid());
    // A name declared without payload refuses an observer that expects one, as there would be
    // nothing to hand over.
    EXPECT_FALSE(center.addObserver<QString>(QString::fromLatin1(QKNewTemplateNotification),
                                             [](const QString&) {})
                     .isValid());

    QString received;
    ASSERT_TRUE(center.addObserver<QString>(chosen, [&](const QString& s) { received = s; }).isValid());
    // A wrong payload stops the post: it answers false and `received` stays empty. The QString
    // that follows gets through, so the refusal leaves the observer in place.
    EXPECT_FALSE(center.post(chosen, 42));
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(center.post(chosen, QStringLiteral("Template_1")));
    EXPECT_EQ(received, QStringLiteral("Template_1"));
}

TEST(QKNotifications, ClashWithAnEarlierTypeIsReportedAndTheRestDeclared)
{
    platform::NotificationCenter center;
    // Declaring int first clashes with the QString this name gets from QKDeclareNotifications. The
    // call then answers false but still declares the other names, as the calendar's bool shows;
    // giving up at the clash could leave names without a type.
    ASSERT_TRUE(center.declareNotification<int>(QString::fromLatin1(QKCanvasAspectChangedNotification)));
    EXPECT_FALSE(QKDeclareNotifications(center));
    EXPECT_EQ(center.declaredType(QString::fromLatin1(QKCalendarSelectChangedNotification)),
              QMetaType::fromType<bool>());
}

TEST(QKNotifications, NilSelectionIsToldFromAnEmptyOne)
{
    platform::NotificationCenter center;
    ASSERT_TRUE(QKDeclareNotifications(center));
    const QString name = QString::fromLatin1(QKSelectBorderChangedNotification);
    std::vector<bool> hadPayload;
    // This observer takes the whole notification instead of a typed payload, because hasPayload()
    // is what tells a post without selection from one with a map.
    center.addNotificationObserver(name, [&](const platform::Notification& n) {
        hadPayload.push_back(n.hasPayload());
    });
    // A name declared with a payload type may still be posted without a payload; that is how
    // "nothing selected" is sent.
    EXPECT_TRUE(center.post(name));
    const QVariantMap shadow{{QString::fromLatin1(QKLayoutShadowBlurRadius), qint64(4)},
                             {QString::fromLatin1(QKLayoutShadowOffsetX), 3.0},
                             {QString::fromLatin1(QKLayoutShadowOffsetY), -3.0},
                             {QString::fromLatin1(QKLayoutShadowColor), QVariant::fromValue(platform::Color{})}};
    EXPECT_TRUE(center.post(name, shadow));
    EXPECT_EQ(hadPayload, (std::vector<bool>{false, true}));
}

TEST(QKNotifications, PanelPointerAndLayoutTravelTyped)
{
    platform::NotificationCenter center;
    ASSERT_TRUE(QKDeclareNotifications(center));
    QObject panel;
    QObject* seen = nullptr;
    const QString save = QString::fromLatin1(QKTemplateSaveNotification);
    center.addObserver<QObject*>(save, [&](QObject* const& p) { seen = p; });
    // The name is declared for exactly QObject*, so a pointer to a derived panel class would have
    // to be cast to the base like this to match.
    EXPECT_TRUE(center.postPayload(save, static_cast<QObject*>(&panel), &panel));
    EXPECT_EQ(seen, &panel);

    int layouts = 0;
    const QString layout = QString::fromLatin1(QKLayoutDidChangeSelectedNotification);
    center.addObserver<std::shared_ptr<QKLayout>>(layout, [&](const std::shared_ptr<QKLayout>&) { ++layouts; });
    // A null shared_ptr is still a payload of the declared type. The observer is called once, so a
    // handler has to test the pointer before using it.
    EXPECT_TRUE(center.post(layout, std::shared_ptr<QKLayout>()));
    EXPECT_EQ(layouts, 1);
}

TEST(QKNotifications, DefaultCentreComesDeclared)
{
    platform::NotificationCenter& center = QKNotificationCenter();
    // The addresses are compared because both functions have to give the same object; with two
    // centres, a post to one would not reach observers of the other.
    EXPECT_EQ(&center, &platform::NotificationCenter::defaultCenter());
    EXPECT_EQ(center.declaredType(QString::fromLatin1(QKCollageViewAddMatterNotification)),
              QMetaType::fromType<QStringList>());
}
