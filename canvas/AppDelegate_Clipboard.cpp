/*
 * Copies, cuts and pastes canvas elements through the general pasteboard. Copying sorts the
 * selected elements by kind into up to three archives and records the size of the canvas their
 * rectangles refer to. Pasting decodes the archives, uses that size to compute one transform that
 * fits the group into the current canvas, and checks the total drawing area. Only then does it
 * touch the template, adding the elements one by one, giving each a scene and making the result
 * the selection.
 */
#include "canvas/AppDelegate.h"

#include "canvas/QKCanvasAppSideInterface.h"

#include "model/QKCalendar/QKCalendar.h"
#include "model/QKModelClasses.h"
#include "model/QKResourceLayout.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "model/vocabulary/QKPasteboard.h"
#include "model/vocabulary/QKPasteboardTypes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Also turns away NaN and infinity, since the pasteboard can hold a size that was not written here
// and pasteFitTransform computes with it.
bool isUsableCanvasSize(const platform::Size& size)
{
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
}

// Expects elements already sorted by class, as writeScenesToPasboard does; one of another class
// would go into the archive as a null pointer.
template <class T>
platform::ArchiveValue archiveArray(const std::vector<std::shared_ptr<QKTemplateElement>>& elements)
{
    platform::ArchiveArray items;
    for (const auto& element : elements)
        items.append(platform::ArchiveValue(std::dynamic_pointer_cast<T>(element)));
    return platform::ArchiveValue::array(items, true);
}

} // namespace

QStringList AppDelegate::copyPasteSupportType()
{
    QStringList types;
    for (const char* type : QKCopyPasteSupportTypes)
        types.append(QString::fromLatin1(type));
    return types;
}

bool AppDelegate::openGLViewCanCopy(QKCanvasViewInterface*)
{
    return !_mulBorderIndexs.isEmpty() || _selBorderIndex >= 0;
}

bool AppDelegate::openGLViewCanCut(QKCanvasViewInterface*)
{
    return !_mulBorderIndexs.isEmpty() || _selBorderIndex >= 0;
}

bool AppDelegate::openGLViewCanPaste(QKCanvasViewInterface*)
{
    // Looks only at which types are on offer, not at their contents: a paste can still end without
    // effect when nothing in them decodes.
    const QKPasteboard pasteboard = QKPasteboard::generalPasteboard();
    return !pasteboard
                .availableTypeFromArray({QString::fromLatin1(QK_Border_type), QString::fromLatin1(QK_Calendar_type),
                                         QString::fromLatin1(QK_Texture_type)})
                .isNull();
}

void AppDelegate::openGLViewCopy(QKCanvasViewInterface*)
{
    if (!_mulBorderIndexs.isEmpty()) {
        // writeScenesToPasboard sets only the types it has elements for. Without the clear,
        // copying a text after a slot would leave the old slot data there to be pasted along with
        // it.
        QKPasteboard::generalPasteboard().clearContents();
        writeScenesToPasboard(_mulBorderIndexs);
    } else if (_selBorderIndex >= 0) {
        QKPasteboard::generalPasteboard().clearContents();
        writeScenesToPasboard({_selBorderIndex});
    }
}

void AppDelegate::openGLViewCut(QKCanvasViewInterface* sender)
{
    // The copy must come first, while the selected elements are still in the template.
    openGLViewCopy(sender);
    removeBorderAt_sender(platform::Point(), sender);
}

void AppDelegate::writeScenesToPasboard(const QList<qint64>& indexes)
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    if (!templ)
        return;
    // Order is kept within a kind but not between kinds: a text copied ahead of a slot is pasted
    // after it, because paste adds slots, then texts, then calendars.
    std::vector<std::shared_ptr<QKTemplateElement>> slotElements, texts, calendars;
    for (qint64 index : indexes) {
        if (index < 0)
            continue;
        const QKTemplate::Element element = templ->getBorderLayoutAtIndex(index);
        if (std::dynamic_pointer_cast<TSYBorderLayout>(element))
            slotElements.push_back(element);
        else if (std::dynamic_pointer_cast<QKText>(element))
            texts.push_back(element);
        else if (std::dynamic_pointer_cast<QKCalendar>(element))
            calendars.push_back(element);
    }

    QKPasteboard pasteboard = QKPasteboard::generalPasteboard();
    if (!slotElements.empty())
        pasteboard.setArchivedValue_forType(archiveArray<TSYBorderLayout>(slotElements), QString::fromLatin1(QK_Border_type));
    if (!texts.empty())
        pasteboard.setArchivedValue_forType(archiveArray<QKText>(texts), QString::fromLatin1(QK_Texture_type));
    if (!calendars.empty())
        pasteboard.setArchivedValue_forType(archiveArray<QKCalendar>(calendars),
                                            QString::fromLatin1(QK_Calendar_type));
    // The size of the space the elements' rectangles are in: the template's
    // own canvas. A changed output size only maps that space onto the screen
    // and the output; recording it would refit rectangles of one space as if
    // they lay in another.
    pasteboard.setCopySpaceSize(platform::toQSizeF(templ->canvasSize()));
}

