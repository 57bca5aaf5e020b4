/*
 * Checks commands on several elements at once: aligning edges, even spacing, rubber band
 * selection, and moving or turning a group. Alignment and spacing run as one command on
 * _mulBorderIndexs, whereas moves and turns first record the members' state and then apply each
 * pointer position to that record. Changes go to the document, and the scenes follow within the
 * command or through a separate update call, so most tests look at both. Angles and photos are
 * checked along the way, since a photo must travel with its slot.
 */
#include <gtest/gtest.h>

#include "tests/canvas/multi/EditingFixture.h"

using platform::Point;
using platform::Rect;

namespace {

class MultipleSelectionTest : public EditingFixture {};

struct AlignCase {
    const char* name;
    qint64 tag;
    // Expected origins of members 0 (the reference), 1 and 2.
    Point origins[3];
};

} // namespace

TEST_F(MultipleSelectionTest, EdgeAlignmentMovesEveryMemberToTheReferenceEdge)
{
    // Reference (40, 20, 50, 30): left 40, right 90, top 50, bottom 20.
    const AlignCase cases[] = {
        {"left", 0, {{40, 20}, {40, 60}, {40, 10}}},
        {"right", 1, {{40, 20}, {60, 60}, {30, 10}}},
        {"top", 2, {{40, 20}, {100, 10}, {200, 30}}},
        {"bottom", 3, {{40, 20}, {100, 20}, {200, 20}}},
    };
    for (const AlignCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Reopened for each case, because the previous alignment has moved the members.
        open({{40, 20, 50, 30}, {100, 60, 30, 40}, {200, 10, 60, 20}});
        givePhoto(1, {90, 50, 50, 60});
        // Alignment uses the unturned rectangle, so this angle must not influence the expected
        // origin.
        slot(2)->setResourceRotateDegree(30);
        // The reference is deliberately not the first entry, so it has to come from
        // _firstIndexOfMulSelect and not from the list order.
        c._mulBorderIndexs = {2, 0, 1};
        c._firstIndexOfMulSelect = 0;
        const int redraws = view.redraws;

        c.borderLayoutActionChanged(tc.tag);

        const Rect before[] = {{40, 20, 50, 30}, {100, 60, 30, 40}, {200, 10, 60, 20}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(frame(i).origin, tc.origins[i]) << "member " << i;
            EXPECT_EQ(frame(i).size, before[i].size) << "member " << i;
            // Comparing with the doubled rectangle shows that the scene was updated along with the
            // document.
            EXPECT_EQ(scene(i), doubled(frame(i))) << "member " << i;
        }
        // The photo moves with its slot; the turned member keeps its angle.
        const Point moved{tc.origins[1].x - 100, tc.origins[1].y - 60};
        EXPECT_EQ(slot(1)->resourceLayout()->resourcePos(), Rect(90 + moved.x, 50 + moved.y, 50, 60));
        EXPECT_EQ(element(2)->resourceRotateDegree(), 30);
        EXPECT_GT(view.redraws, redraws);
        EXPECT_FALSE(c._bEdit);
        EXPECT_TRUE(c._bTemplateIsEdited);
    }
}

TEST_F(MultipleSelectionTest, AlignmentWithoutReferenceUsesZeroAndUnknownTagOnlyRedraws)
{
    open({{40, 20, 50, 30}, {100, 60, 30, 40}});
    c._mulBorderIndexs = {0, 1};
    c._firstIndexOfMulSelect = -1;
    EXPECT_EQ(c.edgeValueByType(1), 0);
    c.multipleBorderLayoutActionChanged(1);
    // With the right edge taken as 0, each member starts at minus its width: -50 and -30.
    EXPECT_EQ(frame(0).origin, (Point{-50, 20}));
    EXPECT_EQ(frame(1).origin, (Point{-30, 60}));

    c._firstIndexOfMulSelect = 1;
    for (qint64 tag : {qint64(9), qint64(6), qint64(-1)}) {
        const int redraws = view.redraws;
        c.borderLayoutActionChanged(tag);
        EXPECT_EQ(frame(0).origin, (Point{-50, 20}));
        // Exactly one redraw is expected for each unknown tag, even though nothing moved.
        EXPECT_EQ(view.redraws, redraws + 1);
    }
}

