// Every command reached the way a user reaches it: menu items triggered,
// buttons clicked, and mouse events handed to the main window's native window
// so that Qt itself turns two quick presses into a double click.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include "app/MainWindow.h"
#include "app/QKCalendarCtrlView/QKCalendarViewCtrler.h"
#include "app/QKCustomView.h"
#include "app/QKTabView.h"
#include "canvas/AppDelegate.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "model/QKCalendar/QKCalendar.h"
#include "model/QKMatter.h"
#include "model/QKResourceLayout.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "platform/Paths.h"
#include "tests/app/output/OutputFakes.h"
#include "tests/support/TestSupport.h"

namespace {

// The real main window, shown, launched, its tips overlay clicked away as a
// user's first click does.
class Triggers : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QKResourceMgr::shareResourceMgr()->getTemplateCount() == 0)
            GTEST_SKIP() << "no sample library in " << platform::bundleResourcesPath().toStdString();
        window.show();
        ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
        d->applicationDidFinishLaunching();
        d->setOutputSide(side);
        d->setDesktopBridge(bridge);
        ASSERT_NE(d->collageInstance(), nullptr);
        for (QKCustomView* tips : window.findChildren<QKCustomView*>())
            if (tips->isVisible())
                QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(5, window.height() - 5));
        QApplication::processEvents();
    }

    std::shared_ptr<QKTemplateInstance> instance() const { return d->collageInstance(); }

    // A template point where the main window's native window has it.
    QPoint windowPoint(const platform::Point& templatePoint) const
    {
        QKOpenGLView* view = window.collageShowView();
        const platform::Point v = d->changeAffineTransform().apply(templatePoint);
        const double k = view->layerScaling();
        const QPointF inView(v.x * k, (view->frameSize().height - v.y) * k);
        return view->mapTo(&window, inView.toPoint());
    }
    QPoint windowPointOfElement(qint64 index) const
    {
        const platform::Rect r = instance()->borderLayoutAt(index)->resourcePos();
        return windowPoint({r.midX(), r.midY()});
    }
    void clickAt(const QPoint& at) { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at); }
    void doubleClickAt(const QPoint& at) { QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, at); }

    qint64 firstPhotoSlot() const
    {
        for (qint64 i = 0; i < instance()->borderCountOfTemplate(); ++i)
            if (instance()->bBorderClassInBorderList(i))
                return i;
        return -1;
    }
    std::shared_ptr<TSYBorderLayout> slotAt(qint64 index) const
    {
        return std::dynamic_pointer_cast<TSYBorderLayout>(instance()->borderLayoutAt(index));
    }
    // A sample photo put into slot `index` as a drop puts it there.
    void fillSlot(qint64 index)
    {
        QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
        const QString samples = platform::bundleResourcesPath() + "/samplePhotos";
        const QStringList photos = QDir(samples).entryList({"*.jpg"}, QDir::Files, QDir::Name);
        ASSERT_FALSE(photos.isEmpty());
        ASSERT_TRUE(catalogue->addResource_resourceType_userDefined(samples + "/" + photos.first(), 0, true));
        const QString id = catalogue->getMatterAtIndex(catalogue->getMatterCount() - 1)->resourceIdentify();
        const platform::Rect r = slotAt(index)->resourcePos();
        d->dropImageToBorder_sender_withMouseLoction({id}, window.collageShowView(),
                                                     d->changeAffineTransform().apply(platform::Point{r.midX(), r.midY()}));
        ASSERT_NE(slotAt(index)->resourceLayout(), nullptr);
    }

    MainWindow window;
    AppDelegate* d = window.appDelegate();
    std::shared_ptr<FakeOutputSide> side = std::make_shared<FakeOutputSide>();
    std::shared_ptr<FakeDesktopBridge> bridge = std::make_shared<FakeDesktopBridge>();
};

} // namespace

// ---- Double clicks on the canvas, as the window system delivers them ----------------

TEST_F(Triggers, DoubleClickPutsAFilledSlotIntoPhotoMode)
{
    const qint64 slot = firstPhotoSlot();
    ASSERT_GE(slot, 0);
    fillSlot(slot);
    const QPoint at = windowPointOfElement(slot);
    clickAt(at);
    EXPECT_EQ(d->selBorderIndex(), slot);
    EXPECT_NE(slotAt(slot)->borderDrawType(), 0);
    doubleClickAt(at);
    EXPECT_EQ(slotAt(slot)->borderDrawType(), 0);
}

TEST_F(Triggers, DoubleClickOpensATextForTypingAndACalendarInItsPanel)
{
    // A text added and closed again by a click on empty canvas.
    d->addText();
    const qint64 text = instance()->borderCountOfTemplate() - 1;
    ASSERT_TRUE(instance()->bTextClassInBorderList(text));
    d->stopEditText();
    clickAt(windowPoint({1, 1}));
    QApplication::processEvents();
    auto visibleEditors = [&] {
        int n = 0;
        for (QTextEdit* e : window.collageShowView()->findChildren<QTextEdit*>())
            n += e->isVisible() ? 1 : 0;
        return n;
    };
    ASSERT_EQ(visibleEditors(), 0);
    const QPoint atText = windowPointOfElement(text);
    doubleClickAt(atText);
    QApplication::processEvents();
    EXPECT_EQ(d->selBorderIndex(), text);
    EXPECT_EQ(visibleEditors(), 1);

    d->addCalendar();
    const qint64 calendar = instance()->borderCountOfTemplate() - 1;
    ASSERT_TRUE(instance()->bCalendarClassInBorderList(calendar));
    clickAt(windowPoint({1, 1}));
    QKCalendarViewCtrler* panel = d->calendarCtrl();
    ASSERT_NE(panel, nullptr);
    panel->setCalendar(nullptr);
    doubleClickAt(windowPointOfElement(calendar));
    EXPECT_EQ(panel->calendar(), instance()->borderLayoutAt(calendar));
}
