/*
 * Exercises the document that edits a template: it works on its own copy, finds and reorders
 * elements, keeps a list of photo identifies, applies style dictionaries and saves back to the
 * catalogue. Most tests start from layered(), whose element order gives the fixed indices used
 * throughout, and reach the photo slot or clip art through slotAt. The photo list belongs to the
 * document, not to the template, so changing or saving the template leaves it alone, while taking
 * a photo out of a slot updates both. The last two tests go through the shared QKResourceMgr,
 * whose contents outlive a single test.
 */
#include "TemplateFixture.h"

#include <QVariantList>
#include <QVariantMap>

#include "model/QKCalendar/QKCalendar.h"
#include "model/QKResourceLayout.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplateInstance.h"
#include "model/QKText.h"
#include "platform/Log.h"

namespace {

using platform::Point;
using platform::Rect;
using platform::Size;

// Slot 0 a photo slot, 1 a clip-art picture over it, 2 a text over both, 3 a
// calendar elsewhere.
std::shared_ptr<QKTemplate> layered()
{
    // The frames matter to the point tests: (70, 70) lies in the slot, the clip art and the text
    // at once, while (350, 50) lies in the calendar alone. Both addBorderToTemplateWithID_withPos
    // calls yield a TSYBorderLayout, but just the first counts as a photo slot.
    auto t = QKTemplate::initWithID_withName_withCategory(QStringLiteral("L"), QStringLiteral("Layered"),
                                                          QStringLiteral("Layout"));
    t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {0, 0, 200, 200});
    t->addBorderToTemplateWithID_withPos(QStringLiteral("User_clipArt_star.png"), {50, 50, 100, 100});
    auto text = QKText::initTextMgr({60, 60, 50, 50});
    t->addTextToTemplateLickBorder(text);
    auto cal = QKCalendar::init();
    cal->setResourcePos({300, 0, 200, 200});
    t->addCalendarToTemplateLickBorder(cal);
    return t;
}

// Null for a text, a calendar or an index past the end. Most callers dereference the result
// directly, so pass 0 or 1 on a layered() document.
std::shared_ptr<TSYBorderLayout> slotAt(const QKTemplateInstance& doc, qint64 i)
{
    return std::dynamic_pointer_cast<TSYBorderLayout>(doc.borderLayoutAt(i));
}

} // namespace

TEST_F(TemplateTest, DocumentWorksOnACopy)
{
    const auto original = layered();
    auto doc = QKTemplateInstance::initWithTemplate(original);
    ASSERT_TRUE(doc->template_());
    EXPECT_NE(doc->template_(), original);
    EXPECT_TRUE(doc->templateIsUsing(QStringLiteral("L")));
    EXPECT_FALSE(doc->templateIsUsing(QString()));
    EXPECT_FALSE(doc->isSimpleTemplate());

    slotAt(*doc, 0)->setBorderWidth(9);
    // The width of 9 went to the copy; the original keeps 0.
    EXPECT_EQ(std::dynamic_pointer_cast<TSYBorderLayout>(original->getBorderLayoutAtIndex(0))->borderWidth(), 0);

    // A null template is refused and the current one stays in use.
    EXPECT_FALSE(doc->alterTemplate(nullptr));
    EXPECT_TRUE(doc->templateIsUsing(QStringLiteral("L")));
    auto other = QKTemplate::initWithID_withName_withCategory(QStringLiteral("M"), QStringLiteral("n"),
                                                              QStringLiteral("Themes"));
    // Added before the switch to show that alterTemplate does not clear the photo list.
    doc->addMatIDToList(QStringList{QStringLiteral("p")});
    EXPECT_TRUE(doc->alterTemplate(other));
    EXPECT_NE(doc->template_(), other);
    EXPECT_TRUE(doc->templateIsUsing(QStringLiteral("M")));
    EXPECT_TRUE(doc->isSimpleTemplate());
    EXPECT_EQ(doc->matterCount(), 1); // left for the controller to rebuild

    // A document on no template answers as empty.
    QKTemplateInstance none(nullptr);
    EXPECT_EQ(none.borderCountOfTemplate(), 0);
    EXPECT_EQ(none.borderIndexByPt({1, 1}), -1);
    EXPECT_FALSE(none.saveTemplateAt(0));
}

