#include "canvas/AppDelegate.h"

#include "canvas/QKCanvasViewInterface.h"
#include "canvas/QKCollageBounds.h"
#include "canvas/QKScrollViewInterface.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"

namespace {

// The zoom bar's commands.
enum : std::int32_t { kCommandZoomIn = 0, kCommandZoomOut = 1, kCommandActualSize = 2, kCommandFit = 3 };

constexpr double kLayerZoomStep = 0.08;
constexpr double kLayerZoomMax = 2.0;
// Compared in single precision in the original arithmetic.
const double kLayerZoomOutFloor = static_cast<double>(0.2f);

} // namespace

platform::AffineTransform AppDelegate::changeAffineTransform() const
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    if (!templ)
        return platform::AffineTransform::identity();
    // A template whose canvas was never changed may hold a zero changed size;
    // its changed canvas is then the canvas itself.
    const platform::Size changed = collageCanvasSize();
    const platform::AffineTransform canvasChange = transformationWithCanvasSize_withOriginSize_withChangedType(
        changed, templ->canvasSize(), templ->canvasChangeOpt());
    const platform::Size frame = m_collageShowView ? m_collageShowView->frameSize() : platform::Size();
    const platform::AffineTransform fitIntoView =
        transformationWithCanvasSize_withOriginSize_withChangedType(frame, changed, QKTemplate::kChangeFit);
    return canvasChange.concat(fitIntoView);
}

platform::Rect AppDelegate::transform_withRect(const std::optional<platform::AffineTransform>& transform,
                                               const platform::Rect& rect)
{
    return QKTemplate::transform_withRect(transform, rect);
}

platform::AffineTransform AppDelegate::transformationWithCanvasSize_withOriginSize_withChangedType(
    const platform::Size& canvasSize, const platform::Size& originSize, std::int32_t type)
{
    // The same mapping the template applies to its own canvas change.
    return QKTemplate::transformationWithCanvasSize_withOriginSize_withChangedType(canvasSize, originSize, type);
}

double AppDelegate::initImageScaing_withScrollSize(const platform::Size& size, const platform::Size& scrollSize)
{
    if (size.width <= scrollSize.width && size.height <= scrollSize.height)
        return 1;
    if (size.height * scrollSize.width >= size.width * scrollSize.height)
        return scrollSize.height / size.height;
    return scrollSize.width / size.width;
}

void AppDelegate::scalingChanged(const platform::Size&)
{
    if (m_collageShowView)
        m_collageShowView->setLayerScaling(m_imageScaling);
    if (_scrollView)
        _scrollView->scalingChanged(m_imageScaling);
}

void AppDelegate::scaleDidChanged(int command)
{
    updateCollageShowScalingByType(command);
    updateDrawTemplateImage();
}

void AppDelegate::updateCollageShowScalingByType(std::int32_t command)
{
    switch (command) {
    case kCommandZoomIn:
        if (m_imageScaling <= kLayerZoomMax)
            m_imageScaling += kLayerZoomStep;
        if (m_collageShowView) {
            // A view zoomed out below its fit first climbs back by its own steps.
            if (m_collageShowView->imageFitScaling() > m_collageShowView->imageScaling()) {
                m_imageScaling = 1.0;
                m_collageShowView->setScalingChangedStatus(QKCollageBounds::kZoomIn);
            } else {
                m_collageShowView->setScalingChangedStatus(QKCollageBounds::kFit);
            }
        }
        break;
    case kCommandZoomOut:
        if (m_imageScaling >= kLayerZoomOutFloor)
            m_imageScaling -= kLayerZoomStep;
        // Below the normal size the view takes over with its own smaller steps.
        if (m_imageScaling < 1.0) {
            if (m_collageShowView)
                m_collageShowView->setScalingChangedStatus(QKCollageBounds::kZoomOut);
            m_imageScaling = 1.0;
        }
        break;
    case kCommandActualSize: {
        const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
        if (templ && _scrollView) {
            const platform::Size c = templ->canvasSize();
            const platform::Size s = _scrollView->contentSize();
            // The fitted collage spans about the content size along its longer
            // side; an empty content area has no such scale.
            if (c.width > c.height) {
                if (s.width > 0)
                    m_imageScaling = c.width / s.width;
            } else if (s.height > 0) {
                m_imageScaling = c.height / s.height;
            }
        }
        if (m_collageShowView)
            m_collageShowView->setScalingChangedStatus(QKCollageBounds::kFit);
        break;
    }
    case kCommandFit:
        m_imageScaling = 1.0;
        if (m_collageShowView)
            m_collageShowView->setScalingChangedStatus(QKCollageBounds::kFit);
        break;
    default:
        break;
    }
    scalingChanged();
    removeEditToolBarViewFromSuperView();
}

void AppDelegate::fitCollageToView()
{
    // A kept zoom belongs to the old canvas: kept for the new one it would
    // show a magnified part of it, and the background (laid at the kept
    // scale) would no longer meet the elements (laid at the fit).
    m_imageScaling = 1.0;
    if (m_collageShowView)
        m_collageShowView->setScalingChangedStatus(QKCollageBounds::kFit);
    scalingChanged();
}

platform::Point AppDelegate::documentPtToScrollViewPt(const platform::Point& point) const
{
    const platform::Rect visible = _scrollView ? _scrollView->documentVisibleRect() : platform::Rect();
    return {(point.x - visible.origin.x) * m_imageScaling, (point.y - visible.origin.y) * m_imageScaling};
}
