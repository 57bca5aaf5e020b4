/*
 * Exercises the data side of QKTemplate without rendering: starting values, cloning, the ordered
 * element list, lookups by index and by point, styling, shadows and the test for a changed canvas.
 * Tests that need elements put slots, texts and calendars into one list and then address them by
 * position, so the order of the add calls decides what each index means. Slots are copied on entry
 * while texts and calendars are shared, which is why a test fetches a slot back from the template
 * before checking what a template call did to it.
 */
#include "TemplateFixture.h"

#include "model/QKCalendar/QKCalendar.h"
#include "model/QKText.h"
#include "platform/Log.h"

namespace {

using platform::Point;
using platform::Rect;
using platform::Size;

std::shared_ptr<QKText> text(const Rect& r)
{
    return QKText::initTextMgr(r);
}

// init takes no rectangle, so the frame is set before the calendar is handed out.
std::shared_ptr<QKCalendar> calendar(const Rect& r)
{
    auto c = QKCalendar::init();
    c->setResourcePos(r);
    return c;
}

} // namespace

TEST_F(TemplateTest, NewTemplateHasTheDefaults)
{
    const auto t = makeTemplate();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->resourceIdentify(), "T1");
    EXPECT_EQ(t->resourceName(), "Trip");
    EXPECT_EQ(t->templateCategory(), "Layout");
    // The parentheses around Size{800, 600} keep the preprocessor from splitting the macro
    // argument at the comma inside the braces.
    EXPECT_EQ(t->canvasSize(), (Size{800, 600}));
    EXPECT_EQ(t->expandType(), 2);
    EXPECT_EQ(t->canvasChangeOpt(), 3);
    // Only the alpha is pinned: the default canvas colour is fully transparent, whatever its other
    // channels hold.
    EXPECT_EQ(t->canvasFillColor().a, 0);
    EXPECT_EQ(t->borderCount(), 0);
    EXPECT_TRUE(t->backgroundID().isNull());
    EXPECT_FALSE(t->fillColor().has_value());
    // Zero until whoever creates the template sets it; zero is "not changed".
    EXPECT_EQ(t->changeCanvasSize(), (Size{0, 0}));
    EXPECT_FALSE(t->isChangedCanvasSize());
    // With no changed size set, the output size falls back to the canvas size.
    EXPECT_EQ(t->outputSize(), (Size{800, 600}));
}

TEST_F(TemplateTest, NoIdentifyGivesNoTemplate)
{
    // The capture has to exist before the call, or the message would be gone by the time it is
    // looked for.
    platform::LogCapture log;
    EXPECT_FALSE(QKTemplate::initWithID_withName_withCategory(QString(), QStringLiteral("n"), QStringLiteral("Layout")));
    EXPECT_TRUE(log.contains(QStringLiteral("template Identify is nil")));
}

TEST_F(TemplateTest, CloneCopiesTheDesignButNotTheTextListOrTransparency)
{
    // The values set here differ from the defaults (canvas 800 x 600, change option 3, expand type
    // 2), so a field that clone leaves out shows up as a default instead of passing by luck.
    auto t = makeTemplate(QStringLiteral("Themes"));
    t->setBackgroundID(QStringLiteral("bg"));
    t->setThumbnailID(QStringLiteral("thumb"));
    t->setCanvasSize({1000, 500});
    t->setChangeCanvasSize({2000, 500});
    t->setCanvasChangeOpt(1);
    t->setExpandType(0);
    t->setCategory(1);
    t->setCanvasTransparent(0.5);
    t->setFillColor(platform::Color::deviceRGB(0.2, 0.4, 0.6, 1));
    auto s = slot({10, 20, 100, 50});
    s->setBorderWidth(7);
    ASSERT_TRUE(t->addBorderToTemplateWithBorderLayout(s));
    // These texts go straight into textList rather than through addTextToTemplateLickBorder. The
    // clone must end with an empty textList and an element list that holds just the slot.
    t->textList().push_back(text({0, 0, 10, 10}));
    t->textList().push_back(text({0, 0, 20, 20}));

    const auto c = t->clone();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->resourceIdentify(), "T1");
    EXPECT_EQ(c->resourceName(), "Trip");
    EXPECT_EQ(c->templateCategory(), "Themes");
    EXPECT_EQ(c->backgroundID(), "bg");
    EXPECT_EQ(c->thumbnailID(), "thumb");
    EXPECT_EQ(c->canvasSize(), (Size{1000, 500}));
    EXPECT_EQ(c->changeCanvasSize(), (Size{2000, 500}));
    EXPECT_EQ(c->canvasChangeOpt(), 1);
    EXPECT_EQ(c->expandType(), 0);
    EXPECT_EQ(c->category(), 1);
    EXPECT_EQ(c->fillColor(), t->fillColor());
    EXPECT_EQ(c->canvasTransparent(), 0);
    EXPECT_TRUE(c->textList().empty());

    ASSERT_EQ(c->borderCount(), 1);
    const auto copied = std::dynamic_pointer_cast<TSYBorderLayout>(c->getBorderLayoutAtIndex(0));
    ASSERT_TRUE(copied);
    // A different pointer with equal contents: the clone owns its own slot, so changing one
    // template's slot cannot alter the other's.
    EXPECT_NE(copied, t->getBorderLayoutAtIndex(0));
    EXPECT_EQ(copied->resourcePos(), (Rect{10, 20, 100, 50}));
    EXPECT_EQ(copied->borderWidth(), 7);
}

