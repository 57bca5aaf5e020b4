#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "model/QKMatter.h"
#include "model/QKResourceMgr.h"
#include "model/vocabulary/QKNotifications.h"
#include "model/vocabulary/QKPasteboard.h"
#include "model/vocabulary/QKPasteboardTypes.h"
#include "platform/NotificationCenter.h"
#include "tests/canvas/gl/GLTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Events are sent straight to the view: no window or GL context is needed.
class ViewEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.setDelegate(&delegate);
        view.resize(200, 100);
    }

    // The type decides the button that changed, while buttons tells which are held afterwards. A
    // move changes no button, so it carries NoButton even during a drag.
    void mouse(QEvent::Type type, QPointF pos, quint64 time = 0, Qt::KeyboardModifiers mods = {},
               Qt::MouseButtons buttons = Qt::LeftButton)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, view.mapToGlobal(pos), button, buttons, mods);
        // Clicks are told apart by these timestamps, not by how fast the test runs.
        event.setTimestamp(time);
        QCoreApplication::sendEvent(&view, &event);
    }
    void press(QPointF pos, quint64 time, Qt::KeyboardModifiers mods = {})
    {
        mouse(QEvent::MouseButtonPress, pos, time, mods);
        // After the release no button is held any more, hence NoButton as the state.
        mouse(QEvent::MouseButtonRelease, pos, time + 1, mods, Qt::NoButton);
    }
    void key(int k, Qt::KeyboardModifiers mods = {})
    {
        QKeyEvent event(QEvent::KeyPress, k, mods);
        QCoreApplication::sendEvent(&view, &event);
    }

    // Declared before the view, so it is still alive while the view is destroyed.
    gltest::RecordingDelegate delegate;
    QKOpenGLView view;
};

} // namespace

TEST_F(ViewEvents, PositionsArriveYUp)
{
    press({10, 20}, 1000);
    EXPECT_EQ(delegate.calls, QStringList({"down 10,80", "up 10,80"}));
}

TEST_F(ViewEvents, SecondAndThirdQuickClicksAreDoubleClicksOnly)
{
    press({10, 20}, 1000);
    // Only 100 ms after the first press and at the same place, so it counts as a double click.
    press({10, 20}, 1100);
    // What Qt adds after the second press must not count again.
    mouse(QEvent::MouseButtonDblClick, {10, 20}, 1100);
    // Another quick press repeats the double click call rather than starting with a new down.
    press({10, 20}, 1200);
    // Long after: a single click again.
    press({10, 20}, 9000);
    // Four presses give four releases; the extra double click event above adds neither an up nor
    // another double.
    EXPECT_EQ(delegate.calls.filter(QStringLiteral("up")).size(), 4);
    EXPECT_EQ(delegate.calls.filter(QRegularExpression("^(down|double)")),
              QStringList({"down 10,80", "double 10,80", "double 10,80", "down 10,80"}));
}

TEST_F(ViewEvents, ModifiersOfDownDragAndUp)
{
    // A known start value, so the 3 below must come from the press.
    view.setScalingChangedStatus(0);
    mouse(QEvent::MouseButtonPress, {5, 5}, 100, Qt::ControlModifier);
    EXPECT_TRUE(view.isPressCmdKey());
    EXPECT_EQ(view.scalingChangedStatus(), 3);

    // Set to something else again, so the second 3 proves that the drag sets it too.
    view.setScalingChangedStatus(1);
    mouse(QEvent::MouseMove, {6, 5}, 110, Qt::AltModifier | Qt::ShiftModifier, Qt::LeftButton);
    EXPECT_TRUE(view.isPressAltKey());
    EXPECT_TRUE(view.isPressShiftKey());
    EXPECT_EQ(view.scalingChangedStatus(), 3);
    EXPECT_EQ(delegate.calls.last(), "drag 6,95");

    // The release carries no modifiers: it clears the Alt state but leaves Shift as the drag set
    // it.
    mouse(QEvent::MouseButtonRelease, {6, 5}, 120, {}, Qt::NoButton);
    EXPECT_FALSE(view.isPressAltKey());
    EXPECT_TRUE(view.isPressShiftKey()); // kept until the next drag
}

TEST_F(ViewEvents, Keys)
{
    // A null call means that the key must reach the delegate with nothing. Only Control yields
    // "cmd"; Shift on an arrow key still counts as plain.
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        const char* call;
    } cases[] = {
        {Qt::Key_Up, Qt::ControlModifier, "key 1 cmd"},
        {Qt::Key_Up, {}, "key 1 plain"},
        {Qt::Key_Down, {}, "key 2 plain"},
        {Qt::Key_Left, Qt::ShiftModifier, "key 3 plain"},
        {Qt::Key_Right, Qt::ControlModifier, "key 4 cmd"},
        {Qt::Key_Backspace, Qt::AltModifier, "remove 0,0"},
        {Qt::Key_Delete, {}, "remove 0,0"},
        {Qt::Key_A, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Without this, the calls of earlier rows would be part of the comparison.
        delegate.calls.clear();
        key(c.key, c.mods);
        EXPECT_EQ(delegate.calls, c.call ? QStringList{c.call} : QStringList{});
    }
}