namespace {

struct SpacingCase {
    const char* name;
    std::int32_t type; // 4 horizontal, 5 vertical
    std::vector<Rect> frames;
    // Starts are listed by element index, whereas order lists element indexes by their place after
    // sorting.
    std::vector<double> starts; // expected x (4) or y (5), by element index
    QList<qint64> order;        // the multiple selection afterwards
};

} // namespace

TEST_F(MultipleSelectionTest, EvenSpacingKeepsTheOutermostAndSortsTheSelection)
{
    // The gap is the span from the first start to the last end, less the sum of all sizes, divided
    // by the number of members minus one. It is then laid between the members in order of their
    // start. In the row of five that gives 10 + 13.75 = 23.75, then 23.75 + 20 + 13.75 = 57.5,
    // then 76.25, and the last stays at 100.
    const SpacingCase cases[] = {
        // gap (220 - 10 - 100) / 2 = 55: the middle slot goes to 10 + 50 + 55.
        {"three across", 4, {{10, 0, 50, 10}, {200, 5, 20, 10}, {100, 9, 30, 10}}, {10, 200, 115}, {0, 2, 1}},
        // gap (110 - 0 - 55) / 4 = 13.75.
        {"five across",
         4,
         {{0, 0, 10, 5}, {100, 0, 10, 5}, {30, 0, 20, 5}, {70, 0, 10, 5}, {50, 0, 5, 5}},
         {0, 100, 23.75, 76.25, 57.5},
         {0, 2, 4, 3, 1}},
        // Equal lefts keep their order.
        {"ties keep order", 4, {{0, 0, 10, 5}, {60, 0, 10, 5}, {0, 9, 10, 5}}, {0, 60, 30}, {0, 2, 1}},
        // gap (210 - 0 - 70) / 2 = 70.
        {"three up", 5, {{0, 0, 10, 40}, {5, 200, 10, 10}, {9, 90, 10, 20}}, {0, 200, 110}, {0, 2, 1}},
        {"two stay", 4, {{0, 0, 10, 5}, {90, 0, 10, 5}}, {0, 90}, {0, 1}},
    };
    for (const SpacingCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto t = QKTemplate::initWithID_withName_withCategory(QStringLiteral("s"), QStringLiteral("n"),
                                                             QStringLiteral("Layout"));
        t->setCanvasSize({450, 300});
        QList<qint64> all;
        for (const Rect& r : tc.frames) {
            t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), r);
            all.append(all.size());
        }
        c._collageInstance = QKTemplateInstance::initWithTemplate(t);
        c.openglDatasource();
        // The last slot is turned to show that spacing goes by the unturned rectangle and leaves
        // the angle alone.
        slot(qint64(tc.frames.size()) - 1)->setResourceRotateDegree(45);
        c._mulBorderIndexs = all;

        c.multipleBorderLayoutActionChanged(tc.type);

        for (size_t i = 0; i < tc.frames.size(); ++i) {
            const Rect r = frame(qint64(i));
            const Rect& was = tc.frames[i];
            // Only the coordinate along the spacing direction may change, so the other one is
            // compared with its old value.
            if (tc.type == 4) {
                EXPECT_DOUBLE_EQ(r.origin.x, tc.starts[i]) << "element " << i;
                EXPECT_EQ(r.origin.y, was.origin.y);
            } else {
                EXPECT_DOUBLE_EQ(r.origin.y, tc.starts[i]) << "element " << i;
                EXPECT_EQ(r.origin.x, was.origin.x);
            }
            EXPECT_EQ(r.size, was.size);
            EXPECT_EQ(scene(qint64(i)), doubled(r));
        }
        // The selection itself is left in sorted order, which later steps that read it by position
        // will see.
        EXPECT_EQ(c._mulBorderIndexs, tc.order);
        EXPECT_EQ(element(qint64(tc.frames.size()) - 1)->resourceRotateDegree(), 45);
    }
}