TEST_F(TemplateTest, ElementListOperations)
{
    auto t = makeTemplate();
    platform::LogCapture log;

    // A slot given to the template is copied; a text or calendar is kept itself.
    const auto s = slot({0, 0, 10, 10});
    ASSERT_TRUE(t->addBorderToTemplateWithBorderLayout(s));
    EXPECT_NE(t->getBorderLayoutAtIndex(0), s);
    const auto tx = text({0, 0, 5, 5});
    ASSERT_TRUE(t->addTextToTemplateLickBorder(tx));
    EXPECT_EQ(t->getBorderLayoutAtIndex(1), tx);
    const auto cal = calendar({0, 0, 200, 200});
    ASSERT_TRUE(t->addCalendarToTemplateLickBorder(cal));
    EXPECT_EQ(t->getBorderLayoutAtIndex(2), cal);
    ASSERT_TRUE(t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_3"), {1, 2, 3, 4}));
    EXPECT_EQ(t->getBorderLayoutAtIndex(3)->borderID(), "Frame_3");

    // Failures leave the list as it was.
    EXPECT_FALSE(t->addBorderToTemplateWithBorderLayout(nullptr));
    EXPECT_TRUE(log.contains(QStringLiteral("add Border Fail")));
    EXPECT_FALSE(t->addBorderToTemplateWithID_withPos(QString(), {1, 2, 3, 4}));
    EXPECT_TRUE(log.contains(QStringLiteral("create borderLayout fail!")));
    EXPECT_FALSE(t->addTextToTemplateLickBorder(nullptr));
    EXPECT_FALSE(t->addCalendarToTemplateLickBorder(nullptr));
    // The four successful adds are the slot, the text, the calendar and Frame_3; the failed calls
    // above add nothing.
    EXPECT_EQ(t->borderCount(), 4);

    // Insert accepts 0..count; anything else, or nil, is ignored.
    const auto extra = text({0, 0, 1, 1});
    t->insertBorderAtIndex_withObject(5, extra);
    t->insertBorderAtIndex_withObject(-1, extra);
    t->insertBorderAtIndex_withObject(0, nullptr);
    EXPECT_EQ(t->borderCount(), 4);
    // An index equal to the count appends.
    t->insertBorderAtIndex_withObject(4, extra);
    EXPECT_EQ(t->getBorderLayoutAtIndex(4), extra);
    // The same object goes in a second time. Duplicates are accepted, so it now stands at 0 and at
    // 5 and the count is 6.
    t->insertBorderAtIndex_withObject(0, extra);
    EXPECT_EQ(t->getBorderLayoutAtIndex(0), extra);
    EXPECT_EQ(t->borderCount(), 6);

    EXPECT_FALSE(t->deleteBorderAtIndex(6));
    EXPECT_FALSE(t->deleteBorderAtIndex(-1));
    EXPECT_TRUE(t->deleteBorderAtIndex(0));
    // Removing the front entry moves the rest down by one: the text is back at 1, and 5 is now one
    // past the end.
    EXPECT_EQ(t->getBorderLayoutAtIndex(1), tx);
    EXPECT_FALSE(t->getBorderLayoutAtIndex(5));
    EXPECT_FALSE(t->getBorderLayoutAtIndex(-1));
    EXPECT_EQ(qint64(t->getBoderLayout().size()), t->borderCount());
}

TEST_F(TemplateTest, ClassTestsByIndex)
{
    auto t = makeTemplate();
    t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {0, 0, 10, 10});
    auto editing = text({0, 0, 5, 5}); // a new text opens with its editor
    t->addTextToTemplateLickBorder(editing);
    t->addCalendarToTemplateLickBorder(calendar({0, 0, 200, 200}));

    // Indexes 0 to 2 are the slot, the text and the calendar in the order they were added. 3 is
    // one past the end and -1 lies before the start; both must answer false to each question
    // instead of failing.
    struct Case {
        qint64 index;
        bool border, text, calendar, editing;
    };
    for (const Case& c : {Case{0, true, false, false, false}, Case{1, false, true, false, true},
                          Case{2, false, false, true, false}, Case{3, false, false, false, false},
                          Case{-1, false, false, false, false}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(t->isBorderClass(c.index), c.border);
        EXPECT_EQ(t->isTextClass(c.index), c.text);
        EXPECT_EQ(t->isCalendarClass(c.index), c.calendar);
        EXPECT_EQ(t->isTextClassISEditing(c.index), c.editing);
    }
}

TEST_F(TemplateTest, HitTestsUseTheUnrotatedRectangleWithHalfOpenEdges)
{
    auto t = makeTemplate();
    // Areas in y-up units: A covers x 100 to 300 and y 100 to 200, B covers x 150 to 350 and y 120
    // to 220, and the text covers x 160 to 210 and y 130 to 180.
    t->addBorderToTemplateWithID_withPos(QStringLiteral("A"), {100, 100, 200, 100});
    t->addBorderToTemplateWithID_withPos(QStringLiteral("B"), {150, 120, 200, 100});
    t->addTextToTemplateLickBorder(text({160, 130, 50, 50}));
    // Rotation does not change the area that is hit.
    t->getBorderLayoutAtIndex(0)->setResourceRotateDegree(45);

    struct Case {
        Point p;
        qint64 index;
    };
    for (const Case& c : {Case{{170, 140}, 0},  // inside all three: the bottom one
                          Case{{100, 100}, 0},  // lower-left corner belongs to A
                          Case{{300, 150}, 1},  // A's right edge is outside A
                          Case{{120, 200}, -1}, // A's top edge is outside A
                          Case{{350, 150}, -1}, // B's right edge
                          Case{{10, 10}, -1}}) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(t->indexOfDownPt(c.p), c.index);
    }

    // Indexes come back in list order, lowest first.
    EXPECT_EQ(t->borderIndexsInRect({0, 0, 1000, 1000}), (QList<qint64>{0, 1, 2}));
    // Rectangles that only touch meet: A's lower-left corner, B's bottom edge.
    EXPECT_EQ(t->borderIndexsInRect({0, 0, 100, 100}), (QList<qint64>{0}));
    // The right side of A is x = 300 and the bottom of B is y = 120, so this rectangle shares only
    // an edge with each. Both count here, although a point on A's right edge does not hit A. The
    // text ends at x = 210 and is left out.
    EXPECT_EQ(t->borderIndexsInRect({300, 0, 10, 120}), (QList<qint64>{0, 1}));
    EXPECT_EQ(t->borderIndexsInRect({0, 0, 50, 50}), QList<qint64>{});
}

