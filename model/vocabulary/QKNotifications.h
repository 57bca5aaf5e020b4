#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

#include "platform/KeyedArchive.h"
#include "platform/Geometry.h"

namespace platform {
class NotificationCenter;
}

class QKLayout;

// Notifications between the panels, the canvas and the controller. Each name
// carries one payload type (in brackets); "none" names carry no payload.
// Posting runs the observers on the poster's thread before the post returns,
// always the main thread: a worker hands its post to the main thread first,
// because observers touch widgets. A post "without payload" is the nil object
// where a name allows one; an observer that must tell it from an empty value
// registers for the whole platform::Notification.
//
// Pointers travel as QObject* (cast the panel to QObject* before posting), so
// that an observer's type matches the declared one.

// [QString] identify of the chosen template. The controller registers first so
// that it has the new document before the panels' observers run.
inline constexpr char QKTemplateDidChangeSelectedNotification[] = "QKTemplateDidChangeSelectedNotification";
// [QObject*] the template panel: save the open collage into its template.
inline constexpr char QKTemplateSaveNotification[] = "QKTemplateSaveNotification";
// [QObject*] the template panel: templates were removed or added.
inline constexpr char QKTemplateCataDidChangedNotification[] = "QKTemplateCataDidChangedNotification";
// [none] the New button of the new-template window.
inline constexpr char QKNewTemplateNotification[] = "QK_New_template";
// [QString] the template name entered in the authoring panel.
inline constexpr char QKInternalObtainTemplateNameComplatedNotification[] =
    "QKInternalObtainTemplateNameComplatedNotification";
// [double] zoom value of the template browser, and of the photo browser.
inline constexpr char QKTemplateIKViewZoomValueUpdateNotification[] = "QKTemplateIKViewZoomValueUpdateNotification";
inline constexpr char QKMatterIKViewZoomValueUpdateNotification[] = "QKMatterIKViewZoomValueUpdateNotification";
// [none] the Open command: the photo panel opens its import panel.
inline constexpr char QKMainMenuAddMatterNotification[] = "QKMainMenuAddMatterNotification";
// [QStringList] file paths; the photo panel appends them to the photo list, in
// order, before the post returns, so the poster finds them at the end.
inline constexpr char QKCollageViewAddMatterNotification[] = "QKCollageViewAddMatterNotification";
// [QVariantList] {"0", picture identify, int expand type} for a background
// picture, {"1", pattern identify} for a pattern, {"2"} for none. The poster
// may reuse its list after the post: an observer copies what it keeps.
inline constexpr char QKBackgroundChangedNotificaton[] = "QKBackgroundNotification";
// [int] background expand type.
inline constexpr char QKBackgroundExpandTypeChangedNotification[] = "QKBackgroundExpandTypeChangedNotification";
// [QVariantMap] QKCanvasNewSizeKey (platform::Size, pixels), QKCanvasNewColorKey
// (platform::Color, may be absent, not read), QKCanvasNewMethodKey (QString,
// one of the three fill-method titles below; any other title changes nothing).
inline constexpr char QKCanvasSizeChangedNotification[] = "QKCanvasSizeNotification";
// [QString] "0" landscape, "1" portrait.
inline constexpr char QKCanvasAspectChangedNotification[] = "QKCanvasAspectNotification";
// [platform::Color] the new canvas fill colour, posted only when it changed.
inline constexpr char QKCanvasColorChangedNotification[] = "QKCanvasColorChangedNotification";
// [QVariantMap or none] exactly one of QKLayoutShadowColor (platform::Color),
// QKLayoutShadowOffsetX / QKLayoutShadowOffsetY (platform::Size holding the
// whole offset), QKLayoutShadowBlurRadius (QString "%f"); none when the
// sending control is not one of the shadow sliders.
inline constexpr char QKLayoutShadowInfoChangeNOtification[] = "QKLayoutShadowInfoChangeNotification";
// [QVariantMap] all four shadow keys, typed as above.
inline constexpr char QKLayoutShadowApplyToAllNotification[] = "QKLayoutShadowApplyToAllNotification";
// [QVariantMap or none] exactly one of QKLayoutBorderColor (platform::Color),
// QKLayoutBorderWidth / QKLayoutBorderCorner (QString "%f"); none when the
// sending control is neither slider.
inline constexpr char QKLayoutBorderInfoChangeNotification[] = "QKLayoutBorderInfoChangeNotification";
// [QVariantMap] the three border keys, typed as above.
inline constexpr char QKLayoutBorderApplyToAllNotification[] = "QKLayoutBorderApplyToAllNotification";
// [std::shared_ptr<QKLayout>] a layout already fitted to the open canvas size.
inline constexpr char QKLayoutDidChangeSelectedNotification[] = "QKLayoutDidChangeSelectedNotification";
// [QString] frame identify.
inline constexpr char QKFrameChangeNotification[] = "QKFrameChangeNotification";
// [none] add a plain bordered slot.
inline constexpr char QKLayoutAddFrameBorderNotification[] = "QKLayoutAddFrameBorderNotification";
// [QVariantMap or none] after every mouse down on the canvas; none when
// neither a slot, a calendar nor a text is selected. A slot gives
// QKLayoutBorderWidth (qint64), QKLayoutBorderCorner (double),
// QKLayoutBorderColor (platform::Color) and the shadow keys; calendars and
// texts give the shadow keys: QKLayoutShadowBlurRadius (qint64),
// QKLayoutShadowOffsetX / QKLayoutShadowOffsetY (double, width and height of
// the offset), QKLayoutShadowColor (platform::Color).
inline constexpr char QKSelectBorderChangedNotification[] = "QKSelectBorderChangedNotification";
// [bool] the new selection is a calendar; always follows the one above.
inline constexpr char QKCalendarSelectChangedNotification[] = "QKCalendarSelectChangedNotification";
// [none] mouse up with several elements selected.
inline constexpr char QKLayoutMulSelectedNotification[] = "LayoutMulSelectedNotification";
// [none] the calendar panel's add command.
inline constexpr char QKAddCalendarNotification[] = "QKAddCalendarNotification";
// [int] edit toolbar action code.
inline constexpr char QKEditToolBarActionChangedNotification[] = "QKEditToolBarActionChangedNotification";
// [platform::Color] the colour chosen for the text.
inline constexpr char QKTextFontColorChangeNotification[] = "QKTextFontColorChange";
// [QObject*] the sender of the font or attribute change.
inline constexpr char QKTextFontArrtChangeNotification[] = "QKTextFontArrtiChange";
// [int] the zoom button's tag 0 to 3, 4 for any other.
inline constexpr char QKScalingDidChangedNotification[] = "QKScalingDidChangedNotification";
// [none] Cancel of the download progress sheet.
inline constexpr char QKDeviceDownloadCancel[] = "QK_DEVICE_DOWNLOAD_CANCEL";
// [none] the progress indicator redrew itself.
inline constexpr char QKProgressDidDraw[] = "QKProgressDidDraw";
// [none] a photo's picture decoded in the background for the canvas has come:
// a placed photo answers QKResourceLayout::pictureArrived() until its next
// drawing takes it.
inline constexpr char QKPhotoPictureDidArriveNotification[] = "QKPhotoPictureDidArriveNotification";

