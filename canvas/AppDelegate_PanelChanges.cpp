/*
 * Turns the notifications posted by the panels into changes on the open collage.
 * registerPanelNotifications subscribes one lambda per notification, and each lambda checks the
 * payload's type, and where needed its keys and values, before a handler runs. A typical handler
 * changes the template, one element or the whole instance, then refreshes textures, redraws and
 * marks the work as edited. Handlers that restyle selected elements or the background refresh
 * through changeTextureAt, while changes that reach the whole collage go through openglDatasource.
 * They share _collageInstance, which may be null, and the selection held in _selBorderIndex and
 * _mulBorderIndexs.
 */
#include "canvas/AppDelegate.h"

#include <QMetaType>

#include <cmath>

#include "canvas/QKFontAttributesSender.h"
#include "model/QKLayout.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/QKText.h"
#include "model/vocabulary/QKNotifications.h"

namespace {

// Accepts only the listed types, so a bool or an unsigned value is refused even though QVariant
// could convert it to a number.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    case QMetaType::QString: {
        // The sliders send their value as "%f" text.
        bool ok = false;
        // The whole text has to parse: " 12.500000 " passes once trimmed, while "12px" or empty
        // text leaves ok false.
        value.toString().trimmed().toDouble(&ok);
        return ok;
    }
    default:
        return false;
    }
}

// Whether `value` has the type the panels send under `key`.
bool isStyleValue(const QString& key, const QVariant& value)
{
    // Colors and offsets must match the metatype exactly. A value that could merely be converted,
    // such as a color name in a string, is refused.
    if (key == QLatin1String(QKLayoutBorderColor) || key == QLatin1String(QKLayoutShadowColor))
        return value.metaType() == QMetaType::fromType<platform::Color>();
    if (key == QLatin1String(QKLayoutShadowOffsetX) || key == QLatin1String(QKLayoutShadowOffsetY))
        return value.metaType() == QMetaType::fromType<platform::Size>();
    if (key == QLatin1String(QKLayoutBorderWidth) || key == QLatin1String(QKLayoutBorderCorner) ||
        key == QLatin1String(QKLayoutShadowBlurRadius))
        return isNumber(value);
    // A key outside the groups above has no known type, so its value is refused whatever it holds.
    return false;
}

// One setting: exactly one of `keys`, of its type.
bool isOneSetting(const platform::Notification& n, std::initializer_list<const char*> keys)
{
    const QVariantMap* info = n.object<QVariantMap>();
    // With the size fixed at one, firstKey() and first() below are the only entry, and calling
    // them on an empty map is ruled out.
    if (!info || info->size() != 1)
        return false;
    for (const char* key : keys)
        if (info->firstKey() == QLatin1String(key))
            return isStyleValue(info->firstKey(), info->first());
    return false;
}

// Every one of `keys`, each of its type.
bool isFullSettings(const platform::Notification& n, std::initializer_list<const char*> keys)
{
    const QVariantMap* info = n.object<QVariantMap>();
    if (!info)
        return false;
    for (const char* key : keys) {
        const auto it = info->constFind(QLatin1String(key));
        if (it == info->constEnd() || !isStyleValue(QLatin1String(key), it.value()))
            return false;
    }
    // Entries beyond `keys` are not looked at, so a map with extra settings still passes and
    // reaches the handler with them.
    return true;
}

// Checks the list's shape by its leading number: 2 needs nothing more, 1 needs a string after it,
// and 0 needs a string and then a number. So {1, "a"} passes and {0, "a"} does not.
bool isBackgroundChange(const QVariantList& change)
{
    if (change.isEmpty() || !isNumber(change.at(0)))
        return false;
    // Comparing as double lets 2, 2.0 and the text "2.000000" all select the same case, while 1.5
    // matches none and ends in the final return.
    const double kind = change.at(0).toDouble();
    if (kind == 2)
        return true;
    if (kind == 1)
        return change.size() >= 2 && change.at(1).typeId() == QMetaType::QString;
    if (kind == 0)
        return change.size() >= 3 && change.at(1).typeId() == QMetaType::QString && isNumber(change.at(2));
    return false;
}

} // namespace