TEST_F(ViewEvents, PasteAtTheLastPointerPositionFromMoveOrDragOver)
{
    // No button is held, so this is a hover: it is recorded as a move, and its place is remembered
    // for paste.
    mouse(QEvent::MouseMove, {30, 40}, 0, {}, Qt::NoButton);
    EXPECT_EQ(delegate.calls, QStringList({"move 30,60"}));
    view.paste();
    EXPECT_EQ(delegate.calls.last(), "paste 30,60");

    QMimeData data;
    data.setData(QKClipArtDragType, "art");
    // Qt sends an enter before the moves of a drag. The later move to (70, 10) must win over this
    // position, which gives the paste at 70,90.
    QDragEnterEvent enter(QPoint(60, 10), Qt::CopyAction, &data, Qt::NoButton, {});
    QCoreApplication::sendEvent(&view, &enter);
    QDragMoveEvent over(QPoint(70, 10), Qt::CopyAction, &data, Qt::NoButton, {});
    QCoreApplication::sendEvent(&view, &over);
    view.paste();
    EXPECT_EQ(delegate.calls.last(), "paste 70,90");
}

TEST_F(ViewEvents, MenuValidationAsksTheDelegate)
{
    EXPECT_TRUE(view.validateMenuItem("Paste"));
    EXPECT_TRUE(view.validateMenuItem("Cut"));
    EXPECT_FALSE(view.validateMenuItem("Copy"));
    EXPECT_TRUE(view.validateMenuItem("Select All"));
    view.copy();
    view.cut();
    // Copy is passed on although the delegate's canCopy is false: validation only decides the menu
    // state and does not block the action.
    EXPECT_EQ(delegate.calls, QStringList({"copy", "cut"}));

    view.setDelegate(nullptr);
    // Without a delegate the three edit items are off.
    EXPECT_FALSE(view.validateMenuItem("Paste"));
    EXPECT_FALSE(view.validateMenuItem("Cut"));
    EXPECT_FALSE(view.validateMenuItem("Copy"));
    view.paste(); // dropped
}

TEST_F(ViewEvents, DropsCallEveryKindPresentInOrder)
{
    // Fixes the place the drops below report: (20, 30) from the top is 20,70 with y up.
    mouse(QEvent::MouseMove, {20, 30}, 0, {}, Qt::NoButton);
    delegate.calls.clear();

    QKPasteboard drag = QKPasteboard::dragPasteboard();
    drag.setMatterIdentifies({"p1", "p2"});
    drag.setClipArtIdentify("art");
    drag.setFrameIdentify("frame");
    // takeMimeData hands the object over, so the test has to own and delete it.
    std::unique_ptr<QMimeData> data(drag.takeMimeData());
    EXPECT_TRUE(view.performDrop(data.get()));
    // In each line the first word is the kind of drop and the second the identifier, which is why
    // "frame" appears twice in the last one.
    EXPECT_EQ(delegate.calls, QStringList({"photos p1,p2 20,70", "clipart art 20,70", "frame frame 20,70"}));

    // Nothing recognised: still accepted, the two drop calls get empty lists.
    delegate.calls.clear();
    QMimeData other;
    other.setText("hello");
    EXPECT_TRUE(view.performDrop(&other));
    EXPECT_EQ(delegate.calls, QStringList({"clipart none", "frame none"}));
}

namespace {

// Stands in for the photo panel: adds the dropped files that decode, refuses the rest.
class DecodingPhotoPanel {
public:
    // Registers for the notification with the file paths. The lambda runs while the drop is being
    // handled, so the catalogue already holds the new photos when the view looks for them.
    DecodingPhotoPanel()
        : token(QKNotificationCenter().addObserver<QStringList>(
              QString::fromLatin1(QKCollageViewAddMatterNotification), [](const QStringList& paths) {
                  for (const QString& path : paths)
                      if (QImageReader(path).canRead())
                          QKResourceMgr::shareResourceMgr()->addMatterResource_userDefined(path, true);
              }))
    {
    }
    // The notification centre outlives the panel; an observer left behind would keep adding photos
    // in later tests.
    ~DecodingPhotoPanel() { QKNotificationCenter().removeObserver(token); }
    // A copy would hold the same token and remove the observer while the other panel still needs
    // it.
    DecodingPhotoPanel(const DecodingPhotoPanel&) = delete;
    DecodingPhotoPanel& operator=(const DecodingPhotoPanel&) = delete;

private:
    platform::ObserverToken token;
};

// Writes a small picture that really decodes in the given format and returns its path.
QString photoFile(const QString& dir, const QString& name, const char* format)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir + "/" + name;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(image.save(path, format));
    return path;
}

// Counts back from the end of the catalogue: with 3 photos, 0 gives index 2 and 1 gives index 1.
// An index without a photo gives an empty string.
QString newestMatterIdentify(qint64 back)
{
    const QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    const std::shared_ptr<QKMatter> matter = mgr->getMatterAtIndex(mgr->getMatterCount() - 1 - back);
    return matter ? matter->resourceIdentify() : QString();
}

} // namespace

