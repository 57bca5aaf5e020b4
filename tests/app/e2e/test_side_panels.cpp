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
    // The grab draws the header as it looks at this moment, so a caller has to wait first for a
    // repaint that is still on its way.
    const QImage image = header->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Both limits are needed: a bright grey such as (200, 200, 200) passes the first but
            // has no lead of blue over red, while (40, 110, 220) leads by 180 and counts as the
            // accent.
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
    // Nothing has been clicked yet, so in both strips the first header is expected to be the
    // current one.
    for (QKTabView* tab : {d->tempTabView(), d->elementTabView()}) {
        const QList<QKTabHeaderView*> headers = tab->headers();
        ASSERT_FALSE(headers.isEmpty());
        for (QKTabHeaderView* header : headers) {
            EXPECT_GT(header->iconRect().size.width, 0) << header->title().toStdString();
            // Comparing the two booleans checks both directions: the first header must show the
            // accent, and a later header that shows it fails as well.
            EXPECT_EQ(showsAccent(header), header == headers.first()) << header->title().toStdString();
        }
    }

    QKTabView* left = d->tempTabView();
    clickHeader(left, QStringLiteral("Photos"));
    // Polled rather than checked once, because the newly current header may be repainted only on a
    // later turn of the event loop.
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
    // The picture only has to be a readable file, since the photo browser needs at least one row
    // before a cell can be measured.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(dir + "/dropped.jpg"));
    QKNotificationCenter().post(QString::fromLatin1(QKCollageViewAddMatterNotification),
                                QStringList{dir + "/dropped.jpg"});
    // The size hint of row 0 stands for the cell size of the whole browser. An empty model would
    // give an invalid index and no usable size, which is why both row counts are asserted before
    // the first call.
    auto cell = [](QKImageBrowserView* browser) { return browser->sizeHintForIndex(browser->model()->index(0, 0)); };
    ASSERT_GT(templates->model()->rowCount(), 0);
    ASSERT_GT(photos->model()->rowCount(), 0);

    // The template browser opens at its largest size, and the slider says so.
    EXPECT_EQ(slider->value(), 100);
    // Measured before the slider moves, as the later comparison needs the size that belongs to the
    // value 100.
    const QSize largest = cell(templates);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(slider->value(), 0);
    const QSize smallest = cell(templates);
    EXPECT_LT(smallest.width(), largest.width());

    // The photo browser shows its own size on the slider; moving it there
    // leaves the template browser as it was.
    clickHeader(d->tempTabView(), QStringLiteral("Photos"));
    // The slider was left at 0 for the templates, so reading 10 here shows that it was reloaded
    // from the photo browser when the tab changed.
    EXPECT_EQ(slider->value(), 10);
    const QSize photoBefore = cell(photos);
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(slider->value(), 100);
    const QSize photoLargest = cell(photos);
    EXPECT_GT(photoLargest.width(), photoBefore.width());
    // Checked while the templates are hidden: the End key must have reached the photo browser
    // alone.
    EXPECT_EQ(cell(templates), smallest);

    // Back on the templates, the slider shows the size they kept, and the
    // photos keep theirs.
    clickHeader(d->tempTabView(), QStringLiteral("Template"));
    // By now the templates have gone from 100 to 0 and the photos from 10 to 100, so a slider that
    // merely kept its last position would still read 100.
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(cell(templates), smallest);
    EXPECT_EQ(cell(photos), photoLargest);
}

// ---- Drags out of the window -------------------------------------------------------------