// Subscribes the panel handlers. The lambdas hold a plain `this`, so none of them may run after
// the delegate is destroyed.
void AppDelegate::registerPanelNotifications()
{
    platform::NotificationCenter& center = QKNotificationCenter();
    const auto observe = [&](const char* name, std::function<void(const platform::Notification&)> fn) {
        // The value returned for each subscription is kept in _canvasObservers, which is the only
        // record of it made here.
        _canvasObservers.append(center.addNotificationObserver(QString::fromLatin1(name), std::move(fn)));
    };

    observe(QKEditToolBarActionChangedNotification, [this](const platform::Notification& n) {
        if (const int* code = n.object<int>())
            editToolBarActionChanged(*code);
    });
    observe(QKCanvasSizeChangedNotification, [this](const platform::Notification& n) {
        const QVariantMap* info = n.object<QVariantMap>();
        if (!info)
            return;
        const QVariant size = info->value(QLatin1String(QKCanvasNewSizeKey));
        const QVariant method = info->value(QLatin1String(QKCanvasNewMethodKey));
        // A missing key yields an invalid QVariant, which matches neither type, so this test also
        // covers absent entries.
        if (size.metaType() != QMetaType::fromType<platform::Size>() || method.typeId() != QMetaType::QString)
            return;
        const platform::Size s = size.value<platform::Size>();
        // A canvas must have an area: the view transform divides by it.
        if (!(std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0))
            return;
        canvasSizeChanged(s, method.toString());
    });
    observe(QKCanvasColorChangedNotification, [this](const platform::Notification& n) {
        if (const platform::Color* color = n.object<platform::Color>())
            canvaColorChanged(*color);
    });
    observe(QKCanvasAspectChangedNotification, [this](const platform::Notification& n) {
        if (const QString* aspect = n.object<QString>())
            canvasAspectChanged(*aspect);
    });
    observe(QKLayoutDidChangeSelectedNotification, [this](const platform::Notification& n) {
        // Two nulls are possible here: no payload of this type, or a payload whose shared pointer
        // is empty.
        if (const auto* layout = n.object<std::shared_ptr<QKLayout>>(); layout && *layout)
            layoutChanged(*layout);
    });
    observe(QKLayoutBorderInfoChangeNotification, [this](const platform::Notification& n) {
        // The check returns true only after finding a map in the payload, so the dereference on
        // the next line cannot meet a null pointer. The other map handlers below rely on the same
        // rule.
        if (isOneSetting(n, {QKLayoutBorderColor, QKLayoutBorderWidth, QKLayoutBorderCorner}))
            borderInfoChange(*n.object<QVariantMap>());
    });
    observe(QKLayoutBorderApplyToAllNotification, [this](const platform::Notification& n) {
        // Applying to all elements needs the complete border set, whereas the single-setting
        // notification above carries just the one value that changed.
        if (isFullSettings(n, {QKLayoutBorderColor, QKLayoutBorderWidth, QKLayoutBorderCorner}))
            allBorderInfoChanged(*n.object<QVariantMap>());
    });
    observe(QKLayoutShadowInfoChangeNOtification, [this](const platform::Notification& n) {
        if (isOneSetting(n, {QKLayoutShadowColor, QKLayoutShadowOffsetX, QKLayoutShadowOffsetY,
                             QKLayoutShadowBlurRadius}))
            borderShadowChanged(*n.object<QVariantMap>());
    });
    observe(QKLayoutShadowApplyToAllNotification, [this](const platform::Notification& n) {
        if (isFullSettings(n, {QKLayoutShadowColor, QKLayoutShadowOffsetX, QKLayoutShadowOffsetY,
                               QKLayoutShadowBlurRadius}))
            shadowApplyToAll(*n.object<QVariantMap>());
    });
    observe(QKTextFontColorChangeNotification, [this](const platform::Notification& n) {
        if (const platform::Color* color = n.object<platform::Color>())
            textColorChange(*color);
    });
    observe(QKTextFontArrtChangeNotification, [this](const platform::Notification& n) {
        QObject* const* sender = n.object<QObject*>();
        // The payload is a pointer to a QObject pointer. The cast gives null for a null object as
        // well as for one of another class, so both are dropped.
        if (sender && dynamic_cast<QKText::FontManager*>(*sender))
            textFontChange(*sender);
    });
    observe(QKBackgroundChangedNotificaton, [this](const platform::Notification& n) {
        if (const QVariantList* change = n.object<QVariantList>(); change && isBackgroundChange(*change))
            backgroundChange(*change);
    });
    observe(QKBackgroundExpandTypeChangedNotification, [this](const platform::Notification& n) {
        if (const int* type = n.object<int>())
            backgroundExpandTypeChanged(*type);
    });
}

