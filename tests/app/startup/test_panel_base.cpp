/*
 * Checks QKViewCtrl both bare and through a subclass whose overridden hooks count their calls. The
 * tests cover the defaults a plain panel answers, which of panel and window may go first, and how
 * URLs turn into photos in the catalogue. The catalogue is one shared object that outlives a test,
 * so the photo tests note its count first and compare differences.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QUrl>

#include "app/QKViewCtrl.h"
#include "model/QKResourceMgr.h"
#include "tests/support/TestSupport.h"

namespace {

// A photo panel in miniature: adds type 0 and counts its hooks.
class CountingPanel : public QKViewCtrl {
public:
    using QKViewCtrl::QKViewCtrl;
    std::int32_t resourceType() const override { return 0; }
    bool bUserDefine() const override { return true; }
    void resourceAddComplated() override { ++completed; }
    void resourceAddCancel() override { ++cancelled; }
    void singleResourceAddComplated() override { ++added; }
    int completed = 0;
    int cancelled = 0;
    int added = 0;
};

// The format is passed to save, so the bytes are JPEG whatever the extension looks like,
// "beach.JPG" included.
QString writePhoto(const QString& dir, const QString& name)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir + "/" + name;
    EXPECT_TRUE(image.save(path, "JPEG"));
    return path;
}

int photoCount()
{
    return QKResourceMgr::shareResourceMgr()->getMatterCount();
}

} // namespace

TEST(PanelBase, BaseAnswersNoTypeSystemItemsAndNoImages)
{
    QKViewCtrl panel(QStringLiteral("QKSomeView"));
    EXPECT_EQ(panel.resourceType(), 12);
    EXPECT_FALSE(panel.bUserDefine());
    EXPECT_EQ(panel.accessoryView(), nullptr);
    EXPECT_TRUE(panel.foregroundImage().isNull());
    // Has to be asked before view(), which creates the widget on its first call and returns the
    // same one after that.
    EXPECT_FALSE(panel.isViewLoaded());
    QWidget* view = panel.view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(panel.view(), view);
    EXPECT_EQ(view->objectName(), QStringLiteral("QKSomeView"));
}

// Once the view sits in a window, either side can end its life. The panel must notice that the
// window deleted it, and must take it out of a living window when the panel goes first.
TEST(PanelBase, ViewGoneFirstOrPanelGoneFirst)
{
    {
        QKViewCtrl panel;
        QWidget* window = new QWidget;
        panel.view()->setParent(window);
        delete window; // the window takes the view with it
        EXPECT_FALSE(panel.isViewLoaded());
    }
    QWidget window;
    {
        QKViewCtrl panel;
        panel.view()->setParent(&window);
    }
    EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty());
}

TEST(PanelBase, AddResourceSkipsWhatItCannotUse)
{
    const QString dir = tessaly::test::freshDir("add-one");
    CountingPanel panel;
    const int before = photoCount();

    EXPECT_FALSE(panel.addResource_type(QUrl(), 0));
    // True does not mean a photo was added: the folder and the text file are passed over with
    // true, so the two counts are checked as well.
    EXPECT_TRUE(panel.addResource_type(QUrl::fromLocalFile(dir), 0));
    ASSERT_TRUE(tessaly::test::writeFile(dir + "/notes.txt", "text"));
    EXPECT_TRUE(panel.addResource_type(QUrl::fromLocalFile(dir + "/notes.txt"), 0));
    EXPECT_EQ(panel.added, 0);
    EXPECT_EQ(photoCount(), before);

    // The extension is compared in lower case.
    EXPECT_TRUE(panel.addResource_type(QUrl::fromLocalFile(writePhoto(dir, "beach.JPG")), 0));
    EXPECT_EQ(panel.added, 1);
    EXPECT_EQ(photoCount(), before + 1);
}

TEST(PanelBase, ImportEndsWithCompletedAfterOkAndOnlyCancelOtherwise)
{
    const QString dir = tessaly::test::freshDir("import");
    CountingPanel panel;
    const int before = photoCount();

    panel.importPanelDidEnd(false, {QUrl::fromLocalFile(writePhoto(dir, "a.jpg"))});
    EXPECT_EQ(panel.cancelled, 1);
    EXPECT_EQ(panel.completed, 0);
    EXPECT_EQ(photoCount(), before);

    // A folder adds nothing but the import still completes.
    panel.importPanelDidEnd(true, {QUrl::fromLocalFile(dir)});
    EXPECT_EQ(panel.completed, 1);
    EXPECT_EQ(panel.added, 0);

    // Two files raise added by two but completed by one, from 1 to 2; a.jpg is still on disk from
    // the cancelled import.
    panel.importPanelDidEnd(true, {QUrl::fromLocalFile(dir + "/a.jpg"),
                                   QUrl::fromLocalFile(writePhoto(dir, "b.jpeg"))});
    EXPECT_EQ(panel.completed, 2);
    EXPECT_EQ(panel.added, 2);
    EXPECT_EQ(panel.cancelled, 1);
    EXPECT_EQ(photoCount(), before + 2);
}