TEST_F(TemplateTest, BorderStyleReachesSlotsOnly)
{
    auto t = makeTemplate();
    t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {0, 0, 10, 10});
    auto tx = text({0, 0, 5, 5});
    t->addTextToTemplateLickBorder(tx);
    // This is the stored slot itself, so later calls on the template can be observed through it.
    const auto s = std::dynamic_pointer_cast<TSYBorderLayout>(t->getBorderLayoutAtIndex(0));

    const platform::Color red = platform::Color::deviceRGB(1, 0, 0, 1);
    t->setBordersWidth_withBorderIndex(4, 0);
    t->setBordersColor_withBorderIndex(red, 0);
    t->setBordersCorners_withBorderIndex(2.5, 0);
    EXPECT_EQ(s->borderWidth(), 4);
    EXPECT_EQ(s->borderColor(), red);
    EXPECT_EQ(s->cornersRadius(), 2.5);

    // A text index, or none, changes nothing and does not fail.
    t->setBordersWidth_withBorderIndex(9, 1);
    t->setBordersWidth_withBorderIndex(9, 7);

    const platform::Color blue = platform::Color::deviceRGB(0, 0, 1, 1);
    // The new values replace those set by index above. The list also holds a text, so the sweep
    // must pass over an element that has no border style.
    t->applyBorderInfoToAll_withBorderWidth_withCorners(blue, 6, 1.5);
    EXPECT_EQ(s->borderWidth(), 6);
    EXPECT_EQ(s->borderColor(), blue);
    EXPECT_EQ(s->cornersRadius(), 1.5);
}