// Stores the new size and how the content adapts to it on the template. A method matching none of
// the three names leaves the template as it was, yet the view is still refitted, redrawn and
// marked edited.
void AppDelegate::canvasSizeChanged(const platform::Size& size, const QString& method)
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    if (templ) {
        if (method == QLatin1String(QKCanvasMethodStretchToFill)) {
            templ->setChangeCanvasSize(size);
            templ->setCanvasChangeOpt(QKTemplate::kChangeStretch);
        } else if (method == QLatin1String(QKCanvasMethodCutToFill)) {
            templ->setChangeCanvasSize(size);
            templ->setCanvasChangeOpt(QKTemplate::kChangeCutToFill);
        } else if (method == QLatin1String(QKCanvasMethodFitToCanvas)) {
            templ->setCanvasChangeOpt(QKTemplate::kChangeFit);
            templ->setChangeCanvasSize(size);
        }
    }
    fitCollageToView();
    openglDatasource();
    // The selection stays, and its outlines with it, where the new canvas
    // puts its elements.
    updateDrawTemplateImage();
    setBEdit(true);
}

// The fill color belongs to the template and not to an element, so a redraw is enough and no
// texture is refreshed here.
void AppDelegate::canvaColorChanged(const platform::Color& color)
{
    if (const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr)
        templ->setFillColor(color);
    updateDrawTemplateImage();
    if (_collageInstance)
        _bTemplateIsEdited = true;
}

void AppDelegate::canvasAspectChanged(const QString& aspect)
{
    // toInt() gives 0 for text that is not a whole number, so such an aspect sets canvas layout 0.
    if (const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr)
        templ->setCanvasLayout(aspect.trimmed().toInt());
    restoreData();
    fitCollageToView();
    openglDatasource();
    updateDrawTemplateImage();
    setBEdit(true);
}

// Moves the existing elements into the rectangles and angles of the chosen layout, pairing them by
// index. The elements themselves stay, and so does whatever they hold.
void AppDelegate::layoutChanged(const std::shared_ptr<QKLayout>& layout)
{
    if (!layout || !_collageInstance)
        return;
    const qint64 rects = layout->rectArr() ? layout->rectArr()->size() : 0;
    // The smaller count bounds the loop so neither side is read past its end. With 5 borders and 3
    // rectangles, borders 0 to 2 move and the last two keep their places.
    const qint64 count = std::min(_collageInstance->borderCountOfTemplate(), rects);
    for (qint64 i = 0; i < count; ++i) {
        const QKTemplateInstance::Element element = _collageInstance->borderLayoutAt(i);
        if (!element)
            continue;
        element->setResourcePos(platform::fromQRectF(layout->getBorderRectByIndex(i)));
        element->setResourceRotateDegree(layout->getBorderAngleByIndex(i));
    }
    openglDatasource();
    updateDrawTemplateImage();
    _bTemplateIsEdited = true;
}

// Applies one border setting to the selection, refreshing the texture of each element it touches.
void AppDelegate::borderInfoChange(const QVariantMap& info)
{
    if (!_collageInstance)
        return;
    // The multiple selection wins when it has entries; otherwise the list holds just
    // _selBorderIndex, so one loop serves both cases.
    const QList<qint64> indexes = _mulBorderIndexs.isEmpty() ? QList<qint64>{_selBorderIndex} : _mulBorderIndexs;
    for (qint64 index : indexes) {
        _collageInstance->singleBorderInfoChanged_withIndex(info, index);
        changeTextureAt(index);
    }
    updateDrawTemplateImage();
    setBEdit(true);
}

void AppDelegate::allBorderInfoChanged(const QVariantMap& info)
{
    if (!_collageInstance)
        return;
    _collageInstance->allBorderInfoChanged(info);
    // Every border may have changed, so the textures are reloaded as a whole instead of index by
    // index.
    openglDatasource();
    updateDrawTemplateImage();
    setBEdit(true);
}

