/*
 * Tests how AppDelegate answers its two tab controls: counts, titles, heights, views and pictures,
 * plus what clicks, zoom changes and template changes do to the selection and the panel lists.
 * Fake panels return pictures whose red value names the panel and the kind of picture, so a wrong
 * lookup shows as a wrong number. The fixture fills the controller's lists first and then lets it
 * build the controls; the tests call the answers directly or send mouse events to the headers.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "tests/app/controls/WidgetEvents.h"

#include "app/QKTabHeaderView.h"
#include "app/QKTabView.h"
#include "app/QKViewCtrl.h"
#include "canvas/AppDelegate.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/NotificationCenter.h"

namespace {

// The value is the red channel of an opaque fill, so it must stay within 0 to 255; the largest
// used here is 74, the selected icon of panel 7.
QImage tagged(int value)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(value, 0, 0));
    return image;
}

// A null picture gives -1, which no red value can equal, so a missing picture is not mistaken for
// a tag of 0.
int tagOf(const QImage& image)
{
    return image.isNull() ? -1 : image.pixelColor(0, 0).red();
}

// A side panel with pictures that say which panel and which picture.
class FakePanel : public QKViewCtrl {
public:
    FakePanel(const QString& identify, int number, bool resizable = true) : QKViewCtrl("Fake" + identify), m_number(number)
    {
        setIdentify(identify);
        setItemName(identify);
        setCanResize(resizable);
    }
    // Tags are ten times the panel number plus a kind from 1 to 4, so panel 5 answers 51, 52, 53
    // and 54 and no two panels overlap.
    QImage foregroundImage() override { return tagged(m_number * 10 + 1); }
    QImage backgroundImage() override { return tagged(m_number * 10 + 2); }
    QImage pressBtnImage() override { return tagged(m_number * 10 + 3); }
    QImage selectedTabModifyImage() override { return tagged(m_number * 10 + 4); }
    void reloadIkImageViewData() override { ++reloads; }
    int reloads = 0;

private:
    int m_number;
};

// The controller with its panel lists filled by the test.
class Controller : public AppDelegate {
public:
    using AppDelegate::_elementCtrlArr;
    using AppDelegate::_ikViewZoomValue;
    using AppDelegate::_selectedItemIdentify;
    using AppDelegate::_tempCtrlArr;
};

class TabAnswers : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto add = [this](QList<QKViewCtrl*>& list, const QString& identify) {
            // The number is read before the insert and runs on across both lists: Template is 1,
            // Photos 2, Basic Settings 3, and so on to Calendar 7.
            auto* panel = new FakePanel(identify, int(panels.size()) + 1);
            panel->setParent(&controller);
            panels.insert(identify, panel);
            list.append(panel);
        };
        add(controller._tempCtrlArr, "Template");
        add(controller._tempCtrlArr, "Photos");
        for (const char* identify : {"Basic Settings", "Background", "Border", "ClipArt", "Calendar"})
            add(controller._elementCtrlArr, identify);
        // Comes after the lists are filled, since the controls are built from them.
        controller.initTabView();
        for (QKTabView* tab : {controller.tempTabView(), controller.elementTabView()}) {
            tab->setAnimationDuration(1);
            tab->setBackgroundRefreshDelay(1);
        }
    }

    Controller controller;
    QHash<QString, FakePanel*> panels;
};

} // namespace

TEST_F(TabAnswers, EachControlReadsItsOwnList)
{
    QKTabView* left = controller.tempTabView();
    QKTabView* right = controller.elementTabView();
    EXPECT_EQ(left->identifier(), "leftTab");
    EXPECT_EQ(right->identifier(), "rightTab");
    EXPECT_EQ(controller.numberOfItemInQKTabView(left), 2);
    EXPECT_EQ(controller.numberOfItemInQKTabView(right), 5);
    EXPECT_EQ(controller.itemTitleIntabView_itemAtIndex(right, 2), "Border");
    // An index past the end answers an empty title instead of reading outside the list.
    EXPECT_EQ(controller.itemTitleIntabView_itemAtIndex(right, 9), QString());
    EXPECT_EQ(controller.itemHeaderHeight_withTabView(0, left), 39);
    EXPECT_EQ(controller.itemHeaderHeight_withTabView(0, right), 29);
    EXPECT_EQ(controller.tabView_withItemIdentify(left, "Photos"), panels["Photos"]->view());
    // Border exists, but in the other control's list, so the left control gets no view for it.
    EXPECT_EQ(controller.tabView_withItemIdentify(left, "Border"), nullptr);

    // An identifier that is neither leftTab nor rightTab selects no list, and the answers fall
    // back to zero, null or false.
    QKTabView stranger;
    stranger.setIdentifier("middleTab");
    EXPECT_EQ(controller.numberOfItemInQKTabView(&stranger), 0);
    EXPECT_EQ(controller.itemHeaderHeight_withTabView(0, &stranger), 0);
    EXPECT_EQ(controller.tabView_withItemIdentify(&stranger, "Photos"), nullptr);
    EXPECT_FALSE(controller.tabViewCanResize_withItemIdentify(&stranger, "Photos"));

    // The built controls hold the panels' views under their headers.
    ASSERT_EQ(right->headers().size(), 5);
    EXPECT_EQ(right->contentViewAt(3), panels["ClipArt"]->view());
    EXPECT_EQ(right->frameOf(right->headers().at(0)).size.height, 29);
    EXPECT_EQ(left->frameOf(left->headers().at(1)).size.height, 39);
}

// In the right control "Frame" resolves to the Border panel for the plain and the selected icon,
// giving 51 and 54. The face and the pressed picture have no such alias and stay null.
TEST_F(TabAnswers, FrameFindsTheBorderPanelForIconsOnly)
{
    QKTabView* right = controller.elementTabView();
    const int border = tagOf(panels["Border"]->foregroundImage());
    EXPECT_EQ(tagOf(controller.itemForegroundImage_withTabView("Frame", right)), border);
    EXPECT_EQ(tagOf(controller.itemSelectedImage_withTabView("Frame", right)), border + 3);
    // Matched through "Frame", the panel's browser is not refreshed.
    EXPECT_EQ(panels["Border"]->reloads, 0);
    // Called for its side effect: asking for the selected icon under the panel's own identifier
    // reloads its browser. The picture is ignored.
    controller.itemSelectedImage_withTabView("Border", right);
    EXPECT_EQ(panels["Border"]->reloads, 1);
    EXPECT_TRUE(controller.itemBackgroundImage_withTabView("Frame", right).isNull());
    EXPECT_TRUE(controller.itemPressBtnImage_withTabView("Frame", right).isNull());
    // The left control has no such alias.
    EXPECT_TRUE(controller.itemForegroundImage_withTabView("Frame", controller.tempTabView()).isNull());
}

TEST_F(TabAnswers, LeftSelectionFollowsTheClickAndZoomGoesToTheShownBrowser)
{
    QList<std::pair<QString, double>> posts;
    platform::NotificationCenter& center = QKNotificationCenter();
    QList<platform::ObserverToken> tokens;
    for (const char* name : {QKTemplateIKViewZoomValueUpdateNotification, QKMatterIKViewZoomValueUpdateNotification})
        tokens << center.addObserver<double>(QString::fromLatin1(name), std::function<void(const double&)>(
                                                                            [&posts, name](const double& v) {
                                                                                posts.append({QString(name), v});
                                                                            }));
    controller._selectedItemIdentify = "Template";
    controller.setIkviewZoomValue(0.5);
    QKTabView* left = controller.tempTabView();
    QKTabHeaderView* photos = left->headers().at(1);
    tessaly::test::mousePress(photos, Qt::LeftButton, QPoint(5, 5));
    tessaly::test::mouseRelease(photos, Qt::LeftButton, QPoint(5, 5));
    EXPECT_EQ(controller._selectedItemIdentify, "Photos");
    controller.setIkviewZoomValue(0.75);
    EXPECT_EQ(controller.ikviewZoomValue(), 0.75);
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts.at(0), (std::pair<QString, double>{QKTemplateIKViewZoomValueUpdateNotification, 0.5}));
    EXPECT_EQ(posts.at(1), (std::pair<QString, double>{QKMatterIKViewZoomValueUpdateNotification, 0.75}));
    // The observers write to posts, a local list, while the centre outlives this test, so they are
    // removed before the list goes.
    for (auto token : tokens)
        center.removeObserver(token);
}

TEST_F(TabAnswers, OtherTemplatesDropTheClipArtPanelAndReload)
{
    QKTabView* right = controller.elementTabView();
    // Calendar, the last of five, is selected first so that dropping ClipArt leaves index 4
    // without an item; the selection then returns to 0.
    QKTabHeaderView* calendar = right->headers().at(4);
    tessaly::test::mousePress(calendar, Qt::LeftButton, QPoint(5, 5));
    tessaly::test::mouseRelease(calendar, Qt::LeftButton, QPoint(5, 5));
    ASSERT_EQ(right->currentSelectItem(), 4);

    controller.changeClipArtCtrlStatus(QString()); // nil: nothing
    EXPECT_EQ(controller._elementCtrlArr.size(), 5);

    // Not in the catalogue, so not a frame template.
    controller.changeClipArtCtrlStatus("no-such-template");
    ASSERT_EQ(controller._elementCtrlArr.size(), 4);
    EXPECT_EQ(controller._elementCtrlArr.at(2)->identify(), "Border");
    EXPECT_EQ(controller._elementCtrlArr.at(3)->identify(), "Calendar");
    EXPECT_EQ(right->currentSelectItem(), 0);
    EXPECT_EQ(right->headers().size(), 4);
    controller.changeClipArtCtrlStatus("no-such-template");
    EXPECT_EQ(controller._elementCtrlArr.size(), 4);

    controller.updateRigntTabName("no-such-template");
    EXPECT_EQ(right->headers().at(2)->title(), "Border");
}

TEST_F(TabAnswers, SelectionFollowingTurnsTheRightControl)
{
    // The index counts in the right-hand list, so 1 is Background.
    controller.tabAutoAnimation(1);
    EXPECT_EQ(controller.elementTabView()->currentSelectItem(), 1);
    EXPECT_EQ(controller.tempTabView()->currentSelectItem(), 0);
}

// The headers paint their panels' pictures: the face over the whole header,
// the current item's selected icon and the others' plain icons at x = 60
// (TESSALY_SHOT_DIR keeps the picture for a look).
TEST_F(TabAnswers, HeadersPaintTheirPanelsPictures)
{
    QKTabView* right = controller.elementTabView();
    right->view()->resize(260, 500);
    QKTabHeaderView* border = right->headers().at(2);
    tessaly::test::mousePress(border, Qt::LeftButton, QPoint(5, 5));
    tessaly::test::mouseRelease(border, Qt::LeftButton, QPoint(5, 5));
    // The slide takes a millisecond here and the faces follow it; the
    // pressed look fades out over 0.2 s before it goes.
    tessaly::test::wait(50);
    // Ends as soon as the labels of the pressed look are gone and gives up after 500 rounds of 10
    // ms, about five seconds. A label still lying on the header could change the pixels read
    // below.
    for (int i = 0; i < 500 && !border->findChildren<QLabel*>().isEmpty(); ++i)
        tessaly::test::wait(10);
    ASSERT_TRUE(border->findChildren<QLabel*>().isEmpty());
    ASSERT_EQ(right->currentSelectItem(), 2);
    const QImage shot = right->view()->grab().toImage();
    const QString dir = qEnvironmentVariable("TESSALY_SHOT_DIR");
    if (!dir.isEmpty())
        shot.save(dir + "/right-tab.png");

    // Right-hand panels in order: Basic Settings (3), Background (4),
    // Border (5), ClipArt (6), Calendar (7); the pictures carry 10 n + kind.
    const QList<QKTabHeaderView*> headers = right->headers();
    ASSERT_EQ(headers.size(), 5);
    for (int i = 0; i < headers.size(); ++i) {
        const QRect place = headers[i]->geometry();
        // The two left-hand panels took numbers 1 and 2, so header 0 is panel 3.
        const int number = i + 3;
        // This point lies just inside the icon; the next one is near the top right corner, clear
        // of the icon, where the face shows.
        const QPoint icon(place.left() + 61, place.center().y());
        const QPoint face(place.right() - 2, place.top() + 2);
        // Header 2 was clicked and shows its selected icon, 5 * 10 + 4 = 54, while header 0 shows
        // its plain one, 31.
        EXPECT_EQ(shot.pixelColor(icon).red(), number * 10 + (i == 2 ? 4 : 1)) << "icon of header " << i;
        EXPECT_EQ(shot.pixelColor(face).red(), number * 10 + 2) << "face of header " << i;
    }
}
