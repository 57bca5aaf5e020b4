/*
 * Fixes the payload type of each notification name on a centre and hands out the default centre
 * with that already done. One flat list of declarations threads a success flag through two small
 * helpers, one for typed names and one for names without payload. The accessor runs the list once
 * per process, before it first returns the default centre; any other centre needs its own call.
 */
#include "model/vocabulary/QKNotifications.h"

#include "platform/NotificationCenter.h"

#include <mutex>

namespace {

// The declaration stands left of the &&, so it runs even when ok is already false. With the
// operands swapped, the first clash would skip all later names. Once false, the result stays
// false.
template <typename T>
bool declare(platform::NotificationCenter& center, const char* name, bool ok)
{
    return center.declareNotification<T>(QString::fromLatin1(name)) && ok;
}

// Keeps the same operand order, for the same reason.
bool declareNone(platform::NotificationCenter& center, const char* name, bool ok)
{
    return center.declareNotification(QString::fromLatin1(name)) && ok;
}

} // namespace

bool QKDeclareNotifications(platform::NotificationCenter& center)
{
    // Every name is declared even after a failure, so that one clash does not
    // leave the others untyped.
    bool ok = true;
    ok = declare<QString>(center, QKTemplateDidChangeSelectedNotification, ok);
    ok = declare<QObject*>(center, QKTemplateSaveNotification, ok);
    ok = declare<QObject*>(center, QKTemplateCataDidChangedNotification, ok);
    ok = declareNone(center, QKNewTemplateNotification, ok);
    ok = declare<QString>(center, QKInternalObtainTemplateNameComplatedNotification, ok);
    ok = declare<double>(center, QKTemplateIKViewZoomValueUpdateNotification, ok);
    ok = declare<double>(center, QKMatterIKViewZoomValueUpdateNotification, ok);
    ok = declareNone(center, QKMainMenuAddMatterNotification, ok);
    ok = declare<QStringList>(center, QKCollageViewAddMatterNotification, ok);
    ok = declare<QVariantList>(center, QKBackgroundChangedNotificaton, ok);
    ok = declare<int>(center, QKBackgroundExpandTypeChangedNotification, ok);
    ok = declare<QVariantMap>(center, QKCanvasSizeChangedNotification, ok);
    ok = declare<QString>(center, QKCanvasAspectChangedNotification, ok);
    ok = declare<platform::Color>(center, QKCanvasColorChangedNotification, ok);
    ok = declare<QVariantMap>(center, QKLayoutShadowInfoChangeNOtification, ok);
    ok = declare<QVariantMap>(center, QKLayoutShadowApplyToAllNotification, ok);
    ok = declare<QVariantMap>(center, QKLayoutBorderInfoChangeNotification, ok);
    ok = declare<QVariantMap>(center, QKLayoutBorderApplyToAllNotification, ok);
    // A shared pointer can be named with QKLayout only forward-declared, so this list does not
    // depend on the layout's header.
    ok = declare<std::shared_ptr<QKLayout>>(center, QKLayoutDidChangeSelectedNotification, ok);
    ok = declare<QString>(center, QKFrameChangeNotification, ok);
    ok = declareNone(center, QKLayoutAddFrameBorderNotification, ok);
    ok = declare<QVariantMap>(center, QKSelectBorderChangedNotification, ok);
    ok = declare<bool>(center, QKCalendarSelectChangedNotification, ok);
    ok = declareNone(center, QKLayoutMulSelectedNotification, ok);
    ok = declareNone(center, QKAddCalendarNotification, ok);
    ok = declare<int>(center, QKEditToolBarActionChangedNotification, ok);
    ok = declare<platform::Color>(center, QKTextFontColorChangeNotification, ok);
    ok = declare<QObject*>(center, QKTextFontArrtChangeNotification, ok);
    ok = declare<int>(center, QKScalingDidChangedNotification, ok);
    ok = declareNone(center, QKDeviceDownloadCancel, ok);
    ok = declareNone(center, QKProgressDidDraw, ok);
    ok = declareNone(center, QKPhotoPictureDidArriveNotification, ok);
    return ok;
}

platform::NotificationCenter& QKNotificationCenter()
{
    static std::once_flag once;
    auto& center = platform::NotificationCenter::defaultCenter();
    // Callers that arrive during the first run wait here until the list is done, so none gets the
    // centre half declared. Nothing called from the list may come back through this function,
    // since re-entering the same once_flag would hang.
    std::call_once(once, [&center] { QKDeclareNotifications(center); });
    return center;
}