// Applies one shadow setting to _selBorderIndex. With a multiple selection nothing is set, though
// the redraw and the edited mark still follow.
void AppDelegate::borderShadowChanged(const QVariantMap& info)
{
    if (!_collageInstance)
        return;
    // A shadow is set on one element at a time; a multiple selection keeps its shadows.
    if (_mulBorderIndexs.isEmpty()) {
        _collageInstance->borderShadowInfoChanged_withBdIndex(info, _selBorderIndex);
        changeTextureAt(_selBorderIndex);
    }
    updateDrawTemplateImage();
    setBEdit(true);
}

void AppDelegate::shadowApplyToAll(const QVariantMap& info)
{
    if (!_collageInstance)
        return;
    _collageInstance->allBorderShadowInfoChanged(info);
    openglDatasource();
    updateDrawTemplateImage();
    setBEdit(true);
}

// Recolors the selected element when it is a text. For an element of another class the cast gives
// null and the color is dropped, while the refresh below still runs.
void AppDelegate::textColorChange(const platform::Color& color)
{
    if (!_collageInstance)
        return;
    if (const auto text = std::dynamic_pointer_cast<QKText>(_collageInstance->borderLayoutAt(_selBorderIndex)))
        text->changeTextColor(color);
    changeTextureAt(_selBorderIndex);
    updateDrawTemplateImage();
    setBEdit(true);
}

// Passes the sender's font settings to the selected text. The sender is read during the call and
// not stored here.
void AppDelegate::textFontChange(QObject* sender)
{
    if (!_collageInstance)
        return;
    if (const auto text = std::dynamic_pointer_cast<QKText>(_collageInstance->borderLayoutAt(_selBorderIndex))) {
        // The order matters for a sender that is of both classes: it is handled as an attributes
        // sender, and the font manager branch is not reached.
        if (const auto* attributes = dynamic_cast<const QKFontAttributesSender*>(sender))
            text->changeAttributes(*attributes);
        else if (const auto* manager = dynamic_cast<const QKText::FontManager*>(sender))
            text->changeTextFont(*manager);
    }
    changeTextureAt(_selBorderIndex);
    updateDrawTemplateImage();
    setBEdit(true);
}

// Expects a list of the shape isBackgroundChange accepts, with the kind first and, for kinds 0 and
// 1, the picture's identifier second.
void AppDelegate::backgroundChange(const QVariantList& change)
{
    if (!_collageInstance)
        return;
    // A listed picture or pattern whose file went away would leave no
    // background at all, with no word why.
    const double kind = change.value(0).toDouble();
    if ((kind == 0 || kind == 1) && change.size() > 1) {
        const QString identify = change[1].toString();
        const std::int32_t type = kind == 0 ? kQKResourceTypeBackground : kQKResourceTypePattern;
        const QSize picture = QKResourceFlyWeight::resourceFlyWeight()->pictureSize(identify, type);
        // Both conditions are needed to refuse: the picture has no usable size and the resource
        // manager lists the identifier. An unlisted identifier without a picture goes on to the
        // instance.
        if ((!picture.isValid() || picture.isEmpty()) && QKResourceMgr::shareResourceMgr()->listsIdentify(type, identify)) {
            reportUnreadablePicture(kind == 0 ? QStringLiteral("The background %1 could not be used.")
                                              : QStringLiteral("The pattern %1 could not be used."),
                                    {QStringLiteral("\"%1\"").arg(identify)});
            // Leaving before anything is changed keeps the present background and does not mark
            // the work as edited.
            return;
        }
    }
    _collageInstance->changingTemplateBackground(change);
    // Background changes pass -1 where the element handlers pass a border index.
    changeTextureAt(-1);
    updateDrawTemplateImage();
    setBEdit(true);
}

// Changes how the background picture is spread over the canvas.
void AppDelegate::backgroundExpandTypeChanged(int expandType)
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    if (!templ)
        return;
    templ->setExpandType(expandType);
    // Turns off the fill color and resets the background rectangle to zero along with the new
    // type, so neither is carried over from the previous setting. The texture refresh comes after
    // all three.
    templ->setNeedsFillColor(false);
    templ->setBackGroundRect(platform::rectZero());
    changeTextureAt(-1);
    updateDrawTemplateImage();
    setBEdit(true);
}
