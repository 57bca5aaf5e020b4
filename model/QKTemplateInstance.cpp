/*
 * Holds the collage being edited: a private clone of a template, plus a list of the identifies of
 * the photos in use. Queries and edits by element index are forwarded to the clone, and with no
 * template they do nothing or return an empty result. Changes arriving from the panels as key and
 * value maps or lists are turned into typed values by the helpers at the top and then passed to
 * the template's setters. Saving puts another clone into the catalogue, so the working copy is
 * never shared with it.
 */
#include "model/QKTemplateInstance.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

#include "model/QKResourceMgr.h"
#include "model/TSYBorderLayout.h"
#include "platform/Log.h"

namespace {

const QString kBorderColor = QStringLiteral("QKLayoutBorderColor");
const QString kBorderWidth = QStringLiteral("QKLayoutBorderWidth");
const QString kBorderCorner = QStringLiteral("QKLayoutBorderCorner");
const QString kShadowColor = QStringLiteral("QKLayoutShadowColor");
const QString kShadowBlur = QStringLiteral("QKLayoutShadowBlurRadius");
const QString kShadowOffsetX = QStringLiteral("QKLayoutShadowOffsetX");
const QString kShadowOffsetY = QStringLiteral("QKLayoutShadowOffsetY");

// A slot whose borderID contains this text is clip art; borderIndexByPt and borderIndexs pass over
// it.
const QString kClipArtMark = QStringLiteral("clipArt_");

// A number the panels send as text ("%f"), read the way a string's floatValue
// reads: the leading number, 0 when there is none. Numbers pass as they are.
double floatValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        // Trailing text is ignored: "12.5px" reads as 12.5, ".5" as 0.5 and "px" as 0. Being
        // static, the pattern is compiled once.
        static const QRegularExpression leading(
            QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?))"));
        const QRegularExpressionMatch m = leading.match(v.toString());
        if (!m.hasMatch())
            return 0;
        // The C locale keeps "." as the decimal point whatever the user's settings are.
        return double(QLocale::c().toFloat(m.captured(1)));
    }
    // Numbers are narrowed to float precision too, so a value gives the same result as text or as
    // a number. An invalid variant, such as a missing map entry, gives 0.
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? double(float(d)) : 0;
}

