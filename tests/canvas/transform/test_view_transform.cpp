/*
 * Checks how a collage is scaled and placed, first with the bounds calculation alone, then with
 * the controller's static mappings, then with a controller wired to a fake view and a fake scroll
 * view. Two scales are in play: the view's own, worked out when it draws, and the controller's
 * factor, passed on to the layer and the scroll view. A zoom command changes one or the other
 * depending on where both stand, so several tests draw the view first to set the starting state.
 */
#include <gtest/gtest.h>

#include "canvas/AppDelegate.h"
#include "canvas/QKCollageBounds.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/vocabulary/QKNotifications.h"
#include "tests/canvas/scenes/FakeCanvasView.h"

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

class Controller : public AppDelegate {
public:
    using AppDelegate::_collageInstance;
    using AppDelegate::m_imageScaling;
};

std::shared_ptr<QKTemplate> makeTemplate(Size canvas)
{
    auto t = QKTemplate::initWithID_withName_withCategory(QStringLiteral("t"), QStringLiteral("n"),
                                                          QStringLiteral("Layout"));
    t->setCanvasSize(canvas);
    return t;
}

// The controller is declared last, so it is destroyed first, while the view and scroll view whose
// addresses it was given still exist.
class TransformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.setCollageShowView(&view);
        c.setScrollView(&scroll);
    }
    FakeCanvasView view;
    FakeScrollView scroll;
    Controller c;
};

} // namespace

TEST(CollageBoundsTest, FitPlacesTheCollageInTheView)
{
    struct Case {
        Size collage, frame;
        double scale;
        Rect rect;
    };
    const Case cases[] = {
        {{3000, 2000}, {900, 600}, 0.3, {0, 0, 900, 600}},
        {{3000, 2000}, {900, 700}, 0.3, {0, 50, 900, 600}},
        {{2000, 3000}, {900, 600}, 0.2, {250, 0, 400, 600}},
        {{2000, 3000}, {300, 600}, 0.15, {0, 75, 300, 450}},
        // Wider than high but too high for a wide view: height decides.
        {{1000, 900}, {1000, 450}, 0.5, {250, 0, 500, 450}},
    };
    // A new object for each case starts without a scale left by the one before. The scale is the
    // smaller of the two side ratios and the spare room is split evenly: 2000 x 3000 in 900 x 600
    // gives min(0.45, 0.2) = 0.2, a width of 400 and x = (900 - 400) / 2 = 250.
    for (const Case& k : cases) {
        QKCollageBounds b;
        const Rect r = b.drawImageBounds(k.collage, k.frame, k.frame);
        EXPECT_DOUBLE_EQ(b.imageScaling(), k.scale);
        EXPECT_DOUBLE_EQ(b.imageFitScaling(), k.scale);
        EXPECT_DOUBLE_EQ(r.origin.x, k.rect.origin.x);
        EXPECT_DOUBLE_EQ(r.origin.y, k.rect.origin.y);
        EXPECT_DOUBLE_EQ(r.size.width, k.rect.size.width);
        EXPECT_DOUBLE_EQ(r.size.height, k.rect.size.height);
        EXPECT_EQ(b.drawImageRect(), r);
    }
}

TEST(CollageBoundsTest, ZoomStepsAndTheFallBackToFit)
{
    const Size collage{3000, 2000}, frame{900, 600};
    QKCollageBounds b;
    b.drawImageBounds(collage, frame, frame); // fit at 0.3

    b.setScalingChangedStatus(QKCollageBounds::kZoomIn);
    Rect r = b.drawImageBounds(collage, frame, frame);
    // The step is a float constant widened to double. Plain 0.05 differs from it by about 7e-10,
    // more than EXPECT_DOUBLE_EQ lets through.
    EXPECT_DOUBLE_EQ(b.imageScaling(), 0.3 + double(0.05f));
    EXPECT_DOUBLE_EQ(r.size.width, 3000 * b.imageScaling());
    EXPECT_DOUBLE_EQ(r.origin.x, (900 - r.size.width) / 2);
    // The status stays: every draw steps again.
    b.drawImageBounds(collage, frame, frame);
    EXPECT_DOUBLE_EQ(b.imageScaling(), 0.3 + 2 * double(0.05f));

    b.setScalingChangedStatus(QKCollageBounds::kKeep);
    const double kept = b.imageScaling();
    b.drawImageBounds(collage, frame, frame);
    EXPECT_EQ(b.imageScaling(), kept);

    // Zooming out while the collage is not strictly inside the view steps
    // down (at 0.3 it exactly fills the view, which is not inside); once it
    // lies inside, it fits instead.
    b.setScalingChangedStatus(QKCollageBounds::kZoomOut);
    // From 0.4 the two draws go to 0.35 and 0.3; at 0.35 the collage is 1050 x 700, still larger
    // than the view. The sums carry rounding, so the result is compared with a tolerance.
    b.drawImageBounds(collage, frame, frame);
    b.drawImageBounds(collage, frame, frame);
    EXPECT_EQ(b.scalingChangedStatus(), QKCollageBounds::kZoomOut);
    EXPECT_NEAR(b.imageScaling(), 0.3, 1e-7);
    const Rect fitted = b.drawImageBounds(collage, frame, frame);
    // The draw itself resets the status, so later draws fit again instead of stepping down
    // further.
    EXPECT_EQ(b.scalingChangedStatus(), QKCollageBounds::kFit);
    EXPECT_DOUBLE_EQ(b.imageScaling(), 0.3);
    EXPECT_DOUBLE_EQ(fitted.size.width, 900);
}