TEST_F(MultipleSelectionTest, SpacingMovesAPhotoWithItsSlot)
{
    open({{10, 0, 50, 10}, {200, 0, 20, 10}, {100, 0, 30, 10}});
    givePhoto(2, {95, -5, 40, 20});
    c._mulBorderIndexs = {0, 1, 2};
    c.borderLayoutHAverageSpace(c._mulBorderIndexs);
    // Slot 2 goes from 100 to 115 as in the first spacing case, so its photo shifts by the same
    // 15.
    EXPECT_EQ(slot(2)->resourceLayout()->resourcePos(), Rect(110, -5, 40, 20));
}

TEST_F(MultipleSelectionTest, NumberHelpers)
{
    // An empty list has no extreme value and yields 0, so a caller cannot tell it from a list
    // whose result is 0.
    EXPECT_EQ(AppDelegate::minNumber({}), 0);
    EXPECT_EQ(AppDelegate::maxNumber({}), 0);
    EXPECT_EQ(AppDelegate::minNumber({3, -2, 7}), -2);
    EXPECT_EQ(AppDelegate::maxNumber({3, -2, 7}), 7);

    QList<double> numbers{5, 1, 5, 0};
    QList<qint64> follower{10, 11, 12, 13};
    // Sorts ascending in place and moves the follower's entries along. The two fives keep their
    // order, so 10 comes before 12.
    AppDelegate::sort(numbers, &follower);
    EXPECT_EQ(numbers, (QList<double>{0, 1, 5, 5}));
    EXPECT_EQ(follower, (QList<qint64>{13, 11, 10, 12}));

    // A follower of another length is left alone.
    QList<qint64> shorter{1, 2};
    numbers = {2, 1, 0};
    AppDelegate::sort(numbers, &shorter);
    EXPECT_EQ(shorter, (QList<qint64>{1, 2}));
}

TEST_F(MultipleSelectionTest, RubberBandSelectsWhatItMeetsOrTouches)
{
    // The points may be any two opposite corners. If they share an x or a y the band has no area
    // and the result is an empty rectangle, as in the next two lines.
    EXPECT_EQ(AppDelegate::newBorderFrameByPoint_withPoint({300, 40}, {100, 240}), Rect(100, 40, 200, 200));
    EXPECT_EQ(AppDelegate::newBorderFrameByPoint_withPoint({100, 40}, {100, 240}), Rect());
    EXPECT_EQ(AppDelegate::newBorderFrameByPoint_withPoint({10, 40}, {100, 40}), Rect());

    // Element 1 only touches the band's template rectangle (50, 20, 100, 100).
    open({{200, 200, 20, 20}, {150, 120, 20, 20}, {60, 30, 10, 10}, {0, 0, 10, 10}});
    slot(2)->setResourceRotateDegree(12.5);
    c._firstIndexOfMulSelect = -1;
    // Element 0 lies outside the band, so it also shows that the band replaces an earlier
    // selection instead of adding to it.
    c._mulBorderIndexs = {0};
    c._downPoint = {300, 240};

    // The band spans x 50 to 150 and y 20 to 120 in the template. Element 1 begins exactly at
    // (150, 120) and counts, while element 2 lies inside. With no reference set, the first one
    // found becomes it.
    c.multipleChoiceBorder({100, 40});
    EXPECT_EQ(c._mulBorderIndexs, (QList<qint64>{1, 2}));
    EXPECT_EQ(c._firstIndexOfMulSelect, 1);
    // Angles are stored under the element index written as text. They are recorded while
    // selecting, ready for a group turn.
    EXPECT_EQ(c._mulSelBdDegDic.value(QStringLiteral("2")), 12.5f);
    EXPECT_TRUE(c._mulSelBdDegDic.contains(QStringLiteral("1")));

    // The band shrinks: the reference stays what it was.
    c.multipleChoiceBorder({200, 100});
    // The band is now x 100 to 150 and y 50 to 120, which element 1 still touches and element 2,
    // ending at x = 70, does not.
    EXPECT_EQ(c._mulBorderIndexs, (QList<qint64>{1}));
    EXPECT_EQ(c._firstIndexOfMulSelect, 1);

    // A band without area selects nothing.
    c.multipleChoiceBorder({300, 100});
    EXPECT_TRUE(c._mulBorderIndexs.isEmpty());
}

