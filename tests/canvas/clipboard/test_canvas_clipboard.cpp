/*
 * Tests copy, cut and paste of collage elements through the system clipboard. A copy writes
 * archived elements under one pasteboard type per kind, plus a record of the collage's size. A
 * paste decodes them, refits their rectangles if the source size calls for it, appends them to the
 * template and selects them. The tests also place data on the clipboard themselves, to check that
 * unusable or oversized content leaves the template, scenes and selection as they were. The
 * clipboard is shared by the process, so SetUp empties it before each test.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "model/QKCalendar/QKCalendar.h"
#include "model/QKModelClasses.h"
#include "model/QKText.h"
#include "model/vocabulary/QKPasteboard.h"
#include "model/vocabulary/QKPasteboardTypes.h"
#include "platform/KeyedArchive.h"
#include "canvas/QKCanvasAppSideInterface.h"
#include "tests/canvas/multi/EditingFixture.h"
#include "tests/support/PeakMemory.h"

using platform::Rect;
using platform::Size;

namespace {

// The pasteboard type names are plain C strings, while the pasteboard takes QString.
QString type(const char* name)
{
    return QString::fromLatin1(name);
}

class ClipboardTest : public EditingFixture {
protected:
    void SetUp() override
    {
        EditingFixture::SetUp();
        // Registered before any test archives model objects or reads them back.
        QKRegisterModelClasses();
        QGuiApplication::clipboard()->clear();
    }

    // Slot (with a photo) 0, text 1, calendar 2, and one more slot 3.
    void openMixed(const Size& canvas = {450, 300})
    {
        open({{10, 20, 100, 80}}, canvas);
        givePhoto(0, {0, 10, 120, 100});
        auto text = QKText::initTextMgr({150, 30, 70, 40});
        text->setTextStr(QStringLiteral("Hello"));
        text->setResourceRotateDegree(-15);
        templ()->addTextToTemplateLickBorder(text);
        auto calendar = QKCalendar::init();
        calendar->setResourcePos({240, 40, 160, 200});
        templ()->addCalendarToTemplateLickBorder(calendar);
        templ()->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {300, 250, 20, 20});
        // Called after all elements are in the template, so that the view has a scene for each of
        // the four.
        c.openglDatasource();
    }
};

} // namespace

TEST_F(ClipboardTest, CopyAndPasteInTheSameCollageLaysTheCopiesOverTheOriginals)
{
    openMixed();
    // Selection order is not paste order: slotData, then texts, then calendars.
    c._mulBorderIndexs = {2, 1, 0};
    c._selBorderIndex = 2;
    ASSERT_TRUE(c.openGLViewCanCopy(nullptr));
    ASSERT_FALSE(c.openGLViewCanPaste(nullptr));
    c.openGLViewCopy(nullptr);
    ASSERT_TRUE(c.openGLViewCanPaste(nullptr));
    EXPECT_EQ(QKPasteboard::generalPasteboard().copySpaceSize(), QSizeF(450, 300));

    // The paste point does not matter here: the source and target sizes are equal, so the copies
    // keep the originals' exact rectangles.
    c.openGLViewPaste_atMousePoint(nullptr, {5, 5});

    ASSERT_EQ(templ()->borderCount(), 7);
    // The four originals keep indices 0 to 3 and the copies follow: the slot at 4, the text at 5
    // and the calendar at 6.
    auto slotCopy = slot(4);
    auto textCopy = std::dynamic_pointer_cast<QKText>(element(5));
    auto calendarCopy = std::dynamic_pointer_cast<QKCalendar>(element(6));
    ASSERT_TRUE(slotCopy);
    ASSERT_TRUE(textCopy);
    ASSERT_TRUE(calendarCopy);
    // The paste must decode a new object; sharing the original would make later edits change both.
    EXPECT_NE(slotCopy, slot(0));
    EXPECT_EQ(slotCopy->resourcePos(), frame(0));
    EXPECT_EQ(slotCopy->borderID(), QStringLiteral("Frame_1"));
    ASSERT_TRUE(slotCopy->resourceLayout());
    EXPECT_EQ(slotCopy->resourceLayout()->resourceID(), QStringLiteral("photo-0"));
    EXPECT_EQ(slotCopy->resourceLayout()->resourcePos(), Rect(0, 10, 120, 100));
    EXPECT_EQ(textCopy->resourcePos(), frame(1));
    EXPECT_EQ(textCopy->textStr(), QStringLiteral("Hello"));
    EXPECT_EQ(textCopy->resourceRotateDegree(), -15);
    EXPECT_EQ(calendarCopy->resourcePos(), frame(2));

    EXPECT_EQ(c._mulBorderIndexs, (QList<qint64>{4, 5, 6}));
    // With several elements pasted, the last one also becomes the single selection.
    EXPECT_EQ(c._selBorderIndex, 6);
    // Seven elements and one scene more, the same offset as before the paste.
    ASSERT_EQ(view.scenesCount(), 8);
    // Scenes are in view units, which are twice the template's here.
    EXPECT_EQ(scene(4), doubled(frame(4)));
    EXPECT_EQ(scene(6), doubled(frame(6)));
    EXPECT_TRUE(c._bEdit);
    EXPECT_TRUE(c._bTemplateIsEdited);
}

// The pasted element alone is the selection: a multiple selection left
// standing would keep its outlines on the elements before the paste.
TEST_F(ClipboardTest, PasteOfOneElementSelectsItAlone)
{
    openMixed();
    c._selBorderIndex = 1;
    c.openGLViewCopy(nullptr);
    // Only the kind that was copied is written, so a paste finds no stale slots or calendars.
    EXPECT_TRUE(QKPasteboard::generalPasteboard().hasType(type(QK_Texture_type)));
    EXPECT_FALSE(QKPasteboard::generalPasteboard().hasType(type(QK_Border_type)));
    EXPECT_FALSE(QKPasteboard::generalPasteboard().hasType(type(QK_Calendar_type)));

    c._mulBorderIndexs = {0, 3};
    c.openGLViewPaste_atMousePoint(nullptr, {});
    ASSERT_EQ(templ()->borderCount(), 5);
    EXPECT_TRUE(std::dynamic_pointer_cast<QKText>(element(4)));
    EXPECT_EQ(c._selBorderIndex, 4);
    EXPECT_TRUE(c._mulBorderIndexs.isEmpty());

    // The clipboard outlives the paste: a second paste adds another copy.
    c.openGLViewPaste_atMousePoint(nullptr, {});
    EXPECT_EQ(templ()->borderCount(), 6);
}

TEST_F(ClipboardTest, CopyWithNothingSelectedLeavesTheClipboardAlone)
{
    openMixed();
    // Copy has to give up before it clears the clipboard, or text from elsewhere would be lost.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    c._selBorderIndex = -1;
    EXPECT_FALSE(c.openGLViewCanCopy(nullptr));
    EXPECT_FALSE(c.openGLViewCanCut(nullptr));
    c.openGLViewCopy(nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    // Plain text is not one of the pasteable types, so paste is refused and the edit flag stays
    // off.
    EXPECT_FALSE(c.openGLViewCanPaste(nullptr));
    c.openGLViewPaste_atMousePoint(nullptr, {});
    EXPECT_EQ(templ()->borderCount(), 4);
    EXPECT_FALSE(c._bEdit);
}

TEST_F(ClipboardTest, SizeRecordAloneIsNothingToPaste)
{
    openMixed();
    // The object is a handle on the shared clipboard: what is written through it here is what the
    // controller reads.
    QKPasteboard pasteboard = QKPasteboard::generalPasteboard();
    pasteboard.clearContents();
    // The size only describes other data, so it must not enable paste by itself.
    pasteboard.setCopySpaceSize({450, 300});
    EXPECT_FALSE(c.openGLViewCanPaste(nullptr));
    c.openGLViewPaste_atMousePoint(nullptr, {});
    EXPECT_EQ(templ()->borderCount(), 4);
}

TEST_F(ClipboardTest, ForeignOrHostileDataPastesNothing)
{
    openMixed();
    auto otherTemplate = QKTemplate::initWithID_withName_withCategory(QStringLiteral("x"), QStringLiteral("x"),
                                                                     QStringLiteral("Layout"));
    // Each case fails at a different stage: bytes that do not decode, an array of strings, a model
    // object of a kind not accepted for the type, a slot filed as a text, and a calendar of the
    // right class but outside an array. All must be turned down before the template is touched.
    const struct {
        const char* name;
        const char* type;
        QByteArray data;
    } cases[] = {
        {"not an archive", QK_Border_type, QByteArray("\x00\x01garbage", 9)},
        {"strings", QK_Border_type,
         platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue(QStringList{"a", "b"}))},
        {"a class the type does not allow", QK_Border_type,
         platform::KeyedArchiver::archivedDataWithRootObject(
             platform::ArchiveValue::array({platform::ArchiveValue(otherTemplate)}))},
        {"a slot under the text type", QK_Texture_type,
         platform::KeyedArchiver::archivedDataWithRootObject(
             platform::ArchiveValue::array({platform::ArchiveValue(slot(0))}))},
        {"a lone object, not an array", QK_Calendar_type,
         platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue(QKCalendar::init()))},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Without this a failed archiving would pass the case for the wrong reason, as nothing
        // would be there to paste.
        ASSERT_FALSE(tc.data.isEmpty());
        QKPasteboard pasteboard = QKPasteboard::generalPasteboard();
        pasteboard.clearContents();
        pasteboard.setData_forType(tc.data, type(tc.type));
        // The record equals the canvas size, so a refit plays no part and the outcome depends on
        // the payload alone.
        pasteboard.setCopySpaceSize({450, 300});
        const int scenes = int(view.scenesCount());

        c.openGLViewPaste_atMousePoint(nullptr, {});

        EXPECT_EQ(templ()->borderCount(), 4);
        EXPECT_EQ(view.scenesCount(), scenes);
        EXPECT_FALSE(c._bEdit);
        EXPECT_FALSE(c._bTemplateIsEdited);
    }
}

TEST_F(ClipboardTest, PasteIntoASmallerCollageShrinksAndCentresTheGroup)
{
    // Copied from a 2000 x 1000 collage: the group spans it whole.
    open({{0, 0, 1000, 500}, {1000, 500, 1000, 500}}, {2000, 1000});
    c._mulBorderIndexs = {0, 1};
    c.openGLViewCopy(nullptr);

    open({}, {1000, 1000});
    c.openGLViewPaste_atMousePoint(nullptr, {});
    ASSERT_EQ(templ()->borderCount(), 2);
    // The group is 2000 wide and the target 1000, so the scale is 0.5 and the group becomes 1000 x
    // 500. Centring leaves (1000 - 500) / 2 = 250 below it, which is this slot's y; the other slot
    // lands at 500 x 0.5 + 250 = 500.
    EXPECT_EQ(frame(0), Rect(0, 250, 500, 250));
    EXPECT_EQ(frame(1), Rect(500, 500, 500, 250));
}

TEST_F(ClipboardTest, RefitOfTheGroupBox)
{
    // The source and current sizes decide whether anything moves: equal sizes return the
    // rectangles untouched, even if they reach outside. Otherwise the box is cut to the source
    // canvas, scaled down if it is too large and centred. In "partly outside" the cut box is 200 x
    // 100 and the scale 0.5, so the element starts at -100 x 0.5 = -50 with width 300 x 0.5 = 150,
    // and y is (100 - 50) / 2 = 25.
    const struct {
        const char* name;
        Size source;
        Size current;
        QList<Rect> rects;
        QList<Rect> fitted;
    } cases[] = {
        {"same size", {1000, 1000}, {1000, 1000}, {{-50, 10, 3000, 20}}, {{-50, 10, 3000, 20}}},
        {"shrunk", {2000, 1000}, {1000, 1000}, {{0, 0, 2000, 1000}}, {{0, 250, 1000, 500}}},
        // Fits already: moved so that its box starts at (200, 150), never enlarged.
        {"moved", {1000, 1000}, {800, 600}, {{100, 100, 300, 100}, {300, 300, 200, 100}},
         {{200, 150, 300, 100}, {400, 350, 200, 100}}},
        // Only the inside part (0..200 x 0..100) makes the box; the element keeps its whole size.
        {"partly outside", {200, 100}, {100, 100}, {{-100, 0, 300, 100}}, {{-50, 25, 150, 50}}},
        // A box without height limits only by its width.
        {"flat", {400, 400}, {100, 100}, {{0, 50, 200, 0}}, {{0, 50, 100, 0}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The target size is taken from the open template, while the source size is an argument.
        open({}, tc.current);
        EXPECT_EQ(c.caculateToFitNew_oriSpaceSize(tc.rects, tc.source), tc.fitted);
    }
}

TEST_F(ClipboardTest, PasteWithoutUsableSizeRecordKeepsTheRectangles)
{
    openMixed();
    c._selBorderIndex = 0;
    c.openGLViewCopy(nullptr);
    // Kept aside because each round below clears the clipboard and writes the slot again with a
    // different record.
    const QByteArray slotData = QKPasteboard::generalPasteboard().dataForType(type(QK_Border_type));
    // Into a larger collage, where a refit would move the element.
    open({}, {900, 600});
    // No record, a negative size, a NaN and a zero size all count as unusable and must not reach
    // the scaling.
    const std::optional<QSizeF> records[] = {std::nullopt, QSizeF(-5, 10), QSizeF(qQNaN(), 3), QSizeF(0, 0)};
    for (const std::optional<QSizeF>& size : records) {
        QKPasteboard pasteboard = QKPasteboard::generalPasteboard();
        pasteboard.clearContents();
        pasteboard.setData_forType(slotData, type(QK_Border_type));
        if (size)
            pasteboard.setCopySpaceSize(*size);
        const qint64 before = templ()->borderCount();
        c.openGLViewPaste_atMousePoint(nullptr, {});
        ASSERT_EQ(templ()->borderCount(), before + 1);
        // A refit would centre the 100 x 80 slot in 900 x 600, at (400, 260). Staying at (10, 20)
        // shows that none took place.
        EXPECT_EQ(frame(before), Rect(10, 20, 100, 80));
    }
}

namespace {

// Stands in for the application side: keeps the failure messages so a test can count them, and
// ignores the other callbacks.
class FailureRecorder : public QKCanvasAppSideInterface {
public:
    void changeClipArtCtrlStatus(const QString&) override {}
    void updateRigntTabName(const QString&) override {}
    void reportFailure(const QString& what, const QString& reason) override { failures.append(what + " " + reason); }
    QStringList failures;
};

} // namespace

// Another program's clipboard data: a payload of a kilobyte can name elements
// of any size and number. Elements reaching beyond the canvas are refit into
// it as a copy from a larger collage is, and a paste whose elements would draw
// more than a bound of pixels in all is refused with a message. What the
// process took is read from the process itself.
TEST_F(ClipboardTest, AnotherProgramsHugeElementsAreRefitAndThePasteIsBounded)
{
    FailureRecorder side;
    // The controller is given a plain pointer to a local object, so it has to be detached before
    // the test ends.
    c.setAppSide(&side);
    const auto slotAt = [](const Rect& r, std::optional<Rect> photo = std::nullopt) {
        auto slot = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_1"), r);
        if (photo)
            slot->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(QStringLiteral("photo-x"), *photo));
        return platform::ArchiveValue(slot);
    };
    // The accepted cases have no size record and are shrunk to fit: a 20000 x 20000 group on a 450
    // x 300 canvas is scaled by 300 / 20000 = 0.015 to 300 x 300. The refused ones carry the
    // canvas size, so nothing shrinks them, and they ask for 400 million pixels: four times 10000
    // x 10000, or one 20000 x 20000 photo. The photo counts at its own size, however small its
    // slot is.
    const struct {
        const char* name;
        platform::ArchiveArray elements;
        std::optional<QSizeF> record;
        bool pasted;
    } cases[] = {
        {"one 20000 x 20000 slot", {slotAt({0, 0, 20000, 20000})}, std::nullopt, true},
        {"four 10000 x 10000 slots",
         {slotAt({0, 0, 10000, 10000}), slotAt({10000, 0, 10000, 10000}), slotAt({0, 10000, 10000, 10000}),
          slotAt({10000, 10000, 10000, 10000})},
         std::nullopt, true},
        // A size record equal to the canvas asks for no refit.
        {"four stacked 10000 x 10000 slots, as if from this canvas",
         {slotAt({0, 0, 10000, 10000}), slotAt({0, 0, 10000, 10000}), slotAt({0, 0, 10000, 10000}),
          slotAt({0, 0, 10000, 10000})},
         QSizeF(450, 300), false},
        {"a small slot with a 20000 x 20000 photo", {slotAt({10, 10, 100, 100}, Rect(0, 0, 20000, 20000))},
         QSizeF(450, 300), false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        openMixed();
        // A selection to lose: a refused paste must leave it exactly like this.
        c._mulBorderIndexs = {1, 2};
        c._bTemplateIsEdited = false;
        // The recorder serves all cases, so messages of an earlier one must not be counted again.
        side.failures.clear();
        const QByteArray payload =
            platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue::array(tc.elements));
        ASSERT_LT(payload.size(), 4096);
        QKPasteboard pasteboard = QKPasteboard::generalPasteboard();
        pasteboard.clearContents();
        pasteboard.setData_forType(payload, type(QK_Border_type));
        if (tc.record)
            pasteboard.setCopySpaceSize(*tc.record);

        // The peak is reset just before the paste and compared with the memory resident at that
        // moment, so buffers that are freed again before the paste returns are counted too. The
        // limit is 256 MB.
        ASSERT_TRUE(tessaly::test::PeakMemory::resetPeak());
        const qint64 before = tessaly::test::PeakMemory::resident();
        c.openGLViewPaste_atMousePoint(nullptr, {});
        const qint64 took = tessaly::test::PeakMemory::peak() - before;
        EXPECT_LT(took, 256 << 20) << took / (1 << 20) << " MB";

        if (!tc.pasted) {
            EXPECT_EQ(templ()->borderCount(), 4);
            EXPECT_EQ(c._mulBorderIndexs, (QList<qint64>{1, 2}));
            EXPECT_FALSE(c._bTemplateIsEdited);
            // One refused paste gives one message, not one for each element.
            EXPECT_EQ(side.failures.size(), 1);
            continue;
        }
        EXPECT_TRUE(side.failures.isEmpty());
        ASSERT_EQ(templ()->borderCount(), 4 + qsizetype(tc.elements.size()));
        for (qint64 i = 4; i < templ()->borderCount(); ++i) {
            const Rect r = frame(i);
            EXPECT_GE(r.origin.x, 0);
            EXPECT_GE(r.origin.y, 0);
            // Scaling is done in floating point, so the far edges get a tiny allowance.
            EXPECT_LE(r.origin.x + r.size.width, 450 + 1e-9);
            EXPECT_LE(r.origin.y + r.size.height, 300 + 1e-9);
        }
    }
    c.setAppSide(nullptr);
}

TEST_F(ClipboardTest, CutCopiesTheSelectionThenRemovesItAndItsScene)
{
    openMixed();
    c._selBorderIndex = 3;
    ASSERT_TRUE(c.openGLViewCanCut(nullptr));
    c.openGLViewCut(nullptr);
    EXPECT_EQ(templ()->borderCount(), 3);
    // Four elements had five scenes; the cut has to remove the scene along with the element, or
    // later indices would no longer match.
    EXPECT_EQ(view.scenesCount(), 4);
    // Index 3 no longer exists, so the selection is dropped rather than moved to a neighbour.
    EXPECT_EQ(c._selBorderIndex, -1);
    EXPECT_TRUE(c._bEdit);
    // Read back after the removal: the clipboard holds an archive of its own and does not depend
    // on the element in the template. Even a single element is stored as an array, the form that
    // paste expects.
    const auto pasted = QKPasteboard::generalPasteboard().archivedValueForType(type(QK_Border_type));
    ASSERT_EQ(pasted.toArray().size(), 1);
    EXPECT_EQ(pasted.toArray()[0].objectAs<TSYBorderLayout>()->resourcePos(), Rect(300, 250, 20, 20));
}

TEST(ClipboardTypes, DeclaredInOrder)
{
    // The size record is listed with the element types although it is not pasteable alone.
    // QStringList compares in order, so a reordering fails here as well.
    EXPECT_EQ(AppDelegate::copyPasteSupportType(),
              (QStringList{"QK_Border_type", "QK_Calendar_type", "QK_Texture_type", "QK_CopySpace_Size"}));
}