// Toward zero; saturating where the value leaves the integer range.
qint64 truncated(double v)
{
    // NaN and the infinities give 0 instead of saturating.
    if (!std::isfinite(v))
        return 0;
    // The limit lies just under 2^63 (about 9.223e18), because casting a double outside the
    // integer range is undefined. Ordinary values drop their fraction: 2.9 gives 2 and -2.9 gives
    // -2.
    if (v >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

platform::Color colorValue(const QVariant& v)
{
    return v.value<platform::Color>();
}

platform::Size sizeValue(const QVariant& v)
{
    // The exact type is required, so a variant that could merely be converted to a size is not
    // taken here. Anything but the two size types ends as a default size.
    if (v.canConvert<platform::Size>() && v.metaType() == QMetaType::fromType<platform::Size>())
        return v.value<platform::Size>();
    if (v.metaType() == QMetaType::fromType<QSizeF>())
        return platform::fromQSizeF(v.toSizeF());
    return {};
}

} // namespace

// The clone keeps edits away from the caller's template. A null argument leaves the instance
// without a template, which the methods below test for.
QKTemplateInstance::QKTemplateInstance(const std::shared_ptr<QKTemplate>& templ)
    : _template(templ ? templ->clone() : nullptr)
{
}

std::shared_ptr<QKTemplateInstance> QKTemplateInstance::initWithTemplate(const std::shared_ptr<QKTemplate>& templ)
{
    return std::make_shared<QKTemplateInstance>(templ);
}

bool QKTemplateInstance::alterTemplate(const std::shared_ptr<QKTemplate>& templ)
{
    if (!templ)
        return false;
    // Only the template is replaced; the list of photo identifies stays as it was.
    _template = templ->clone();
    return true;
}

bool QKTemplateInstance::templateIsUsing(const QString& identify) const
{
    // Qt compares a null string equal to an empty one, so a null identify has to be ruled out
    // before the comparison.
    if (identify.isNull() || !_template)
        return false;
    return identify == _template->resourceIdentify();
}

bool QKTemplateInstance::isSimpleTemplate() const
{
    return _template && _template->isSimpleTemplate();
}

bool QKTemplateInstance::addMatIDToList(const std::optional<QStringList>& identifies)
{
    if (!identifies)
        return false;
    // The list comes into being with the first call that brings identifies, even an empty set.
    // Duplicates are kept, so a photo added twice has two entries.
    if (!_matterList)
        _matterList = QStringList();
    _matterList->append(*identifies);
    return true;
}

bool QKTemplateInstance::removeMatIDFromList(const QString& identify)
{
    // Finds the first match only, so one call takes away one entry of a photo listed several
    // times.
    const qsizetype at = (identify.isNull() || !_matterList) ? -1 : _matterList->indexOf(identify);
    if (at < 0) {
        platform::logMessage(platform::lcModel(), QStringLiteral("matter remove fail"));
        return false;
    }
    _matterList->removeAt(at);
    return true;
}

qint64 QKTemplateInstance::matterCount() const
{
    return _matterList ? _matterList->size() : 0;
}

QString QKTemplateInstance::getMatterAtIndex(qint64 index) const
{
    if (!_matterList || index < 0 || index >= _matterList->size())
        return QString();
    return _matterList->at(qsizetype(index));
}

bool QKTemplateInstance::matterIdentifyIsExist(const QString& identify) const
{
    return _matterList && !identify.isNull() && _matterList->contains(identify);
}

QKTemplateInstance::Element QKTemplateInstance::borderLayoutAt(qint64 index) const
{
    return _template ? _template->getBorderLayoutAtIndex(index) : nullptr;
}

qint64 QKTemplateInstance::borderCountOfTemplate() const
{
    return _template ? _template->borderCount() : 0;
}

bool QKTemplateInstance::bBorderClassInBorderList(qint64 index) const
{
    return _template && _template->isBorderClass(index);
}

bool QKTemplateInstance::bTextClassInBorderList(qint64 index) const
{
    return _template && _template->isTextClass(index);
}

bool QKTemplateInstance::bCalendarClassInBorderList(qint64 index) const
{
    return _template && _template->isCalendarClass(index);
}

bool QKTemplateInstance::IsEditingAtIndex(qint64 index) const
{
    return _template && _template->isTextClassISEditing(index);
}

qint64 QKTemplateInstance::borderIndexOfDownPt(const platform::Point& point) const
{
    return _template ? _template->indexOfDownPt(point) : -1;
}

qint64 QKTemplateInstance::borderIndexByPt(const platform::Point& point) const
{
    // Index 0 is drawn first, so searching from the end finds the topmost slot under the point,
    // whereas borderIndexOfDownPt gives the lowest index. The class test matters because a text
    // has a null borderID, which would pass the clip-art test.
    for (qint64 i = borderCountOfTemplate() - 1; i >= 0; --i) {
        const Element e = borderLayoutAt(i);
        if (e && platform::rectContainsPoint(e->resourcePos(), point) && bBorderClassInBorderList(i) &&
            !e->borderID().contains(kClipArtMark))
            return i;
    }
    return -1;
}

QList<qint64> QKTemplateInstance::borderIndexs() const
{
    QList<qint64> out;
    for (qint64 i = 0; i < borderCountOfTemplate(); ++i)
        if (bBorderClassInBorderList(i) && !borderLayoutAt(i)->borderID().contains(kClipArtMark))
            out.append(i);
    return out;
}

void QKTemplateInstance::borderLayerChange_withSecend(qint64 from, qint64 to)
{
    const qint64 count = borderCountOfTemplate();
    if (from < 0 || from >= count || to < 0 || to >= count)
        return;
    // This pointer keeps the element alive once the list has let go of it.
    Element taken = borderLayoutAt(from);
    // A slot moves as a copy of itself, a text or calendar as the same object.
    if (bBorderClassInBorderList(from))
        taken = taken->cloneElement();
    // Checked before the deletion, so a clone that comes back null costs no element.
    if (!taken)
        return;
    _template->deleteBorderAtIndex(from);
    // `to` is applied to the list after the removal: with A, B, C, D, from 0 and to 2, the index 2
    // refers to B, C, D.
    _template->insertBorderAtIndex_withObject(to, taken);
}

void QKTemplateInstance::removeBorderFromTemplate(qint64 index)
{
    if (_template)
        _template->deleteBorderAtIndex(index);
}

void QKTemplateInstance::removeMatterFromBorderAt(qint64 index)
{
    auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(borderLayoutAt(index));
    if (!slot)
        return;
    // The photo's identify is read before the slot is emptied, since it is needed to drop one
    // entry from the list. An empty slot passes a null string, which only logs the failed removal.
    const auto photo = slot->resourceLayout();
    removeMatIDFromList(photo ? photo->resourceID() : QString());
    slot->removeMatterFromBorder();
}

void QKTemplateInstance::modifyResources_statusIsChanged(const QList<qint64>& indexes, bool changed)
{
    for (qint64 index : indexes) {
        // An index outside the list or one of a text or calendar gives a null cast and is skipped.
        auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(borderLayoutAt(index));
        if (!slot)
            continue;
        if (auto photo = slot->resourceLayout())
            photo->setBImageStatusChanged(changed);
    }
}

void QKTemplateInstance::singleBorderInfoChanged_withIndex(const QVariantMap& info, qint64 index)
{
    if (!_template || info.isEmpty())
        return;
    // One change per call: a QVariantMap is sorted by key, so of a map with colour and width only
    // the colour is applied. An unknown key changes nothing.
    const QString key = info.firstKey();
    const QVariant value = info.first();
    if (key == kBorderColor)
        _template->setBordersColor_withBorderIndex(colorValue(value), index);
    else if (key == kBorderWidth)
        _template->setBordersWidth_withBorderIndex(truncated(floatValue(value)), index);
    else if (key == kBorderCorner)
        _template->setBordersCorners_withBorderIndex(floatValue(value), index);
}

void QKTemplateInstance::allBorderInfoChanged(const QVariantMap& info)
{
    if (!_template)
        return;
    // All three values are applied together, so an entry missing from the map is not left alone: a
    // missing width or corner becomes 0 and a missing colour a default one.
    _template->applyBorderInfoToAll_withBorderWidth_withCorners(
        colorValue(info.value(kBorderColor)), truncated(floatValue(info.value(kBorderWidth))),
        floatValue(info.value(kBorderCorner)));
}

void QKTemplateInstance::borderShadowInfoChanged_withBdIndex(const QVariantMap& info, qint64 index)
{
    if (!_template || info.isEmpty())
        return;
    const QString key = info.firstKey();
    const QVariant value = info.first();
    // Either offset key carries the whole offset as one size value, so both lead to the same
    // setter.
    if (key == kShadowColor)
        _template->setBordersShadowColor_withBorderIndex(colorValue(value), index);
    else if (key == kShadowBlur)
        _template->setBordersShadowBlurRadius_withBorderIndex(truncated(floatValue(value)), index);
    else if (key == kShadowOffsetX || key == kShadowOffsetY)
        _template->setBordersShadowOffset_withBorderIndex(sizeValue(value), index);
}

void QKTemplateInstance::allBorderShadowInfoChanged(const QVariantMap& info)
{
    if (!_template)
        return;
    // The offset is the size stored under the X key. The blur goes on untruncated because the
    // template truncates it itself.
    _template->applyShadowToAllBorder_withOffset_withBlur(colorValue(info.value(kShadowColor)),
                                                          sizeValue(info.value(kShadowOffsetX)),
                                                          floatValue(info.value(kShadowBlur)));
}

void QKTemplateInstance::changingTemplateBackground(const QVariantList& change)
{
    if (!_template || change.isEmpty())
        return;
    // The first entry selects the change: 0 sets a picture with the expand type in the third
    // entry, 1 sets a picture as a pattern, 2 removes the picture. It may come as text, so "1"
    // works like 1.
    const qint64 kind = truncated(floatValue(change.at(0)));
    switch (kind) {
    case 2:
        // A null string means no background; the expand type is left as it was.
        _template->setBackgroundID(QString());
        break;
    case 1:
        // An array without the identify is malformed: nothing changes.
        if (change.size() < 2)
            return;
        _template->setBackgroundID(change.at(1).toString());
        _template->setExpandType(QKTemplate::kExpandPattern);
        break;
    case 0:
        if (change.size() < 3)
            return;
        _template->setBackgroundID(change.at(1).toString());
        _template->setExpandType(std::int32_t(truncated(floatValue(change.at(2)))));
        break;
    default:
        return;
    }
    // Reached only when a change was applied; a list that is too short or of another kind has
    // returned before.
    _template->setCanvasTransparent(0);
}

bool QKTemplateInstance::saveTemplateAt(qint64 index)
{
    if (!_template)
        return false;
    // The photos are taken out of the working copy's slots before it is cloned, so the catalogue's
    // copy carries none. Texts and calendars fail the cast and are left alone.
    for (const Element& element : _template->getBoderLayout())
        if (auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(element))
            slot->setResourceLayuot(nullptr);
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    // The catalogue keeps a copy: were it the working copy itself, every edit
    // after this save would be in the catalogue at once, written by the next
    // save of any template, and kept even when the user discards it.
    const std::shared_ptr<QKTemplate> copy = _template->clone();
    // The template's name and category are the library's: the template panel
    // renames them in the catalogue while the collage is open, and the save
    // must not put back the ones the collage was opened with.
    if (const auto stored = std::dynamic_pointer_cast<QKTemplate>(mgr->getTemplateByIndex(index))) {
        // Set on the copy alone; the working copy keeps the name and category it was opened with.
        // If the index yields no stored template, the copy keeps its own.
        copy->setResourceName(stored->resourceName());
        copy->setTemplateCategory(stored->templateCategory());
    }
    // The copy goes in before the update is asked for, and the update's result is what the caller
    // gets.
    mgr->replaceTemplateAtIndex_withTemplate(index, copy);
    return mgr->updateDataInfo(kQKResourceTypeTemplate);
}