QList<platform::Rect> AppDelegate::caculateToFitNew_oriSpaceSize(const QList<platform::Rect>& rects,
                                                                 const platform::Size& oriSpaceSize) const
{
    const platform::AffineTransform fit = pasteFitTransform(rects, oriSpaceSize);
    QList<platform::Rect> fitted;
    fitted.reserve(rects.size());
    for (const platform::Rect& r : rects)
        fitted.append(transform_withRect(fit, r));
    return fitted;
}

platform::AffineTransform AppDelegate::pasteFitTransform(const QList<platform::Rect>& rects,
                                                         const platform::Size& oriSpaceSize) const
{
    // Elements live in the template's own canvas, whatever size the output
    // was changed to; the view maps that space onto the shown collage.
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    const platform::Size current = templ ? templ->canvasSize() : platform::Size();
    const platform::Size& source = oriSpaceSize;
    // On a canvas of the same size a paste lands exactly where the original lay.
    if (source == current)
        return platform::AffineTransform::identity();

    // The bounds start inverted, minimum at the far edge and maximum at zero, so that the corners
    // pull them into place. Each corner is tested against both, which also copes with negative
    // widths and heights.
    double minX = source.width, minY = source.height, maxX = 0, maxY = 0;
    for (const platform::Rect& r : rects) {
        for (const platform::Point& p :
             {r.origin, platform::Point{r.origin.x + r.size.width, r.origin.y + r.size.height}}) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    // Only the part of the group inside the source collage counts.
    minX = std::max(minX, 0.0);
    minY = std::max(minY, 0.0);
    maxX = std::min(maxX, source.width);
    maxY = std::min(maxY, source.height);
    const double extentW = maxX - minX;
    const double extentH = maxY - minY;

    // Starting at 1 means a group is shrunk when needed but never enlarged. A group of 800 by 400
    // from a 1000 by 1000 source, pasted on a 500 by 500 canvas, gives 500 / 800 = 0.625; it
    // becomes 500 by 250 with offsets 0 and 125. An extent of zero, as for a group wholly to one
    // side of the source, must not be divided by.
    double k = 1;
    if (extentW > 0)
        k = std::min(k, current.width / extentW);
    if (extentH > 0)
        k = std::min(k, current.height / extentH);
    const double offsetX = (current.width - extentW * k) / 2;
    const double offsetY = (current.height - extentH * k) / 2;
    // (p - min) * k + offset
    return platform::AffineTransform::translation(offsetX - minX * k, offsetY - minY * k).scaled(k, k);
}

void AppDelegate::openGLViewPaste_atMousePoint(QKCanvasViewInterface*, const platform::Point&)
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    if (!templ)
        return;
    QKRegisterModelClasses();
    const QKPasteboard pasteboard = QKPasteboard::generalPasteboard();
    std::vector<std::shared_ptr<QKTemplateElement>> pasted;
    for (const char* type : {QK_Border_type, QK_Texture_type, QK_Calendar_type}) {
        const platform::ArchiveValue array = pasteboard.archivedValueForType(QString::fromLatin1(type));
        for (const platform::ArchiveValue& item : array.toArray()) {
            std::shared_ptr<QKTemplateElement> element;
            if (type == QK_Border_type)
                element = item.objectAs<TSYBorderLayout>();
            else if (type == QK_Texture_type)
                element = item.objectAs<QKText>();
            else
                element = item.objectAs<QKCalendar>();
            // An item that does not decode to the class of its type is left out; the others are
            // still pasted.
            if (element)
                pasted.push_back(std::move(element));
        }
    }
    const qsizetype n = qsizetype(pasted.size());
    if (n == 0)
        return;

    QList<platform::Rect> rects;
    rects.reserve(n);
    for (const auto& element : pasted)
        rects.append(element->resourcePos());

    // Data without a usable size record is not of this application's making.
    // Its elements keep their rectangles where they lie inside the canvas;
    // a group that reaches beyond it is taken as copied from the smallest
    // collage that holds it, and so shrinks into this one as a copy from a
    // larger collage does.
    const std::optional<QSizeF> recorded = pasteboard.copySpaceSize();
    platform::Size source = recorded ? platform::fromQSizeF(*recorded) : platform::Size();
    // For a canvas of 500 by 500 and a group reaching from 0 to x = 800 the source becomes 800
    // wide, and the fit shrinks the group by 500 / 800. When everything lies inside, the source
    // equals the canvas and the fit is the identity. Edges that are not finite are passed over, or
    // they would make the source unusable again.
    if (!isUsableCanvasSize(source)) {
        source = templ->canvasSize();
        for (const platform::Rect& r : rects) {
            if (std::isfinite(r.origin.x + r.size.width))
                source.width = std::max(source.width, r.origin.x + r.size.width);
            if (std::isfinite(r.origin.y + r.size.height))
                source.height = std::max(source.height, r.origin.y + r.size.height);
        }
    }
    const QList<platform::Rect> fitted = caculateToFitNew_oriSpaceSize(rects, source);
    // A slot's photo goes where its slot goes, scaled with it, so the slot
    // shows the same part of it.
    const platform::AffineTransform fit = pasteFitTransform(rects, source);
    double pixels = 0;
    // A rectangle of no finite area draws nothing (the drawing refuses it).
    const auto area = [](const platform::Rect& r) {
        const double a = std::abs(r.size.width * r.size.height);
        return std::isfinite(a) ? a : 0.0;
    };
    // Changes the decoded objects only; they are not in the template yet, so giving up below
    // leaves the document as it was. A slot and its photo both count towards the total.
    for (qsizetype i = 0; i < n; ++i) {
        pasted[size_t(i)]->setResourcePos(fitted[i]);
        pixels += area(fitted[i]);
        const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(pasted[size_t(i)]);
        if (const std::shared_ptr<QKResourceLayout> photo = slot ? slot->resourceLayout() : nullptr) {
            photo->setResourcePos(transform_withRect(fit, photo->resourcePos()));
            pixels += area(photo->resourcePos());
        }
    }
    // Rounding the total up and the limit down keeps the message sensible close to the limit:
    // 100.2 million against 100 million would read as 101 and 100.
    if (pixels > kMaxPastePixels) {
        if (_appSide)
            _appSide->reportFailure(
                QStringLiteral("The clipboard's elements could not be pasted."),
                QStringLiteral("Together they would draw %1 million pixels; at most %2 million can be pasted at once.")
                    .arg(std::ceil(pixels / 1e6), 0, 'f', 0)
                    .arg(std::floor(kMaxPastePixels / 1e6), 0, 'f', 0));
        return;
    }
    // The loop below fills the list with the new elements. For a single element selectAddedElement
    // clears it instead.
    if (n > 1)
        _mulBorderIndexs.clear();

    bool anyAdded = false;
    for (const auto& element : pasted) {
        stopEditText();
        bool added = false;
        if (std::dynamic_pointer_cast<TSYBorderLayout>(element))
            added = templ->addBorderToTemplateWithBorderLayout(element);
        else if (std::dynamic_pointer_cast<QKText>(element))
            added = templ->addTextToTemplateLickBorder(element);
        else
            added = templ->addCalendarToTemplateLickBorder(element);
        if (!added)
            continue;
        anyAdded = true;
        // A new element goes to the end of the template's list, so the last index is its own; its
        // scene is made before the next element follows.
        _selBorderIndex = templ->borderCount() - 1;
        addTextureAt(_selBorderIndex);
        if (n > 1)
            _mulBorderIndexs.append(_selBorderIndex);
    }

    // What was pasted is the selection: a single element alone (a multiple
    // selection left standing would keep the outlines elsewhere), several
    // as the multiple selection.
    if (anyAdded)
        selectAddedElement(n > 1);
    updateDrawTemplateImage();
    setBEdit(true);
}