TEST_F(TemplateTest, PhotoSlotsUnderAPoint)
{
    QKTemplateInstance doc(layered());
    // Clip art and text over the photo slot do not hide it.
    EXPECT_EQ(doc.borderIndexByPt({70, 70}), 0);
    // The pressed-point lookup also gives the photo slot priority over the clip art and text above
    // it, but unlike borderIndexByPt it can answer with another element, as the calendar at index
    // 3 shows.
    EXPECT_EQ(doc.borderIndexOfDownPt({70, 70}), 0);
    EXPECT_EQ(doc.borderIndexByPt({350, 50}), -1); // only the calendar there
    EXPECT_EQ(doc.borderIndexOfDownPt({350, 50}), 3);
    // The slot covers x from 0 up to but not including 200.
    EXPECT_EQ(doc.borderIndexByPt({200, 10}), -1); // right edge
    EXPECT_EQ(doc.borderIndexs(), QList<qint64>{0});

    EXPECT_TRUE(doc.bBorderClassInBorderList(1));
    EXPECT_TRUE(doc.bTextClassInBorderList(2));
    EXPECT_TRUE(doc.IsEditingAtIndex(2));
    EXPECT_TRUE(doc.bCalendarClassInBorderList(3));
    // Index 4 is one past the end: the class checks answer false and borderLayoutAt gives null.
    EXPECT_FALSE(doc.bBorderClassInBorderList(4));
    EXPECT_FALSE(doc.borderLayoutAt(4));
}

TEST_F(TemplateTest, MovingElementsBetweenLayers)
{
    QKTemplateInstance doc(layered());
    // Taking the calendar away leaves slot, clip art and text, so 2 is the last valid index below.
    doc.removeBorderFromTemplate(3);
    ASSERT_EQ(doc.borderCountOfTemplate(), 3);
    // Kept to compare by pointer, which tells a moved element from a copied one.
    const auto a = doc.borderLayoutAt(0), b = doc.borderLayoutAt(1), c = doc.borderLayoutAt(2);

    // A move, not a swap: [a, b, c] becomes [b, c, copy of a], with the elements between shifting
    // down by one.
    doc.borderLayerChange_withSecend(0, 2);
    EXPECT_EQ(doc.borderLayoutAt(0), b);
    EXPECT_EQ(doc.borderLayoutAt(1), c);
    // A slot moves as a copy of itself.
    EXPECT_NE(doc.borderLayoutAt(2), a);
    EXPECT_EQ(doc.borderLayoutAt(2)->borderID(), "Frame_1");

    // The text moves as itself.
    doc.borderLayerChange_withSecend(1, 0);
    // Moving 1 to 0 turned [b, c, copy of a] into [c, b, copy of a].
    EXPECT_EQ(doc.borderLayoutAt(0), c);

    // With three elements, 3 and -1 are out of range on either side, and such a move must change
    // nothing.
    for (auto [from, to] : {std::pair<qint64, qint64>{0, 3}, {3, 0}, {-1, 0}, {0, -1}}) {
        doc.borderLayerChange_withSecend(from, to);
        EXPECT_EQ(doc.borderLayoutAt(0), c);
        EXPECT_EQ(doc.borderCountOfTemplate(), 3);
    }
}