TEST_F(MultipleSelectionTest, GroupMoveShiftsEveryMemberAndPhotoByTheDrag)
{
    open({{10, 10, 40, 30}, {100, 50, 60, 40}, {300, 200, 20, 20}, {200, 100, 30, 30}});
    givePhoto(1, {90, 40, 80, 60});
    givePhoto(3, {190, 90, 50, 50});
    slot(1)->setBorderShadowOffset({3, -3});
    c._mulBorderIndexs = {0, 1, 3};
    c._selBorderIndex = 1;
    c.updateMulSelBdOldFrm(c._mulBorderIndexs);
    c.updateMulSelResOldFrm(c._mulBorderIndexs);
    // Only members with a photo get an entry: three members, two rectangles. The list therefore
    // does not line up with the member list by position.
    ASSERT_EQ(c._mulSelResOldFrm, (QList<Rect>{{90, 40, 80, 60}, {190, 90, 50, 50}}));
    // Brings the scenes up to date before they are recorded below. Slot 1 has a shadow, so its
    // scene is not just its doubled rectangle and has to be compared with an earlier reading.
    c.updateMultiSelectsItem(c._mulBorderIndexs);
    QList<Rect> scenesBefore;
    for (qint64 i = 0; i < 4; ++i)
        scenesBefore.append(scene(i));
    c._downPoint = {100, 100};

    // Two drag events: each moves from the state at mouse down, not cumulatively.
    for (const Point& p : {Point{150, 150}, Point{130, 90}}) {
        c.mulSelBorderFrameChanging_withDragPt(c._mulSelBdOldFrm, p);
        c.mulSelResBorderFrameChanging_withDragPt(c._mulSelResOldFrm, p);
        c.updateMultiSelectsItem(c._mulBorderIndexs);
    }

    for (qint64 i : {0, 1, 3}) {
        const Rect s = scene(i);
        EXPECT_EQ(s.origin, (Point{scenesBefore[i].origin.x + 30, scenesBefore[i].origin.y - 10})) << i;
        EXPECT_EQ(s.size, scenesBefore[i].size) << i;
    }
    // Element 2 is not in the selection and must not move.
    EXPECT_EQ(scene(2), scenesBefore[2]);
    EXPECT_EQ(frame(1), Rect(115, 45, 60, 40));
    EXPECT_EQ(slot(1)->resourceLayout()->resourcePos(), Rect(105, 35, 80, 60));
    EXPECT_EQ(slot(3)->resourceLayout()->resourcePos(), Rect(205, 85, 50, 50));
    EXPECT_TRUE(view.log.filter(QStringLiteral("texture")).isEmpty());
    // These helpers leave both edit flags as they were, unlike a move sent through
    // changeBorderFrame_withDragPoint.
    EXPECT_FALSE(c._bEdit);
    EXPECT_FALSE(c._bTemplateIsEdited);
}