TEST_F(SidePanels, TemplatesAndPatternsDraggedOutOfTheWindowGoAndCalledOffDragsKeepThem)
{
    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    QKTemplateShowCtrl* templates = d->templateCtrl();
    QStringList asked;
    templates->setConfirmAlert([&](const QString&, const QString& message, const QString&, const QString&) {
        asked << message;
        return true;
    });
    // A user template: the copy of the chosen one, chosen in its turn.
    window->copyTemplateAction()->trigger();
    // Counted after the copy was made, so a successful deletion brings the count to one less than
    // this.
    const int withCopy = catalogue->getTemplateCount();
    QKImageBrowserView* templateBrowser = templates->ikViewTemplate();
    ASSERT_EQ(templates->selectionIndexes().size(), 1);
    // This is a row of the browser, not a catalogue index; templateIndexArr() translates one into
    // the other.
    const int copyRow = int(templates->selectionIndexes().first());
    // The identifier is taken now because the row and the index no longer lead to the copy once it
    // is deleted.
    const QString copyIdentify =
        catalogue->getTemplateByIndex(templates->templateIndexArr().at(copyRow))->resourceIdentify();
    // Catalogue indices below the system count belong to shipped templates. With 12 of those, for
    // example, index 12 would be the first user template.
    ASSERT_GE(templates->templateIndexArr().at(copyRow), catalogue->getSysTemplateCount());

    // The drag that is called off comes first, since the same row has to be there still for the
    // one that deletes it.
    dragOutOfWindow(templateBrowser, copyRow, true);
    EXPECT_EQ(catalogue->getTemplateCount(), withCopy);
    EXPECT_TRUE(asked.isEmpty());

    dragOutOfWindow(templateBrowser, copyRow, false);
    // The copy is open, so its deletion is asked first.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(catalogue->getTemplateCount(), withCopy - 1);
    // The count alone would also drop if another template had been removed; the lookup shows that
    // it was the copy.
    EXPECT_EQ(catalogue->getTemplateByIdentify(copyIdentify), nullptr);

    // A user pattern, shown with every pattern in the background panel.
    const QString dir = tessaly::test::freshDir(QStringLiteral("drag-out-patterns"));
    QImage tile(16, 16, QImage::Format_RGB32);
    tile.fill(Qt::magenta);
    ASSERT_TRUE(tile.save(dir + "/tile.png"));
    // The last argument marks the pattern as user defined. It has to be added before the count is
    // taken, as the rows below are worked out from that count.
    ASSERT_TRUE(catalogue->addResource_resourceType_userDefined(dir + "/tile.png", 2, true));
    const int patterns = catalogue->getPatternArrCount();
    clickHeader(d->elementTabView(), QStringLiteral("Background"));
    // dragOutOfWindow() takes the derived browser type, so the cast has to succeed before the
    // drags can run.
    auto* patternBrowser = dynamic_cast<QKImageBrowserView*>(d->bgCtrl()->patternIkView());
    ASSERT_NE(patternBrowser, nullptr);
    ASSERT_TRUE(waitUntil([&] { return patternBrowser->isVisible(); }));
    ASSERT_EQ(patternBrowser->model()->rowCount(), patterns);
    // The new pattern is expected in the last row: with 31 patterns that is row 30. The drag
    // presses the centre of the item's rectangle in the viewport, so the row is scrolled into view
    // first.
    patternBrowser->scrollTo(patternBrowser->model()->index(patterns - 1, 0));

    // Patterns are chosen (and so dragged) once the pattern choice is on.
    QRadioButton* patternChoice = d->bgCtrl()->textureMatrix();
    // The click lands near the left edge, on the button's indicator. A radio button reacts only
    // around its indicator and label, so the middle of a wide one could miss.
    QTest::mouseClick(patternChoice, Qt::LeftButton, {}, QPoint(8, patternChoice->height() / 2));
    ASSERT_TRUE(patternChoice->isChecked());

    dragOutOfWindow(patternBrowser, patterns - 1, true);
    EXPECT_EQ(catalogue->getPatternArrCount(), patterns);
    dragOutOfWindow(patternBrowser, patterns - 1, false);
    EXPECT_EQ(catalogue->getPatternArrCount(), patterns - 1);
    // A shipped pattern stays whatever is done with it.
    dragOutOfWindow(patternBrowser, 0, false);
    // The count is the same as after the last deletion, so the drag of row 0 removed nothing.
    EXPECT_EQ(catalogue->getPatternArrCount(), patterns - 1);
}

// ---- Category outlines -----------------------------------------------------------------

