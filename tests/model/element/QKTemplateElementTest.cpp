#include <gtest/gtest.h>

#include "model/QKTemplateElement.h"

// The rotation about a rectangle's centre keeps the centre fixed and turns
// counter-clockwise in y-up space.
TEST(QKTemplateElement, RotateTransformTurnsAboutTheCentre)
{
    const platform::Rect r{{10, 20}, {40, 20}}; // centre (30, 30)
    const auto t = QKTemplateElement::rotateTranform_withDegree(r, 90);
    const auto centre = t.apply(platform::Point{30, 30});
    EXPECT_DOUBLE_EQ(centre.x, 30);
    EXPECT_DOUBLE_EQ(centre.y, 30);
    const auto right = t.apply(platform::Point{50, 30}); // 20 right of the centre
    EXPECT_NEAR(right.x, 30, 1e-12);
    EXPECT_NEAR(right.y, 50, 1e-12); // turned to 20 above it
}