TEST_F(TemplateTest, ShadowReachesEveryKindAndBlurIsTruncated)
{
    auto t = makeTemplate();
    t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {0, 0, 10, 10});
    auto tx = text({0, 0, 5, 5});
    auto cal = calendar({0, 0, 200, 200});
    t->addTextToTemplateLickBorder(tx);
    t->addCalendarToTemplateLickBorder(cal);
    const auto s = std::dynamic_pointer_cast<TSYBorderLayout>(t->getBorderLayoutAtIndex(0));

    const platform::Color grey = platform::Color::deviceRGB(0.5, 0.5, 0.5, 0.8);
    // 3.9 becomes 3 where rounding would give 4. Each kind keeps the shadow under its own
    // accessors, so all three are read separately.
    t->applyShadowToAllBorder_withOffset_withBlur(grey, {3, -3}, 3.9);
    EXPECT_EQ(s->borderShaowBlurRadius(), 3);
    EXPECT_EQ(tx->textShaowBlurRadius(), 3);
    EXPECT_EQ(cal->calendarShaowBlurRadius(), 3);
    EXPECT_EQ(s->borderShadowOffset(), (Size{3, -3}));
    EXPECT_EQ(tx->textShadowOffset(), (Size{3, -3}));
    EXPECT_EQ(cal->calendarShadowOffset(), (Size{3, -3}));
    EXPECT_EQ(s->borderShadowColor(), grey);
    EXPECT_EQ(tx->textShadowColor(), grey);
    EXPECT_EQ(cal->calendarShadowColor(), grey);

    // The setters by index also reach beyond slots: 1 is the text and 2 is the calendar.
    t->setBordersShadowBlurRadius_withBorderIndex(5, 1);
    EXPECT_EQ(tx->textShaowBlurRadius(), 5);
    t->setBordersShadowOffset_withBorderIndex({1, 2}, 2);
    EXPECT_EQ(cal->calendarShadowOffset(), (Size{1, 2}));

    // A blur too large for an integer saturates rather than wrapping.
    t->applyShadowToAllBorder_withOffset_withBlur(grey, {0, 0}, 1e300);
    EXPECT_EQ(s->borderShaowBlurRadius(), std::numeric_limits<qint64>::max());
}

TEST_F(TemplateTest, SimpleTemplateAndCanvasChangeTests)
{
    EXPECT_TRUE(makeTemplate(QStringLiteral("Themes"))->isSimpleTemplate());
    EXPECT_FALSE(makeTemplate(QStringLiteral("Layout"))->isSimpleTemplate());
    EXPECT_FALSE(makeTemplate(QStringLiteral("Other"))->isSimpleTemplate());

    auto t = makeTemplate();
    // Only a size with both sides zero means "not changed". 0 x 600 counts as changed although it
    // has no area, and a difference of one unit is enough.
    struct Case {
        Size size;
        bool changed;
    };
    for (const Case& c : {Case{{800, 600}, false}, Case{{0, 0}, false}, Case{{801, 600}, true},
                          Case{{0, 600}, true}}) {
        SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height);
        // The same size is asked about twice, first as an argument and then as the stored changed
        // size; the two answers must agree.
        EXPECT_EQ(t->canvasSizeIsChanged(c.size), c.changed);
        t->setChangeCanvasSize(c.size);
        EXPECT_EQ(t->isChangedCanvasSize(), c.changed);
    }
}
