#include "tests/canvas/drops/CanvasFixture.h"

#include "model/QKCalendar/QKCalendar.h"
#include "model/QKText.h"
#include "model/QKTextDelegate.h"
#include "model/vocabulary/QKNotifications.h"

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

QVariantList payload(const QVariant& first, const Point& p)
{
    return {first, QVariant::fromValue(p)};
}

// A 1200 x 900 canvas shown at half size: the view and the scroll view agree,
// so a dropped picture keeps its own pixel size in template units.
class Additions : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        view.frame = {600, 450};
        scroll.content = {600, 450};
        open(makeTemplate({1200, 900}));
    }
    Point centre() const { return viewPoint({600, 450}); }
};

} // namespace

// Clip art and frames are centred on the drop point; a picture larger than the
// canvas is scaled down to it, a frame a little further.
TEST_F(Additions, ClipArtAndFrameDropsAddOneElementCentredOnThePoint)
{
    const QString bigArt = addStorePicture(2000, 1000, 6, QStringLiteral("big.png"));
    const QString smallArt = addStorePicture(100, 50, 6, QStringLiteral("small.png"));
    const QString bigFrame = addStorePicture(2000, 1000, 3, QStringLiteral("frame.png"));

    c.dropClipArtToCollage_sender(payload(bigArt, centre()), &view);
    ASSERT_EQ(count(), 1);
    EXPECT_TRUE(rectNear(slotAt(0)->resourcePos(), {0, 150, 1200, 600}, 1e-6));
    EXPECT_EQ(slotAt(0)->borderID(), bigArt);
    EXPECT_EQ(c.selBorderIndex(), 0);
    EXPECT_EQ(view.log, QStringList{QStringLiteral("add 1")});
    EXPECT_TRUE(c.bEdit());
    EXPECT_TRUE(c.bTemplateIsEdited());

    c.dropClipArtToCollage_sender(payload(smallArt, centre()), &view);
    ASSERT_EQ(count(), 2);
    EXPECT_TRUE(rectNear(slotAt(1)->resourcePos(), {550, 425, 100, 50}, 1e-6));

    // A dropped frame is work that the close question protects.
    c.setBEdit(false);
    c._bTemplateIsEdited = false;
    c.dropFrameToCollage_sender(payload(bigFrame, centre()), &view);
    ASSERT_EQ(count(), 3);
    EXPECT_TRUE(rectNear(slotAt(2)->resourcePos(), {50, 175, 1100, 550}, 1e-6));
    EXPECT_EQ(slotAt(2)->borderID(), bigFrame);
    EXPECT_EQ(c.selBorderIndex(), 2);
    EXPECT_EQ(view.scenesCount(), 4);
    EXPECT_TRUE(c.bEdit());
    EXPECT_TRUE(c.bTemplateIsEdited());
}

TEST_F(Additions, ClipArtAndFrameDropsWithoutAUsablePictureDoNothing)
{
    const QString art = addStorePicture(20, 20, 6, QStringLiteral("art.png"));
    const QVariantList bad[] = {
        {},
        payload(QStringLiteral("clipArt_unknown.png"), centre()),
        payload(QString(), centre()),
        {art, QStringLiteral("not a point")},
        {art},
    };
    for (const QVariantList& p : bad) {
        c.dropClipArtToCollage_sender(p, &view);
        c.dropFrameToCollage_sender(p, &view);
    }
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(view.log.isEmpty());
    EXPECT_EQ(c.selBorderIndex(), -1);
    EXPECT_FALSE(c.bEdit());
    EXPECT_FALSE(c.bTemplateIsEdited());
}

// A new text is 240 x 120 view units, centred in the view, at any zoom, and
// starts in editing: it is selected and is the text being edited.
TEST_F(Additions, AddTextDropsAnEditingTextInTheMiddleOfTheView)
{
    c.addText();

    ASSERT_EQ(count(), 1);
    auto text = std::dynamic_pointer_cast<QKText>(c._collageInstance->borderLayoutAt(0));
    ASSERT_TRUE(text);
    const Rect inView = c.changeAffineTransform().apply(text->resourcePos());
    EXPECT_TRUE(rectNear(inView, {300 - 120, 225 - 60, 240, 120}, 1e-6));
    EXPECT_EQ(c.selBorderIndex(), 0);
    EXPECT_EQ(c._oldSelBorderIndex, 0);
    EXPECT_EQ(c._editingTextIndex, 0);
    EXPECT_TRUE(text->textView());
    // Its scene is there at once (blank while the editor shows the text).
    EXPECT_EQ(view.log, QStringList{QStringLiteral("add 1")});
    EXPECT_TRUE(c.bEdit());
    EXPECT_TRUE(c.bTemplateIsEdited());

    // The editing view's moves come back to the element through its delegate.
    ASSERT_TRUE(text->delegate());
    const int redraws = view.redraws;
    text->delegate()->textViewFrameChange_rectInView(text.get(), {0, 0, 200, 100});
    EXPECT_TRUE(rectNear(text->resourcePos(), {0, 0, 400, 200}, 1e-6));
    EXPECT_GT(view.redraws, redraws);
}