TEST_F(SidePanels, DoubleClickRenamesAUserTemplateCategoryOnly)
{
    QKTemplateShowCtrl* templates = d->templateCtrl();
    QKOutlineView* outline = templates->tpltCategoryView();
    // Looks through the top-level rows only and returns an invalid index when no name matches, so
    // it also serves to test whether a category exists.
    auto rowOf = [&](const QString& name) {
        QAbstractItemModel* model = outline->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == name)
                return model->index(row, 0);
        return QModelIndex();
    };
    // Item views put their editors under the viewport and delete them later, on the event loop. An
    // editor that is closed but not yet destroyed is therefore hidden, and must not count as open.
    auto shownEditor = [&]() -> QLineEdit* {
        for (QLineEdit* editor : outline->viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    };
    // Returns nothing because the ASSERT macros need a void function. A failure in here leaves
    // only the lambda, and the test body goes on after it.
    auto typeName = [&](const QString& name) {
        QLineEdit* editor = shownEditor();
        ASSERT_NE(editor, nullptr);
        // The editor opens with the old name in it; selecting that text makes the typing replace
        // it, so that "Trips" becomes "Journeys" and not a mixture of both.
        editor->selectAll();
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return rowOf(name).isValid() && !shownEditor(); })) << name.toStdString();
    };
    // The outline menu's New with no row clicked names the new node at once.
    templates->newCategory(nullptr);
    ASSERT_TRUE(waitUntil([&] { return shownEditor() != nullptr; }));
    typeName(QStringLiteral("Trips"));

    // A system node opens no editor.
    // Double clicks as the window system delivers them.
    auto doubleClick = [&](const QString& name) {
        // The item's rectangle is in viewport coordinates, but the event is sent to the window's
        // handle, so the point has to be mapped to the window.
        const QPoint at = outline->viewport()->mapTo(window.get(), outline->visualRect(rowOf(name)).center());
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
    };
    doubleClick(QStringLiteral("Layout"));
    // Gives an editor the chance to appear; without this turn the check below could pass merely
    // because it came too early.
    QApplication::processEvents();
    EXPECT_EQ(shownEditor(), nullptr);

    doubleClick(QStringLiteral("Trips"));
    ASSERT_TRUE(waitUntil([&] { return shownEditor() != nullptr; }));
    typeName(QStringLiteral("Journeys"));
    // The old name must be gone, which tells a rename from a second category added beside the
    // first.
    EXPECT_FALSE(rowOf("Trips").isValid());
}

namespace {

// The path depends on XDG_CONFIG_HOME being set by whoever runs the tests: with an empty value the
// file would land in the root directory.
QString iphotoPreference()
{
    return QFile::decodeName(qgetenv("XDG_CONFIG_HOME")) + "/com.apple.iPhoto.plist";
}

// A photo library whose second album's name holds a "/".
class SidePanelsWithAlbums : public SidePanels {
protected:
    // SetUp() calls this before it makes the main window, so the library and the preference that
    // leads to it exist by the time the panels are built. A failed ASSERT leaves only this
    // function, not SetUp().
    void beforeWindow() override
    {
        photos = tessaly::test::freshDir(QStringLiteral("album-photos"));
        const QString library = tessaly::test::freshDir(QStringLiteral("album-library"));
        QByteArray images;
        for (int i = 1; i <= 3; ++i) {
            QImage picture(20, 10, QImage::Format_RGB32);
            picture.fill(Qt::darkBlue);
            const QString path = photos + QStringLiteral("/album%1.jpg").arg(i);
            ASSERT_TRUE(picture.save(path));
            // The number is the key by which the albums refer to a picture: key 2 leads to
            // album2.jpg.
            images += "<key>" + QByteArray::number(i) + "</key><dict><key>ImagePath</key><string>" + path.toUtf8()
                      + "</string><key>MediaType</key><string>Image</string></dict>";
        }
        // The markers are filled in by QByteArray::replace(), which changes its object in place,
        // so each album starts from a fresh copy. The name goes in first and must not contain the
        // second marker itself.
        const QByteArray album = "<dict><key>AlbumName</key><string>%1</string><key>Album Type</key>"
                                 "<string>Regular</string><key>KeyList</key><array>%2</array></dict>";
        QByteArray albums = QByteArray(album).replace("%1", "Summer").replace("%2", "<string>1</string>");
        // The name with the slash sits between two plain ones, so splitting it, losing it or
        // moving it would show in the list. It is also the only album with two pictures, which
        // makes its contents easy to tell apart.
        albums += QByteArray(album).replace("%1", "Trip 1/2").replace("%2", "<string>2</string><string>3</string>");
        albums += QByteArray(album).replace("%1", "Winter").replace("%2", "<string>1</string>");
        ASSERT_TRUE(tessaly::test::writeFile(
            library + "/AlbumData.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
            "<key>Master Image List</key><dict>" + images + "</dict>"
            "<key>List of Albums</key><array>" + albums + "</array></dict></plist>"));
        QDir().mkpath(QFile::decodeName(qgetenv("XDG_CONFIG_HOME")));
        // The preference names only the library's folder; the album list is the AlbumData.xml
        // written there above.
        ASSERT_TRUE(tessaly::test::writeFile(iphotoPreference(),
                                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                             "<key>LibraryPath</key><string>" + library.toUtf8()
                                                 + "</string></dict></plist>"));
    }
    // Removes the preference so that later tests in the same process do not start with this
    // library. GoogleTest runs this even when SetUp() skipped the test, and removing a file that
    // was never written does no harm.
    void TearDown() override { QFile::remove(iphotoPreference()); }