TEST_F(MultipleSelectionTest, ReferenceAnglesAreTakenOnlyWithASelection)
{
    open({{10, 10, 40, 30}, {100, 50, 60, 40}});
    slot(0)->setResourceRotateDegree(10.1);
    slot(1)->setResourceRotateDegree(-20);
    c._mulBorderIndexs = {0, 1};
    c._selBorderIndex = -1;
    c.updateMulSelectOldDegree();
    // Without a selected element there is nothing to measure the group's turn against, so no
    // angles are recorded.
    EXPECT_TRUE(c._mulSelBdDegDic.isEmpty());
    c._selBorderIndex = 0;
    c.updateMulSelectOldDegree();
    // 10.1 has no exact binary form, and the reference is kept in single precision. Comparing with
    // the double 10.1 would fail.
    EXPECT_EQ(c._mulSelBdDegDic.value(QStringLiteral("0")), 10.1f);
    EXPECT_EQ(c._mulSelBdDegDic.value(QStringLiteral("1")), -20.f);
}

TEST_F(MultipleSelectionTest, GroupRotationScenesTakeTheMembersAngles)
{
    open({{10, 10, 40, 30}, {100, 50, 60, 40}, {200, 50, 60, 40}});
    slot(0)->setResourceRotateDegree(35);
    slot(2)->setResourceRotateDegree(-10);
    // Filled so that the reset to an empty rectangle can be seen after the update.
    view.setSceneRotatePositionAt(1, {1, 2, 3, 4});
    c.updateMultiSelectsItemRotate({0, 2});
    EXPECT_EQ(view.sceneRotateAngleAt(1), 35);
    EXPECT_EQ(view.sceneRotatePositionAt(1), Rect());
    EXPECT_EQ(view.sceneRotateAngleAt(3), -10);
    // Element 1 is not in the list passed in, so its scene keeps angle 0.
    EXPECT_EQ(view.sceneRotateAngleAt(2), 0);
    // Each turns about its own centre: the rectangles stay.
    EXPECT_EQ(frame(0), Rect(10, 10, 40, 30));
}

TEST_F(MultipleSelectionTest, GroupRotationKeepsTheMembersRelativeAngles)
{
    open({{50, 50, 50, 50}, {100, 50, 60, 40}, {200, 50, 60, 40}, {300, 50, 10, 10}});
    slot(0)->setResourceRotateDegree(10);
    slot(1)->setResourceRotateDegree(20);
    slot(2)->setResourceRotateDegree(-5);
    c._mulBorderIndexs = {1, 0, 2};
    c._selBorderIndex = 0;
    c.updateMulSelectOldDegree();
    // No press takes place here, so the selected element's angle at mouse down is set by hand. It
    // must match the recorded angle of element 0.
    c._selBdDegree = 10;

    // The selected element's centre is (150, 150) in the view: a pointer to
    // its right is a clockwise quarter turn.
    c.mulBorderRotate({250, 150});
    // The turn above writes to the document only as far as this test relies on it. This call hands
    // the new angles to the scenes.
    c.updateMultiSelectsItemRotate(c._mulBorderIndexs);

    // The selected element goes from 10 to -90, a change of -100. The others take the same change:
    // 20 - 100 = -80 and -5 - 100 = -105, which is not brought back into a smaller range.
    EXPECT_DOUBLE_EQ(element(0)->resourceRotateDegree(), -90);
    EXPECT_DOUBLE_EQ(element(1)->resourceRotateDegree(), -80);
    EXPECT_DOUBLE_EQ(element(2)->resourceRotateDegree(), -105);
    EXPECT_EQ(element(3)->resourceRotateDegree(), 0);
    EXPECT_DOUBLE_EQ(view.sceneRotateAngleAt(2), -80);
    EXPECT_EQ(frame(1), Rect(100, 50, 60, 40));
    EXPECT_FALSE(c._bEdit);

    // A second drag event turns from the angles at mouse down again.
    c.mulBorderRotate({150, 250});
    // A pointer straight above gives 0, a change of -10 from the press, so element 1 ends at 20 -
    // 10 = 10. Starting from its current -80 would give a different angle.
    EXPECT_NEAR(element(1)->resourceRotateDegree(), 10, 1e-9);
}