TEST_F(Additions, HostileTextArchivesAddNothing)
{
    auto calendar = QKCalendar::init();
    const QByteArray otherClass = platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue(calendar));
    ASSERT_FALSE(otherClass.isEmpty());
    auto text = QKText::initTextMgr({0, 0, 10, 10});
    QByteArray truncated = platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue(text));
    truncated.chop(truncated.size() / 2);

    for (const QByteArray& bytes : {QByteArray("not an archive"), otherClass, truncated, QByteArray()}) {
        c.dropTextToCollage_sender(payload(bytes, centre()), &view);
    }
    c.dropTextToCollage_sender({QStringLiteral("text"), QVariant::fromValue(centre())}, &view);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(c.selBorderIndex(), -1);
    EXPECT_FALSE(c.bEdit());
    EXPECT_FALSE(c.bTemplateIsEdited());
}

// The controller registers for the panels' requests when it is made.
TEST_F(Additions, BorderPanelRequestAddsAPlainSlotInTheMiddle)
{
    QKNotificationCenter().post(QString::fromLatin1(QKLayoutAddFrameBorderNotification));

    ASSERT_EQ(count(), 1);
    EXPECT_EQ(slotAt(0)->resourcePos(), (Rect{480, 360, 240, 180}));
    EXPECT_EQ(slotAt(0)->borderID(), QStringLiteral("Frame_1"));
    EXPECT_EQ(slotAt(0)->borderCategory(), TSYBorderLayout::kColourBorder);
    EXPECT_FALSE(slotAt(0)->resourceLayout());
    EXPECT_EQ(c.selBorderIndex(), 0);
    EXPECT_EQ(view.log, QStringList{QStringLiteral("add 1")});
    // A new slot is work that the close question protects.
    EXPECT_TRUE(c.bEdit());

    // Choosing a frame in the panel changes nothing here.
    QKNotificationCenter().post(QKFrameChangeNotification, QStringLiteral("Frame_2"));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(slotAt(0)->borderID(), QStringLiteral("Frame_1"));
}

// Calendars cascade from a quarter of the canvas, a fortieth further per
// calendar present, and start again near the corner past three quarters.
TEST_F(Additions, CalendarsCascadeAndWrap)
{
    open(makeTemplate({1000, 800}));
    const struct {
        int present;
        Rect expected;
    } cases[] = {
        {0, {250, 200, 500, 400}},
        {2, {300, 240, 500, 400}},
        {21, {25, 20, 500, 400}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.present);
        auto t = makeTemplate({1000, 800});
        for (int i = 0; i < k.present; ++i)
            ASSERT_TRUE(t->addCalendarToTemplateLickBorder(QKCalendar::init()));
        // The present calendars' scenes are not needed here.
        c._collageInstance = QKTemplateInstance::initWithTemplate(t);
        view.scenes.assign(size_t(k.present + 1), FakeCanvasView::Scene{});
        view.log.clear();

        QKNotificationCenter().post(QString::fromLatin1(QKAddCalendarNotification));

        ASSERT_EQ(count(), k.present + 1);
        auto calendar = std::dynamic_pointer_cast<QKCalendar>(c._collageInstance->borderLayoutAt(k.present));
        ASSERT_TRUE(calendar);
        EXPECT_EQ(calendar->resourcePos(), k.expected);
        EXPECT_EQ(c.selBorderIndex(), k.present);
        EXPECT_EQ(view.log, QStringList{QStringLiteral("add %1").arg(k.present + 1)});
        EXPECT_TRUE(c.bTemplateIsEdited());
    }
}

TEST_F(Additions, CalendarPanelChangeRerendersTheSelection)
{
    auto t = makeTemplate({1000, 800});
    ASSERT_TRUE(t->addCalendarToTemplateLickBorder(QKCalendar::init()));
    open(t);
    c._selBorderIndex = 0;
    c.QKCalendarViewDidChange();
    EXPECT_EQ(view.log, QStringList{QStringLiteral("texture 1")});
    EXPECT_TRUE(c.bEdit());
    EXPECT_TRUE(c.bTemplateIsEdited());
}

// A canvas height from a damaged template must not keep the cascade going.
TEST_F(Additions, CalendarOnACanvasWithoutHeightStillLands)
{
    for (const Size canvas : {Size{1000, -800}, Size{1000, 0}}) {
        c._collageInstance = QKTemplateInstance::initWithTemplate(makeTemplate(canvas));
        c.addCalendar();
        EXPECT_EQ(count(), 1);
    }
}