TEST_F(TemplateTest, PhotoList)
{
    QKTemplateInstance doc(layered());
    // No list and an empty list are different states: adding nullopt fails and creates none, while
    // adding an empty list creates one.
    EXPECT_FALSE(doc.matterList().has_value());
    EXPECT_FALSE(doc.addMatIDToList(std::nullopt));
    EXPECT_FALSE(doc.matterList().has_value());
    EXPECT_TRUE(doc.addMatIDToList(QStringList{}));
    EXPECT_TRUE(doc.matterList().has_value());
    // Duplicates are kept, since the same photo may be listed more than once, so the count is 3.
    EXPECT_TRUE(doc.addMatIDToList(QStringList{"a", "b", "a"}));
    EXPECT_EQ(doc.matterCount(), 3);
    EXPECT_EQ(doc.getMatterAtIndex(1), "b");
    EXPECT_TRUE(doc.getMatterAtIndex(3).isNull());
    EXPECT_TRUE(doc.getMatterAtIndex(-1).isNull());
    EXPECT_TRUE(doc.matterIdentifyIsExist("a"));
    EXPECT_FALSE(doc.matterIdentifyIsExist("c"));

    // Removes the first match and no other: [a, b, a] becomes [b, a].
    EXPECT_TRUE(doc.removeMatIDFromList("a"));
    EXPECT_EQ(*doc.matterList(), (QStringList{"b", "a"}));
    // Declared before the failing calls so that it catches what they log.
    platform::LogCapture log;
    EXPECT_FALSE(doc.removeMatIDFromList("zzz"));
    EXPECT_FALSE(doc.removeMatIDFromList(QString()));
    EXPECT_TRUE(log.contains(QStringLiteral("matter remove fail")));
    EXPECT_EQ(*doc.matterList(), (QStringList{"b", "a"}));
}

TEST_F(TemplateTest, TakingAPhotoOutOfASlot)
{
    QKTemplateInstance doc(layered());
    slotAt(doc, 0)->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos("p1", {0, 0, 200, 200}));
    // p1 is listed twice to show that emptying one slot takes one entry out of the list.
    doc.addMatIDToList(QStringList{"p1", "p2", "p1"});

    // Index 2 is a text and 9 does not exist; both are passed over without disturbing slot 0.
    doc.modifyResources_statusIsChanged({0, 2, 9}, true);
    EXPECT_TRUE(slotAt(doc, 0)->resourceLayout()->bImageStatusChanged());

    // Clears the slot and drops the first p1, so [p1, p2, p1] becomes [p2, p1].
    doc.removeMatterFromBorderAt(0);
    EXPECT_FALSE(slotAt(doc, 0)->resourceLayout());
    EXPECT_EQ(*doc.matterList(), (QStringList{"p2", "p1"}));

    platform::LogCapture log;
    // With no photo in the slot there is no identify to remove, so the failure is logged and the
    // remaining p1 stays.
    doc.removeMatterFromBorderAt(0); // now empty
    EXPECT_TRUE(log.contains(QStringLiteral("matter remove fail")));
    EXPECT_EQ(*doc.matterList(), (QStringList{"p2", "p1"}));
}

