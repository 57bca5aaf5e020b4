// The side strips as a user works them in the real main window: the tab
// headers and their icons, the thumbnail slider of the left browsers, drags
// out of the window, the category outlines and the clip-art selection.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "app/QKBackgroundViewCtrl.h"
#include "app/QKClipArtCtrl.h"
#include "app/QKImageBrowserView.h"
#include "app/QKOutlineView.h"
#include "app/QKSliderCell.h"
#include "app/QKTemplateShowCtrl.h"
#include "app/QKiPhoto/QKMatterCtrl.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/NotificationCenter.h"
#include "tests/app/e2e/SidePanelsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Whether a header shows the accent the current tab's icon is drawn in:
// blue well above red (the faces are grey, the titles black).
bool showsAccent(QWidget* header)
{
    const QImage image = header->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 150 && c.blue() - c.red() > 80)
                return true;
        }
    return false;
}

using side_panels::SidePanels;
using side_panels::waitUntil;

} // namespace

// ---- Tab headers ---------------------------------------------------------------------

TEST_F(SidePanels, HeadersShowTheirIconsAndTheCurrentOneInTheAccent)
{
    for (QKTabView* tab : {d->tempTabView(), d->elementTabView()}) {
        const QList<QKTabHeaderView*> headers = tab->headers();
        ASSERT_FALSE(headers.isEmpty());
        for (QKTabHeaderView* header : headers) {
            EXPECT_GT(header->iconRect().size.width, 0) << header->title().toStdString();
            EXPECT_EQ(showsAccent(header), header == headers.first()) << header->title().toStdString();
        }
    }

    QKTabView* left = d->tempTabView();
    clickHeader(left, QStringLiteral("Photos"));
    EXPECT_TRUE(waitUntil([&] { return showsAccent(left->viewByTitle("Photos")); }));
    EXPECT_FALSE(showsAccent(left->viewByTitle("Template")));
}

// ---- Thumbnail slider ----------------------------------------------------------------

TEST_F(SidePanels, SliderSizesTheShownBrowserAndEachBrowserKeepsItsSize)
{
    QKSliderCell* slider = window->thumbnailSlider();
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(slider->isVisible());
    QKImageBrowserView* templates = d->templateCtrl()->ikViewTemplate();
    QKMatterCtrl* photosPanel = nullptr;
    for (QKViewCtrl* panel : d->tempCtrlArr())
        if (auto* p = dynamic_cast<QKMatterCtrl*>(panel))
            photosPanel = p;
    ASSERT_NE(photosPanel, nullptr);
    QKImageBrowserView* photos = photosPanel->ikMatterView();
    // A photo dropped on the canvas lands in the photo browser.
    const QString dir = tessaly::test::freshDir(QStringLiteral("slider-photos"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(dir + "/dropped.jpg"));
    QKNotificationCenter().post(QString::fromLatin1(QKCollageViewAddMatterNotification),
                                QStringList{dir + "/dropped.jpg"});
    auto cell = [](QKImageBrowserView* browser) { return browser->sizeHintForIndex(browser->model()->index(0, 0)); };
    ASSERT_GT(templates->model()->rowCount(), 0);
    ASSERT_GT(photos->model()->rowCount(), 0);

    // The template browser opens at its largest size, and the slider says so.
    EXPECT_EQ(slider->value(), 100);
    const QSize largest = cell(templates);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(slider->value(), 0);
    const QSize smallest = cell(templates);
    EXPECT_LT(smallest.width(), largest.width());

    // The photo browser shows its own size on the slider; moving it there
    // leaves the template browser as it was.
    clickHeader(d->tempTabView(), QStringLiteral("Photos"));
    EXPECT_EQ(slider->value(), 10);
    const QSize photoBefore = cell(photos);
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(slider->value(), 100);
    const QSize photoLargest = cell(photos);
    EXPECT_GT(photoLargest.width(), photoBefore.width());
    EXPECT_EQ(cell(templates), smallest);

    // Back on the templates, the slider shows the size they kept, and the
    // photos keep theirs.
    clickHeader(d->tempTabView(), QStringLiteral("Template"));
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(cell(templates), smallest);
    EXPECT_EQ(cell(photos), photoLargest);
}