TEST(CollageBoundsTest, UnknownStatusOrEmptyCollageGivesTheZeroRectangle)
{
    QKCollageBounds b;
    // With no width or height there is no ratio to take: the scale stays 1 and the rectangle is
    // empty.
    EXPECT_EQ(b.drawImageBounds({0, 0}, {900, 600}, {900, 600}), Rect());
    EXPECT_EQ(b.imageScaling(), 1.0);
    b.setScalingChangedStatus(7);
    EXPECT_EQ(b.drawImageBounds({300, 200}, {900, 600}, {900, 600}), Rect());
}

TEST(ViewTransformStatics, FitIntoScrollArea)
{
    EXPECT_EQ(AppDelegate::initImageScaing_withScrollSize({800, 600}, {800, 600}), 1);
    EXPECT_EQ(AppDelegate::initImageScaing_withScrollSize({100, 600}, {800, 600}), 1);
    EXPECT_DOUBLE_EQ(AppDelegate::initImageScaing_withScrollSize({1000, 500}, {800, 600}), 0.8);
    EXPECT_DOUBLE_EQ(AppDelegate::initImageScaing_withScrollSize({500, 1200}, {800, 600}), 0.5);
}

TEST(ViewTransformStatics, CanvasChangeMapping)
{
    using T = platform::AffineTransform;
    // Fit 400 x 100 into 200 x 200: scale 0.5, centred vertically.
    EXPECT_EQ(AppDelegate::transformationWithCanvasSize_withOriginSize_withChangedType({200, 200}, {400, 100}, 3),
              (T{0.5, 0, 0, 0.5, 0, 75}));
    // Cut to fill: scale 2, overflow cut evenly on x.
    EXPECT_EQ(AppDelegate::transformationWithCanvasSize_withOriginSize_withChangedType({200, 200}, {400, 100}, 2),
              (T{2, 0, 0, 2, -300, 0}));
    // Type 1 scales each axis by itself, 200 / 400 = 0.5 and 200 / 100 = 2, so proportions are
    // lost but nothing is cut or left over. A type without a rule, such as 9, gives the identity.
    EXPECT_EQ(AppDelegate::transformationWithCanvasSize_withOriginSize_withChangedType({200, 200}, {400, 100}, 1),
              (T{0.5, 0, 0, 2, 0, 0}));
    EXPECT_EQ(AppDelegate::transformationWithCanvasSize_withOriginSize_withChangedType({200, 200}, {400, 100}, 9),
              T::identity());
    EXPECT_EQ(AppDelegate::transform_withRect(T{2, 0, 0, 3, 10, 20}, Rect(1, 1, 5, 5)), Rect(12, 23, 10, 15));
    EXPECT_EQ(AppDelegate::transform_withRect(std::nullopt, Rect(1, 1, 5, 5)), Rect());
}

TEST_F(TransformTest, TemplateToViewAppliesTheCanvasChangeThenTheFit)
{
    auto t = makeTemplate({300, 200});
    c._collageInstance = QKTemplateInstance::initWithTemplate(t);
    view.frame = {900, 600};
    EXPECT_EQ(AppDelegate::transform_withRect(c.changeAffineTransform(), Rect(10, 20, 30, 40)),
              Rect(30, 60, 90, 120));

    // Stretched to a canvas twice as wide: widths double before the fit into a
    // view of the same 3:1 shape keeps the doubling.
    auto doc = c._collageInstance->template_();
    // The change is made on the template the instance answers. x becomes 10 * 2 = 20 and the width
    // 30 * 2 = 60, while the fit of 600 x 200 into 600 x 200 adds a factor of 1.
    doc->setChangeCanvasSize({600, 200});
    doc->setCanvasChangeOpt(QKTemplate::kChangeStretch);
    view.frame = {600, 200};
    EXPECT_EQ(AppDelegate::transform_withRect(c.changeAffineTransform(), Rect(10, 20, 30, 40)),
              Rect(20, 20, 60, 40));
}

TEST_F(TransformTest, ZoomInClimbsToItsCeiling)
{
    c._collageInstance = QKTemplateInstance::initWithTemplate(makeTemplate({900, 600}));
    view.drawImageBounds({900, 600}); // fit: the view's scale equals its fit scale
    for (int i = 0; i < 13; ++i)
        c.updateCollageShowScalingByType(0);
    // Thirteen steps of 0.08 from 1 give 2.04. The step from 1.96 is still taken, the one from
    // 2.04 is not.
    EXPECT_NEAR(c.imageScaling(), 2.04, 1e-9);
    EXPECT_EQ(view.zoom.scalingChangedStatus(), QKCollageBounds::kFit);
    EXPECT_EQ(view.layerScaling, c.imageScaling());
    EXPECT_EQ(scroll.scaling, c.imageScaling());
    c.updateCollageShowScalingByType(0);
    EXPECT_NEAR(c.imageScaling(), 2.04, 1e-9);

    // Zoom out comes back down in the same steps.
    c.updateCollageShowScalingByType(1);
    EXPECT_NEAR(c.imageScaling(), 1.96, 1e-9);
}