TEST_F(TemplateTest, StyleDictionaries)
{
    QKTemplateInstance doc(layered());
    const auto s = slotAt(doc, 0);
    const auto text = std::dynamic_pointer_cast<QKText>(doc.borderLayoutAt(2));
    const platform::Color red = platform::Color::deviceRGB(1, 0, 0, 1);

    // Numbers arrive as strings. Widths and blur radii lose their fraction, 3.9 giving 3, while a
    // corner radius keeps it, 2.5 staying 2.5.
    doc.singleBorderInfoChanged_withIndex({{"QKLayoutBorderWidth", QStringLiteral("3.900000")}}, 0);
    EXPECT_EQ(s->borderWidth(), 3);
    doc.singleBorderInfoChanged_withIndex({{"QKLayoutBorderCorner", QStringLiteral("2.500000")}}, 0);
    EXPECT_EQ(s->cornersRadius(), 2.5);
    doc.singleBorderInfoChanged_withIndex({{"QKLayoutBorderColor", QVariant::fromValue(red)}}, 0);
    EXPECT_EQ(s->borderColor(), red);
    doc.singleBorderInfoChanged_withIndex({{"QKLayoutBorderWidth", QStringLiteral("8")}}, 2); // a text: nothing
    doc.singleBorderInfoChanged_withIndex({{"Unknown", QStringLiteral("8")}}, 0);
    // Text that is not a number reads as 0 and is applied, so the width falls from 3 to 0 instead
    // of staying.
    doc.singleBorderInfoChanged_withIndex({{"QKLayoutBorderWidth", QStringLiteral("not a number")}}, 0);
    EXPECT_EQ(s->borderWidth(), 0);

    // Shadow changes reach texts as well as slots, whereas the border change on index 2 above did
    // nothing.
    doc.borderShadowInfoChanged_withBdIndex({{"QKLayoutShadowBlurRadius", QStringLiteral("2.700000")}}, 2);
    EXPECT_EQ(text->textShaowBlurRadius(), 2);
    // The value under this key is a whole Size, so both width and height of the offset are set.
    doc.borderShadowInfoChanged_withBdIndex({{"QKLayoutShadowOffsetY", QVariant::fromValue(Size{3, -4})}}, 2);
    EXPECT_EQ(text->textShadowOffset(), (Size{3, -4}));
    doc.borderShadowInfoChanged_withBdIndex({{"QKLayoutShadowColor", QVariant::fromValue(red)}}, 0);
    EXPECT_EQ(s->borderShadowColor(), red);

    const platform::Color blue = platform::Color::deviceRGB(0, 0, 1, 1);
    doc.allBorderInfoChanged({{"QKLayoutBorderColor", QVariant::fromValue(blue)},
                              {"QKLayoutBorderWidth", QStringLiteral("5.500000")},
                              {"QKLayoutBorderCorner", QStringLiteral("1.250000")}});
    EXPECT_EQ(s->borderWidth(), 5);
    EXPECT_EQ(s->cornersRadius(), 1.25);
    EXPECT_EQ(s->borderColor(), blue);

    // The offset comes from the X key alone.
    doc.allBorderShadowInfoChanged({{"QKLayoutShadowColor", QVariant::fromValue(blue)},
                                    {"QKLayoutShadowOffsetX", QVariant::fromValue(Size{1, 2})},
                                    {"QKLayoutShadowOffsetY", QVariant::fromValue(Size{7, 7})},
                                    {"QKLayoutShadowBlurRadius", QStringLiteral("4.900000")}});
    // The clip art at index 1 takes the shadow too. Its offset is {1, 2}, not the {7, 7} given
    // under the Y key.
    for (qint64 i : {0, 1}) {
        EXPECT_EQ(slotAt(doc, i)->borderShaowBlurRadius(), 4);
        EXPECT_EQ(slotAt(doc, i)->borderShadowOffset(), (Size{1, 2}));
    }
    EXPECT_EQ(text->textShadowColor(), blue);
}

TEST_F(TemplateTest, BackgroundChanges)
{
    QKTemplateInstance doc(layered());
    auto t = doc.template_();
    // `change` holds the kind first, then the background identify and, for kind "0", the expand
    // type as a number or a string.
    struct Case {
        QVariantList change;
        QString background;
        int expand;
        double transparency;
    };
    t->setCanvasTransparent(0.5);
    t->setExpandType(1);
    // The cases run in order on one template. Kind "1" sets expand type 3, kind "0" takes its
    // third entry, and kind "2" clears the background; its expected 2 is also what the case before
    // leaves.
    for (const Case& c : {
             Case{{"1", "pat"}, "pat", 3, 0},
             Case{{"0", "pic", 0}, "pic", 0, 0},
             Case{{"0", "pic2", "2"}, "pic2", 2, 0},
             Case{{"2"}, QString(), 2, 0},
         }) {
        SCOPED_TRACE(c.change.first().toString().toStdString());
        // Set again for each case, so that the drop to 0 is seen every time.
        t->setCanvasTransparent(0.5);
        doc.changingTemplateBackground(c.change);
        EXPECT_EQ(t->backgroundID(), c.background);
        // Null and empty strings compare equal in Qt, so the cleared background needs this check
        // of its own.
        EXPECT_EQ(t->backgroundID().isNull(), c.background.isNull());
        EXPECT_EQ(t->expandType(), c.expand);
        EXPECT_EQ(t->canvasTransparent(), c.transparency);
    }
    // Unknown kinds and arrays too short for their kind change nothing.
    t->setBackgroundID("keep");
    // In turn: an unknown kind, kind "0" without its expand type, kind "1" without its identify,
    // and no kind at all.
    for (const QVariantList& change : {QVariantList{"5", "x", 1}, QVariantList{"0", "x"}, QVariantList{"1"},
                                       QVariantList{}}) {
        t->setCanvasTransparent(0.5);
        doc.changingTemplateBackground(change);
        EXPECT_EQ(t->backgroundID(), "keep");
        EXPECT_EQ(t->canvasTransparent(), 0.5);
    }
}