// Keys of the border and shadow dictionaries; each value is its own name.
inline constexpr char QKLayoutBorderColor[] = "QKLayoutBorderColor";
inline constexpr char QKLayoutBorderWidth[] = "QKLayoutBorderWidth";
inline constexpr char QKLayoutBorderCorner[] = "QKLayoutBorderCorner";
inline constexpr char QKLayoutShadowColor[] = "QKLayoutShadowColor";
inline constexpr char QKLayoutShadowBlurRadius[] = "QKLayoutShadowBlurRadius";
inline constexpr char QKLayoutShadowOffsetX[] = "QKLayoutShadowOffsetX";
inline constexpr char QKLayoutShadowOffsetY[] = "QKLayoutShadowOffsetY";

// Keys of the canvas-size dictionary, and the fill-method titles (change modes
// 1, 2 and 3 in this order).
inline constexpr char QKCanvasNewSizeKey[] = "qk_newSize";
inline constexpr char QKCanvasNewColorKey[] = "qk_newColor";
inline constexpr char QKCanvasNewMethodKey[] = "qk_newMethod";
inline constexpr char QKCanvasMethodStretchToFill[] = "Stretch to Fill Canvas";
inline constexpr char QKCanvasMethodCutToFill[] = "Cut to Fill Canvas";
inline constexpr char QKCanvasMethodFitToCanvas[] = "Fit to Canvas";

// Declares every name above with its payload type on the centre. Idempotent;
// false when some name was already fixed to another type there.
bool QKDeclareNotifications(platform::NotificationCenter& center);

// The default centre, with every name declared (once, on first use). Posters
// and observers of these names reach the centre through this.
platform::NotificationCenter& QKNotificationCenter();