    QString photos;
};

} // namespace

TEST_F(SidePanelsWithAlbums, EveryAlbumIsListedInOrderAndShowsItsPhotos)
{
    clickHeader(d->tempTabView(), QStringLiteral("Photos"));
    QKMatterCtrl* panel = nullptr;
    for (QKViewCtrl* p : d->tempCtrlArr())
        if (auto* matter = dynamic_cast<QKMatterCtrl*>(p))
            panel = matter;
    ASSERT_NE(panel, nullptr);
    QKOutlineView* outline = panel->matterOutlineView();
    QAbstractItemModel* model = outline->model();
    const QModelIndex library = model->index(0, 0);
    ASSERT_EQ(library.data().toString(), "iPhoto");
    QStringList albums;
    for (int row = 0; row < model->rowCount(library); ++row)
        albums << model->index(row, 0, library).data().toString();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(albums, (QStringList{"Summer", "Trip 1/2", "Winter"}));

    // A child of a collapsed node has an empty rectangle, so the library is opened before the
    // click position is worked out.
    outline->expand(library);
    const QModelIndex trip = model->index(1, 0, library);
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(trip).center());
    QKImageBrowserView* browser = panel->ikMatterView();
    ASSERT_EQ(browser->model()->rowCount(), 2);
    // The album lists pictures 2 and 3, so its first row has to be album2.jpg.
    EXPECT_EQ(panel->iphotoPathAt(0), photos + "/album2.jpg");
}

// ---- Clip art ---------------------------------------------------------------------------

TEST_F(SidePanels, ClipArtBrowserKeepsASelection)
{
    // A frame template puts the clip-art panel into the right strip.
    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    QString frame;
    for (int i = 0; i < catalogue->getTemplateCount() && frame.isEmpty(); ++i) {
        auto templ = std::dynamic_pointer_cast<QKTemplate>(catalogue->getTemplateByIndex(i));
        if (templ && templ->category() == 1)
            frame = templ->resourceIdentify();
    }
    ASSERT_FALSE(frame.isEmpty());
    // Posting the notification chooses the template without a click in the browser. It has to come
    // before the header is clicked, because clickHeader() fails when the strip has no such tab.
    QKNotificationCenter().post(QString::fromLatin1(QKTemplateDidChangeSelectedNotification), frame);
    clickHeader(d->elementTabView(), QStringLiteral("ClipArt"));
    QKClipArtCtrl* panel = nullptr;
    for (QKViewCtrl* p : d->elementCtrlArr())
        if (auto* clipArt = dynamic_cast<QKClipArtCtrl*>(p))
            panel = clipArt;
    ASSERT_NE(panel, nullptr);
    QKImageBrowserView* browser = panel->clipArtIKView();
    ASSERT_TRUE(waitUntil([&] { return browser->isVisible(); }));
    ASSERT_GE(browser->model()->rowCount(), 2);
    QWidget* viewport = browser->viewport();
    auto at = [&](int row) { return browser->visualRect(browser->model()->index(row, 0)).center(); };

    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(0));
    ASSERT_EQ(browser->selectionIndexes(), QList<qint64>{0});
    const QPoint empty(viewport->width() - 3, viewport->height() - 3);
    // If an item reached into this corner, the click would select it and say nothing about clicks
    // on empty space.
    ASSERT_FALSE(browser->indexAt(empty).isValid());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, empty);
    // A standard Qt list with extended selection would clear itself on such a click; this browser
    // has to keep the item.
    EXPECT_EQ(browser->selectionIndexes(), QList<qint64>{0});
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, at(0));
    // Ctrl normally switches the clicked item off, but the only selected item must stay.
    EXPECT_EQ(browser->selectionIndexes(), QList<qint64>{0});
    // Another item still takes the selection, and Ctrl adds to it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(1));
    EXPECT_EQ(browser->selectionIndexes(), QList<qint64>{1});
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, at(0));
    // The indexes are expected in row order, although row 1 was selected before row 0.
    EXPECT_EQ(browser->selectionIndexes(), (QList<qint64>{0, 1}));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, at(0));
    // With two items selected Ctrl does take one away, so it is only the last one that is held.
    EXPECT_EQ(browser->selectionIndexes(), QList<qint64>{1});
}