TEST_F(TemplateTest, SavingBackEmptiesSlotsAndStoresACopy)
{
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    auto original = layered();
    ASSERT_TRUE(mgr->addTemplateByTemplate(original));
    // The new template is the last one. Its index is taken from the count because the shared
    // catalogue may already hold others.
    const qint64 index = mgr->getTemplateCount() - 1;

    QKTemplateInstance doc(original);
    slotAt(doc, 0)->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos("p1", {0, 0, 200, 200}));
    slotAt(doc, 0)->setBorderWidth(6);
    doc.addMatIDToList(QStringList{"p1"});
    EXPECT_EQ(std::dynamic_pointer_cast<TSYBorderLayout>(original->getBorderLayoutAtIndex(0))->borderWidth(), 0);

    ASSERT_TRUE(doc.saveTemplateAt(index));
    // Saving empties the slots of the working copy as well, but the document's photo list keeps
    // p1.
    EXPECT_FALSE(slotAt(doc, 0)->resourceLayout());
    EXPECT_EQ(*doc.matterList(), QStringList{"p1"});
    // The catalogue holds a copy, not the working copy: an edit after the
    // save is not in the catalogue, so the next write of the template list
    // (for any other template) cannot store it without the user saving it,
    // and discarding it really discards it.
    const auto saved = std::dynamic_pointer_cast<QKTemplate>(mgr->getTemplateByIndex(index));
    ASSERT_TRUE(saved);
    EXPECT_NE(saved, doc.template_());
    slotAt(doc, 0)->setBorderWidth(9);
    EXPECT_EQ(std::dynamic_pointer_cast<TSYBorderLayout>(saved->getBorderLayoutAtIndex(0))->borderWidth(), 6);
    // Runs after the unsaved width of 9, so a catalogue sharing the working copy would write 9
    // here.
    ASSERT_TRUE(mgr->updateDataInfo(kQKResourceTypeTemplate));

    // Written to the user templates: a catalogue loaded afresh reads it back.
    QKResourceMgr reloaded;
    const auto read = std::dynamic_pointer_cast<QKTemplate>(reloaded.getTemplateByIndex(index));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->resourceIdentify(), "L");
    ASSERT_EQ(read->borderCount(), 4);
    // 6 is the width at the time of the save.
    EXPECT_EQ(std::dynamic_pointer_cast<TSYBorderLayout>(read->getBorderLayoutAtIndex(0))->borderWidth(), 6);
}

TEST_F(TemplateTest, CatalogueMakesTemplatesThroughThisClass)
{
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    ASSERT_TRUE(mgr->addTemplateWithID_withName_withCategory("New", "Fresh", "Layout"));
    // The cast succeeds only if the catalogue built a real QKTemplate for the new entry.
    const auto made = std::dynamic_pointer_cast<QKTemplate>(mgr->getTemplateByIdentify("New"));
    ASSERT_TRUE(made);
    // The canvas size a new template starts with, as none was passed in.
    EXPECT_EQ(made->canvasSize(), (Size{800, 600}));
    EXPECT_EQ(made->templateCategory(), "Layout");
}