TEST_F(TransformTest, ZoomOutAtNormalSizeHandsOverToTheView)
{
    c._collageInstance = QKTemplateInstance::initWithTemplate(makeTemplate({900, 600}));
    const Rect fitted = view.drawImageBounds({900, 600});
    c.updateCollageShowScalingByType(1);
    // At factor 1 the controller goes no lower; it sets the view's status instead, and the smaller
    // scale is worked out at the next draw.
    EXPECT_EQ(c.imageScaling(), 1.0);
    EXPECT_EQ(view.zoom.scalingChangedStatus(), QKCollageBounds::kZoomOut);
    // The fitted collage already fills the view, so the smaller step falls back to fit.
    EXPECT_EQ(view.drawImageBounds({900, 600}), fitted);
    EXPECT_EQ(view.zoom.scalingChangedStatus(), QKCollageBounds::kFit);
}

TEST_F(TransformTest, ZoomInAfterTheViewZoomedBelowItsFitRestoresNormalSize)
{
    c._collageInstance = QKTemplateInstance::initWithTemplate(makeTemplate({3000, 2000}));
    view.frame = {2000, 2000};
    view.drawImageBounds({3000, 2000}); // fit at 2/3
    // The view shrank: its own zoom-out step now goes below the old fit.
    view.frame = {900, 600};
    view.setScalingChangedStatus(QKCollageBounds::kZoomOut);
    view.drawImageBounds({3000, 2000});
    // 2/3 - 0.05 is about 0.617, below the old fit of 0.667, which the zoom-out step did not work
    // out anew for the smaller frame. In this state the command resets the factor from 1.5 to 1
    // and lets the view zoom in.
    ASSERT_LT(view.imageScaling(), view.imageFitScaling());
    c.m_imageScaling = 1.5;
    c.updateCollageShowScalingByType(0);
    EXPECT_EQ(c.imageScaling(), 1.0);
    EXPECT_EQ(view.zoom.scalingChangedStatus(), QKCollageBounds::kZoomIn);
}

TEST_F(TransformTest, ActualSizeAndFitCommands)
{
    c._collageInstance = QKTemplateInstance::initWithTemplate(makeTemplate({640, 480}));
    scroll.content = {800, 600};
    view.setScalingChangedStatus(0);
    c.updateCollageShowScalingByType(2);
    // The factor is the larger of the collage-to-content ratios: 640 / 800 and 480 / 600 both give
    // 0.8. The next collage gives max(480 / 800, 960 / 600) = 1.6.
    EXPECT_DOUBLE_EQ(c.imageScaling(), 0.8);
    EXPECT_EQ(view.zoom.scalingChangedStatus(), QKCollageBounds::kFit);

    c._collageInstance = QKTemplateInstance::initWithTemplate(makeTemplate({480, 960}));
    c.updateCollageShowScalingByType(2);
    EXPECT_DOUBLE_EQ(c.imageScaling(), 1.6);

    // An empty content area leaves the factor alone rather than making it infinite.
    scroll.content = {0, 0};
    c.updateCollageShowScalingByType(2);
    EXPECT_DOUBLE_EQ(c.imageScaling(), 1.6);

    c.updateCollageShowScalingByType(3);
    EXPECT_EQ(c.imageScaling(), 1.0);
    EXPECT_EQ(scroll.scaling, 1.0);

    c.m_imageScaling = 1.24;
    view.setScalingChangedStatus(0);
    // 4 is no zoom command, and it is also what the zoom bar posts for a sender it does not know;
    // factor and status stay.
    c.updateCollageShowScalingByType(4);
    EXPECT_EQ(c.imageScaling(), 1.24);
    EXPECT_EQ(view.zoom.scalingChangedStatus(), 0);
}

TEST_F(TransformTest, ZoomNotificationAppliesTheCommandAndRedraws)
{
    c._collageInstance = QKTemplateInstance::initWithTemplate(makeTemplate({900, 600}));
    view.drawImageBounds({900, 600});
    // Nothing calls the controller directly: command 0 travels through the notification centre,
    // adds one step of 0.08 and leads to one redraw.
    QKNotificationCenter().post(QKScalingDidChangedNotification, 0);
    EXPECT_NEAR(c.imageScaling(), 1.08, 1e-12);
    EXPECT_EQ(view.redraws, 1);
}

TEST_F(TransformTest, DocumentPointToVisibleArea)
{
    c.m_imageScaling = 2;
    scroll.visible = {100, 50, 400, 300};
    // The visible origin is taken off first, then the factor is applied: (150 - 100) * 2 = 100 and
    // (80 - 50) * 2 = 60.
    EXPECT_EQ(c.documentPtToScrollViewPt({150, 80}), (Point{100, 60}));
}