// A file the photo panel refuses adds no photo, so an older photo of the
// catalogue must not take its place on the canvas.
TEST_F(ViewEvents, DroppedFilesPlaceOnlyThePhotosTheDropAdded)
{
    // Must live through all the drops below, since it is what adds the files to the catalogue.
    DecodingPhotoPanel panel;
    const QString dir = tessaly::test::freshDir(QStringLiteral("dropped"));
    // The older photo that a careless lookup of the newest entries would put on the canvas in
    // place of a refused file.
    ASSERT_TRUE(QKResourceMgr::shareResourceMgr()->addMatterResource_userDefined(
        photoFile(dir, "older.jpg", "JPEG"), true));
    const QString broken = dir + "/broken.jpg";
    ASSERT_TRUE(tessaly::test::writeFile(broken, "not a picture"));
    mouse(QEvent::MouseMove, {20, 30}, 0, {}, Qt::NoButton);

    for (const bool iphoto : {false, true}) {
        SCOPED_TRACE(iphoto ? "photo library" : "file manager");
        // Of the four paths only the a and b files decode: broken.jpg holds text, and notes.txt is
        // not written here. The loop flag goes into the names, a0.jpg and then a1.jpg, so each
        // round brings new files.
        const QStringList paths = {photoFile(dir, QString("a%1.jpg").arg(int(iphoto)), "JPEG"), broken,
                                   photoFile(dir, QString("b%1.png").arg(int(iphoto)), "PNG"), dir + "/notes.txt"};
        QKPasteboard drag = QKPasteboard::dragPasteboard();
        ASSERT_TRUE(iphoto ? drag.setIphotoPaths(paths) : drag.setFilenames(paths));
        std::unique_ptr<QMimeData> data(drag.takeMimeData());
        delegate.calls.clear();
        EXPECT_TRUE(view.performDrop(data.get()));
        // The photo added last is named first: b, then a.
        EXPECT_EQ(delegate.calls.value(0),
                  "photos " + newestMatterIdentify(0) + "," + newestMatterIdentify(1) + " 20,70");
        // The photo call plus the clip art and frame calls, which come with empty lists.
        EXPECT_EQ(delegate.calls.size(), 3);
    }

    // Nothing the panel accepts: nothing is placed, though the catalogue is full of photos.
    QKPasteboard drag = QKPasteboard::dragPasteboard();
    ASSERT_TRUE(drag.setFilenames({broken}));
    std::unique_ptr<QMimeData> data(drag.takeMimeData());
    delegate.calls.clear();
    EXPECT_TRUE(view.performDrop(data.get()));
    // No photo line at all, rather than one with an empty list of identifiers.
    EXPECT_EQ(delegate.calls, QStringList({"clipart none", "frame none"}));
}

TEST_F(ViewEvents, LegalImageCountByLowerCasedExtension)
{
    // Only b.JPG and c.png count. A name without an extension does not, and of e.tar.gz only the
    // last part matters.
    EXPECT_EQ(QKOpenGLView::legalImageCount({"/a/b.JPG", "/a/c.png", "/a/d.txt", "/a/noext", "/a/e.tar.gz"}), 2);
    EXPECT_EQ(QKOpenGLView::legalImageCount({}), 0);
}

TEST_F(ViewEvents, StretchCursorRebuiltOnlyWhenAngleOrKindChanges)
{
    // builds is the running total since the view was made, so each row depends on the rows before
    // it and their order matters.
    const struct {
        int32_t type;
        double angle;
        int builds;
    } steps[] = {
        {6, 0, 1},  // horizontal
        {10, 0, 1}, // the same cursor at the same angle
        {6, 15, 2}, // the angle changed
        {8, 15, 3}, // vertical
        {6, 15, 4}, // horizontal again: only the last one built is kept
        {4, 15, 4}, // rotation cursor: not a stretch cursor
    };
    for (const auto& s : steps) {
        delegate.angle = s.angle;
        view.setCursorByHotType(s.type);
        EXPECT_EQ(view.stretchCursorBuildCount(), s.builds) << s.type << " at " << s.angle;
    }
    view.setCursorByHotType(13);
    EXPECT_EQ(view.cursor().shape(), Qt::OpenHandCursor);
    // A type without a cursor of its own falls back to the arrow, even right after another cursor
    // was set.
    view.setCursorByHotType(99);
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ViewEvents, LayerZoomKeepsViewCoordinates)
{
    // The frame size is given in unscaled units. The zoom doubles the widget to 400 x 200 while
    // frameSize() keeps answering 200 x 100.
    view.setFrameSize({200, 100});
    view.setLayerScaling(2);
    EXPECT_EQ(view.size(), QSize(400, 200));
    EXPECT_EQ(view.frameSize(), platform::makeSize(200, 100));
    press({20, 40}, 5000);
    // The widget point (20, 40) is halved to (10, 20) and then flipped: 100 - 20 = 80.
    EXPECT_EQ(delegate.calls.first(), "down 10,80");
}
