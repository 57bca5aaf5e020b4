/*
 * Exercises the panel that offers frames and layouts for the chosen template, edits borders, and
 * adds or deletes the pictures behind the lists. The suite fills one shared catalogue with three
 * frames, three layouts and two templates, while a new panel is made for each test. Choosing a
 * template by notification filters the lists, and a list row then stands for a catalogue index.
 * Tests name those indexes literally, so a test that adds an item also deletes it again.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QUrl>

#include "app/QKColorWell.h"
#include "app/QKImageBrowserView.h"
#include "app/QKInternalVersonCtrl.h"
#include "app/QKLayoutViewCtrl.h"
#include "model/QKCalendar/QKCalendar.h"
#include "model/QKLayout.h"
#include "model/QKModelClasses.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/vocabulary/QKNotifications.h"
#include "model/vocabulary/QKPasteboard.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "tests/support/FileEvents.h"
#include "tests/support/TestSupport.h"

using tessaly::test::freshDir;
using tessaly::test::writeFile;

namespace {

// One manager serves the whole process, so what a test changes in it is still there for the next
// test.
QKResourceMgr* catalogue()
{
    return QKResourceMgr::shareResourceMgr();
}

// The PNG format is named outright, so the file's extension does not decide how it is written. A
// failed save is reported, but the path is returned all the same.
QString writePicture(const QString& dir, const QString& name)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    const QString path = dir + "/" + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Makes a template with one calendar for each rectangle; an empty list gives a template without
// any. In this suite kind 1 goes with the themes template and kind 2 with the layout template, and
// the panel reports the same numbers from templateCatgy().
void addTemplate(const QString& identify, std::int32_t kind, platform::Size canvas, const QList<platform::Rect>& rects)
{
    auto templ = QKTemplate::initWithID_withName_withCategory(identify, identify, QStringLiteral("Themes"));
    ASSERT_TRUE(templ);
    templ->setCategory(kind);
    templ->setCanvasSize(canvas);
    for (const platform::Rect& rect : rects) {
        auto calendar = std::make_shared<QKCalendar>();
        calendar->setResourcePos(rect);
        // The same angle is expected back when the template's arrangement is saved as a layout.
        calendar->setResourceRotateDegree(15);
        templ->addCalendarToTemplateLickBorder(calendar);
    }
    ASSERT_TRUE(catalogue()->addTemplateByTemplate(templ));
}

// Posts of one notification, payload as posted.
struct Recorder {
    // The observer captures this, so the recorder must not be copied or moved while it listens.
    explicit Recorder(const char* name)
    {
        token = QKNotificationCenter().addNotificationObserver(
            QString::fromLatin1(name), [this](const platform::Notification& n) { posts << n.payload; });
    }
    // Tests make these as locals, so the observer has to go before the list it writes to does.
    ~Recorder() { QKNotificationCenter().removeObserver(token); }
    platform::ObserverToken token;
    // A post without a payload is kept as an invalid QVariant, so it still counts.
    QList<QVariant> posts;
};

// Frames tagged Baby, Sea and All; layouts tagged Baby, Layout and All, made
// for a 300 x 200 canvas; a themes template and a layout template.
class BorderPanel : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. New items go to the end, so after each add
    // the last index is the new item: frames and layouts both get index 0, 1 and 2 in the order of
    // their tables.
    static void SetUpTestSuite()
    {
        // Set before the model classes are registered and the catalogue is first used, so that
        // both find the fresh directory.
        qputenv("TESSALY_RESOURCES", QFile::encodeName(freshDir("border-resources")));
        QKRegisterModelClasses();
        const QString dir = freshDir("border-system");
        for (const auto& [name, tag] : QList<std::pair<QString, QString>>{{"baby", "Baby"}, {"sea", "Sea"}, {"all", "All"}}) {
            ASSERT_TRUE(catalogue()->addResource_resourceType_userDefined(writePicture(dir, "f" + name + ".png"), 3, false));
            // Adding takes no tag, so the tag is set on the new item afterwards; updateDataInfo
            // follows when the three are tagged. Type 3 is used for frames here and type 8 for
            // layouts.
            catalogue()->getFrameAtIndex(catalogue()->getFrameCount() - 1)->setThemesArr(QStringList{tag});
        }
        catalogue()->updateDataInfo(3);
        for (const auto& [name, tag] : QList<std::pair<QString, QString>>{{"baby", "Baby"}, {"grid", "Layout"}, {"all", "All"}}) {
            ASSERT_TRUE(catalogue()->addResource_resourceType_userDefined(writePicture(dir, "l" + name + ".png"), 8, false));
            // The catalogue hands out the general resource type. Rectangles, angles and canvas
            // size belong to QKLayout, so the item is cast, and the assert stops the setup if it
            // is something else.
            auto layout = std::dynamic_pointer_cast<QKLayout>(
                catalogue()->getThemesLayoutAtIndex(catalogue()->getThemesLayoutCount() - 1));
            ASSERT_TRUE(layout);
            layout->setThemesArr(QStringList{tag});
            // Measured on the 300 x 200 canvas set below; the two belong together, because fitting
            // to another canvas scales the rectangle by their ratio.
            layout->setRectArr({QRectF(30, 20, 150, 100)});
            layout->setAngleArr({QPointF(5, 5)});
            layout->setCanvasSize(QSizeF(300, 200));
        }
        catalogue()->updateDataInfo(8);
        addTemplate(QStringLiteral("Themes_Baby_Party"), 1, {600, 400}, {});
        addTemplate(QStringLiteral("Layout_Grid_Party"), 2, {900, 600},
                    {platform::Rect(0, 0, 300, 200), platform::Rect(300, 200, 100, 100)});
    }

    void SetUp() override
    {
        panel = std::make_unique<QKLayoutViewCtrl>(QStringLiteral("QKLayoutView"));
        // Collects the paths the panel could not read, so a test can compare them.
        panel->setUnreadableReporter([this](QWidget*, const QStringList& paths) { reported += paths; });
        // The authoring panel is shared between tests too, so its tick is set again for each one;
        // the ticked category becomes the tag of newly saved items.
        tickAuthoringCategory(QStringLiteral("Baby"));
        ASSERT_NE(panel->view(), nullptr);
        // Pictures to import are written here, apart from the resource directory that the
        // catalogue uses.
        dir = freshDir("border-user");
    }

    // The authoring panel's check box of a theme category ticked, the only one.
    static void tickAuthoringCategory(const QString& title)
    {
        // Adds the category when the catalogue does not have it yet, so repeated calls make no
        // duplicate. The addition is announced before the check boxes are read, because the loop
        // below can tick just a box that exists.
        QKResourceMgr* mgr = catalogue();
        bool known = false;
        for (qint64 i = 0; i < mgr->getThemesCategoryCount(); ++i)
            known = known || mgr->getThemesTemplateCategoryAtIndex(i) == title;
        if (!known) {
            mgr->addThemesTemplateCategory_userDefined(title, false);
            QKNotificationCenter().post(QString::fromLatin1(QKTemplateCataDidChangedNotification));
        }
        QKInternalVersonCtrl* authoring = QKInternalVersonCtrl::internalVersonCtrl();
        ASSERT_NE(authoring->view(), nullptr);
        // Sets each box and not just the wanted one, which clears a tick left by an earlier call.
        for (QCheckBox* box : authoring->checkBtnArr())
            box->setChecked(box->text() == title);
        // Proves that a box with this title was found; without one the list would be empty.
        ASSERT_EQ(authoring->seledTemplateCategory(), QStringList{title});
    }

    void chooseTemplate(const QString& identify)
    {
        QKNotificationCenter().post(QString::fromLatin1(QKTemplateDidChangeSelectedNotification), identify);
    }

    // The row counts within the filtered list and is not a catalogue index. With frames 0 and 2
    // listed, row 1 is frame 2. ClearAndSelect replaces an earlier selection, so a later delete
    // acts on this row alone.
    static void select(QKImageBrowserView* browser, int row)
    {
        browser->selectionModel()->select(browser->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }

    std::unique_ptr<QKLayoutViewCtrl> panel;
    QStringList reported;
    QString dir;
};

} // namespace

// A themes identify gives its second word, and other identifies give their first. "Themes" alone
// has no second word and gives an empty string.
TEST(BorderPanelWords, ThemeWordsOfTemplateIdentifies)
{
    EXPECT_EQ(QKLayoutViewCtrl::getTemplateCategory("Themes_Baby_Party"), "Baby");
    EXPECT_EQ(QKLayoutViewCtrl::getTemplateCategory("Layout_Grid_Party"), "Layout");
    EXPECT_EQ(QKLayoutViewCtrl::getTemplateCategory("Simple"), "Simple");
    EXPECT_EQ(QKLayoutViewCtrl::getTemplateCategory("Themes"), "");
    EXPECT_EQ(QKLayoutViewCtrl::frameWord("Themes_Baby_Party"), "Baby");
    // isNull is needed here, since a null QString compares equal to an empty one and a plain
    // comparison could not tell them apart.
    EXPECT_TRUE(QKLayoutViewCtrl::frameWord("Layout_Grid").isNull());
}

// A list keeps the items tagged with the template's word or with All. For Baby that is 0 and 2 in
// both lists; for the layout template the layouts become 1 and 2, while the frames are no longer
// filtered.
TEST_F(BorderPanel, ListsFollowTheChosenTemplate)
{
    chooseTemplate("Themes_Baby_Party");
    EXPECT_EQ(panel->templateCatgy(), 1);
    EXPECT_EQ(panel->frameIndexsArr(), (QList<qint64>{0, 2}));
    EXPECT_EQ(panel->layoutIndexsArr(), (QList<qint64>{0, 2}));
    // The view is never shown on screen, so isVisible() would be false throughout; isVisibleTo
    // asks whether the widget would appear if its parent did.
    EXPECT_TRUE(panel->frameScrollView()->isVisibleTo(panel->view()));
    EXPECT_FALSE(panel->borderView()->isVisibleTo(panel->view()));
    EXPECT_FALSE(panel->saveLayoutBtn()->isVisibleTo(panel->view()));

    chooseTemplate("Layout_Grid_Party");
    EXPECT_EQ(panel->templateCatgy(), 2);
    EXPECT_EQ(panel->layoutIndexsArr(), (QList<qint64>{1, 2}));
    EXPECT_EQ(panel->frameIndexsArr().size(), catalogue()->getFrameCount());
    EXPECT_EQ(panel->layoutIKView()->model()->rowCount(), 2);
    EXPECT_TRUE(panel->borderView()->isVisibleTo(panel->view()));
    EXPECT_FALSE(panel->frameScrollView()->isVisibleTo(panel->view()));
    EXPECT_FALSE(panel->addFrameBtn()->isVisibleTo(panel->view()));
}

// Going from 300 x 200 to 900 x 600 is a factor of 3 on both sides, so the rectangle (30, 20, 150,
// 100) becomes (90, 60, 450, 300).
TEST_F(BorderPanel, ChosenLayoutIsFittedToTheOpenCanvasBeforeItIsPosted)
{
    chooseTemplate("Layout_Grid_Party");
    Recorder layouts(QKLayoutDidChangeSelectedNotification);
    select(panel->layoutIKView(), 0);
    ASSERT_EQ(layouts.posts.size(), 1);
    const auto layout = layouts.posts.first().value<std::shared_ptr<QKLayout>>();
    ASSERT_TRUE(layout);
    // Compares addresses: the catalogue's own layout is resized and posted, not a copy, so it
    // keeps the new canvas size after this test.
    EXPECT_EQ(layout, catalogue()->getThemesLayoutAtIndex(1));
    EXPECT_EQ(layout->canvasSize(), QSizeF(900, 600));
    EXPECT_EQ(layout->getBorderRectByIndex(0), QRectF(90, 60, 450, 300));
}

// Selecting a frame and dragging it both pass on the resource identify and not the row. Row 1 of
// the Baby list is catalogue frame 2, so a mix-up of row and index would show here.
TEST_F(BorderPanel, FrameChoiceAndDragCarryTheIdentifyLayoutsDragNothing)
{
    chooseTemplate("Themes_Baby_Party");
    const QString identify = catalogue()->getFrameAtIndex(2)->resourceIdentify();
    Recorder frames(QKFrameChangeNotification);
    select(panel->frameIKView(), 1);
    EXPECT_EQ(frames.posts, QList<QVariant>{identify});

    QMimeData data;
    // The return value is the number of items written; the identify is then read back from the
    // same mime data.
    EXPECT_EQ(panel->imageBrowser_writeItemsAtIndexes_toPasteboard(panel->frameIKView(), {1}, &data), 1);
    EXPECT_EQ(QKPasteboard::pasteboardWithMimeData(&data).frameIdentify(), identify);
    QMimeData none;
    EXPECT_EQ(panel->imageBrowser_writeItemsAtIndexes_toPasteboard(panel->layoutIKView(), {0}, &none), 0);
    EXPECT_TRUE(none.formats().isEmpty());
    auto* model = panel->layoutIKView()->model();
    // Qt starts no drag when a model returns null mime data, so this keeps layouts from being
    // dragged.
    EXPECT_EQ(model->mimeData({model->index(0, 0)}), nullptr);
}

TEST_F(BorderPanel, BorderControlsFollowTheSelectionAndPostTheirSettings)
{
    // No value means a post without any payload, which tells the panel that nothing is selected;
    // that is not the same as posting an empty map.
    auto post = [](const std::optional<QVariantMap>& info) {
        if (info)
            QKNotificationCenter().post(QString::fromLatin1(QKSelectBorderChangedNotification), *info);
        else
            QKNotificationCenter().post(QString::fromLatin1(QKSelectBorderChangedNotification));
    };
    EXPECT_FALSE(panel->sldBorderWidth()->isEnabled());
    // The width comes as an integer and the corner as a double, and both have to reach the
    // sliders.
    post(QVariantMap{{QKLayoutBorderWidth, qint64(7)},
                     {QKLayoutBorderCorner, 12.0},
                     {QKLayoutBorderColor, QVariant::fromValue(platform::Color::calibratedRGB(1, 0, 0))}});
    EXPECT_TRUE(panel->sldBorderWidth()->isEnabled());
    EXPECT_TRUE(panel->btnApplyToAll()->isEnabled());
    EXPECT_EQ(panel->sldBorderWidth()->value(), 7);
    EXPECT_EQ(panel->sldBorderCorners()->value(), 12);
    EXPECT_EQ(panel->colorWellBorder()->color(), QColor(255, 0, 0));
    post(std::nullopt);
    EXPECT_FALSE(panel->sldBorderWidth()->isEnabled());
    EXPECT_FALSE(panel->colorWellBorder()->isEnabled());

    // Several selected slots share no single setting, so the controls are switched on with neutral
    // values, 0, 0 and white, instead of the 7, 12 and red shown before.
    QKNotificationCenter().post(QString::fromLatin1(QKLayoutMulSelectedNotification));
    EXPECT_TRUE(panel->sldBorderCorners()->isEnabled());
    EXPECT_EQ(panel->sldBorderWidth()->value(), 0);
    EXPECT_EQ(panel->sldBorderCorners()->value(), 0);
    EXPECT_EQ(panel->colorWellBorder()->color(), QColor(Qt::white));

    Recorder one(QKLayoutBorderInfoChangeNotification);
    // The sliders stand at 0 after the multiple selection, so both calls are real changes; a
    // slider set to the value it has would signal nothing.
    panel->sldBorderWidth()->setValue(4);
    panel->sldBorderCorners()->setValue(9);
    // Without a slider there is no setting to name, so the post goes out with no payload.
    panel->sldBorderChange(nullptr);
    // Called directly and without a new choice, so it sends the white that the well already shows.
    panel->changeColor(panel->colorWellBorder());
    ASSERT_EQ(one.posts.size(), 4);
    EXPECT_EQ(one.posts[0].value<QVariantMap>(), (QVariantMap{{QKLayoutBorderWidth, QStringLiteral("4.000000")}}));
    EXPECT_EQ(one.posts[1].value<QVariantMap>(), (QVariantMap{{QKLayoutBorderCorner, QStringLiteral("9.000000")}}));
    EXPECT_FALSE(one.posts[2].isValid());
    const QVariantMap colour = one.posts[3].value<QVariantMap>();
    ASSERT_EQ(colour.size(), 1);
    EXPECT_EQ(colour.value(QKLayoutBorderColor).value<platform::Color>(), platform::Color::calibratedRGB(1, 1, 1));

    Recorder all(QKLayoutBorderApplyToAllNotification);
    panel->btnApplyToAll()->click();
    ASSERT_EQ(all.posts.size(), 1);
    const QVariantMap settings = all.posts.first().value<QVariantMap>();
    // Numbers go out as text with six decimals, here as in the single posts, while the colour
    // travels as a platform colour.
    EXPECT_EQ(settings.value(QKLayoutBorderWidth), QStringLiteral("4.000000"));
    EXPECT_EQ(settings.value(QKLayoutBorderCorner), QStringLiteral("9.000000"));
    EXPECT_EQ(settings.value(QKLayoutBorderColor).metaType(), QMetaType::fromType<platform::Color>());

    Recorder slot(QKLayoutAddFrameBorderNotification);
    panel->addFrameBorderBtn()->click();
    ASSERT_EQ(slot.posts.size(), 1);
    EXPECT_FALSE(slot.posts.first().isValid());
}

// The unreadable file comes first in the import, so this shows both that the import goes on after
// it and that the tagging does not fall on the frame that was last before.
TEST_F(BorderPanel, AddedFramesAreTaggedAndListedUnreadableOnesChangeNothing)
{
    chooseTemplate("Themes_Baby_Party");
    const int before = catalogue()->getFrameCount();
    const auto oldLast = catalogue()->getFrameAtIndex(before - 1);
    const auto oldTags = oldLast->themeArr();
    const QString corrupt = dir + "/broken.png";
    ASSERT_TRUE(writeFile(corrupt, "definitely not a png"));
    const QString good = writePicture(dir, "newframe.png");
    QStringList offered;
    // The replacement answers at once, while the click is still running, so the locals captured by
    // reference are alive when it is called.
    panel->setOpenPanel([&](QWidget*, const QStringList& extensions, QWidget*, QKElementImport::Done done) {
        offered = extensions;
        done(true, {QUrl::fromLocalFile(corrupt), QUrl::fromLocalFile(good)});
    });
    panel->addFrameBtn()->click();
    EXPECT_EQ(offered, QKResourceMgr::supportFormat(3));
    EXPECT_EQ(reported, QStringList{corrupt});
    ASSERT_EQ(catalogue()->getFrameCount(), before + 1);
    // A tagger that took the last frame after the failed file would have changed this one.
    EXPECT_EQ(oldLast->themeArr(), oldTags);
    EXPECT_EQ(catalogue()->getFrameAtIndex(before)->themeArr(), QStringList{QStringLiteral("Baby")});
    EXPECT_EQ(panel->frameIndexsArr().last(), before);

    // Deleting from the filtered list removes exactly that frame and its image.
    const QString added = catalogue()->getFrameAtIndex(before)->resourceIdentify();
    // The new frame is the last row of the filtered list, which is not its catalogue index: with
    // frames 0, 2 and 3 listed, row 2 is frame 3.
    select(panel->frameIKView(), int(panel->frameIndexsArr().size() - 1));
    panel->deleteFrameBtn()->click();
    EXPECT_EQ(catalogue()->getFrameCount(), before);
    EXPECT_TRUE(QKResourceFlyWeight::resourceFlyWeight()->getFlyWeight_resourceType(added, 3).isNull());
    EXPECT_EQ(panel->frameIndexsArr(), (QList<qint64>{0, 2}));
}

// A deletion killed at any point leaves the frame or layout list naming only
// pictures that are there: the list without the item is on disk before the
// item's picture leaves the store.
TEST_F(BorderPanel, DeletionWritesTheListBeforeThePictureGoes)
{
    const QString resources = platform::bundleResourcesPath();
    struct Case {
        const char* what;
        const char* chosen;
        QKImageBrowserView* browser;
        QPushButton* button;
        const char* list;
        const char* store;
        std::int32_t type;
    };
    // Both lists go through the same steps, one frame as type 3 and one layout as type 8. The
    // widgets belong to the fixture's panel, which outlives the loop.
    for (const Case& c : {Case{"frame", "Themes_Baby_Party", panel->frameIKView(), panel->deleteFrameBtn(), "frame_info",
                               "frame.tsy", 3},
                          Case{"layout", "Layout_Grid_Party", panel->layoutIKView(), panel->deleteLayoutBtn(),
                               "themesLayoutThumbnail_info", "themesLayoutThumbnail.tsy", 8}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(catalogue()->addResource_resourceType_userDefined(writePicture(dir, QString("gone-%1.png").arg(c.what)),
                                                                      c.type, false));
        const qint64 index = c.type == 3 ? catalogue()->getFrameCount() - 1 : catalogue()->getThemesLayoutCount() - 1;
        const auto item = catalogue()->getResource_atIndex(c.type, index);
        ASSERT_TRUE(item);
        // The All tag lists the item under either template, so the same setup serves both cases.
        item->setThemesArr(QStringList{QStringLiteral("All")});
        // Done before the watcher starts, so this update of the list is not mistaken for the one
        // made by the deletion.
        ASSERT_TRUE(catalogue()->updateDataInfo(c.type));
        // Chosen after the item is tagged, because the choice makes the panel filter its list
        // anew; the assert below confirms that the item is in it.
        chooseTemplate(c.chosen);
        const QList<qint64> shown = c.type == 3 ? panel->frameIndexsArr() : panel->layoutIndexsArr();
        ASSERT_TRUE(shown.contains(index));
        // The watcher sees just the resource directory, so the picture store has to lie in it for
        // its change to be noticed.
        ASSERT_EQ(QKResourceFlyWeight::resourceFlyWeight()->getSystemResourcePathFileInBundle(c.type),
                  resources + "/" + c.store);

        // Started as late as possible, so that the recorded changes come from the selection and
        // the deletion.
        tessaly::test::FileEvents events({resources});
        ASSERT_TRUE(events.isValid());
        select(c.browser, int(shown.indexOf(index)));
        c.button->click();
        const QStringList changes = events.take();
        const qsizetype listWritten = changes.indexOf(QStringLiteral("written ") + c.list);
        const qsizetype pictureGone = changes.indexOf(QStringLiteral("written ") + c.store);
        // indexOf gives -1 for a missing event, and a missing list write would then pass the order
        // check below; both events are therefore required first.
        ASSERT_GE(listWritten, 0) << changes.join(", ").toStdString();
        ASSERT_GE(pictureGone, 0) << changes.join(", ").toStdString();
        EXPECT_LT(listWritten, pictureGone) << changes.join(", ").toStdString();
        EXPECT_TRUE(QKResourceFlyWeight::resourceFlyWeight()->getFlyWeight_resourceType(item->resourceIdentify(), c.type).isNull());
    }
}

// The new layout takes its canvas size, rectangles and angles from the open template, and the
// chosen picture is just its thumbnail. The first import fails and the second succeeds, so the old
// last layout is checked after both.
TEST_F(BorderPanel, SavedLayoutTakesTheTemplatesArrangement)
{
    chooseTemplate("Layout_Grid_Party");
    const int before = catalogue()->getThemesLayoutCount();
    const auto oldLast = std::dynamic_pointer_cast<QKLayout>(catalogue()->getThemesLayoutAtIndex(before - 1));
    const auto oldRects = oldLast->rectArr();
    const QString corrupt = dir + "/broken.jpg";
    ASSERT_TRUE(writeFile(corrupt, "\xff\xd8\xff junk"));

    // Only an unreadable picture: no layout is added and none is overwritten.
    panel->setOpenPanel([&](QWidget*, const QStringList&, QWidget*, QKElementImport::Done done) {
        done(true, {QUrl::fromLocalFile(corrupt)});
    });
    panel->saveLayoutBtn()->click();
    EXPECT_EQ(catalogue()->getThemesLayoutCount(), before);
    // With nothing added, the last layout is still the old one; writing the arrangement to the
    // last entry without checking would have overwritten it.
    EXPECT_EQ(oldLast->rectArr(), oldRects);

    const QString good = writePicture(dir, "newlayout.png");
    panel->setOpenPanel([&](QWidget*, const QStringList&, QWidget*, QKElementImport::Done done) {
        done(true, {QUrl::fromLocalFile(good)});
    });
    panel->saveLayoutBtn()->click();
    ASSERT_EQ(catalogue()->getThemesLayoutCount(), before + 1);
    const auto layout = std::dynamic_pointer_cast<QKLayout>(catalogue()->getThemesLayoutAtIndex(before));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->canvasSize(), QSizeF(900, 600));
    EXPECT_EQ(layout->rectArr(), (QList<QRectF>{QRectF(0, 0, 300, 200), QRectF(300, 200, 100, 100)}));
    // The 15 degrees that addTemplate gave the template's calendars.
    EXPECT_EQ(layout->getBorderAngleByIndex(1), 15);
    // The tag comes from the box ticked in SetUp and not from the open template, whose own word
    // would be Layout.
    EXPECT_EQ(layout->themeArr(), QStringList{QStringLiteral("Baby")});
    EXPECT_EQ(oldLast->rectArr(), oldRects);

    // Tagged Baby, it is listed for a Baby template, where deleting it
    // removes exactly it.
    chooseTemplate("Themes_Baby_Party");
    // Layout 1 is tagged Layout and is left out, so the saved one stands at row 2 although its
    // catalogue index is the old count.
    ASSERT_EQ(panel->layoutIndexsArr(), (QList<qint64>{0, 2, before}));
    // Read before the deletion, so that the picture can be looked up by it afterwards.
    const QString identify = layout->resourceIdentify();
    select(panel->layoutIKView(), 2);
    panel->deleteLayoutBtn()->click();
    EXPECT_EQ(catalogue()->getThemesLayoutCount(), before);
    EXPECT_TRUE(QKResourceFlyWeight::resourceFlyWeight()->getFlyWeight_resourceType(identify, 8).isNull());
    // The catalogue is back to its three layouts, as the other tests expect.
    EXPECT_EQ(panel->layoutIndexsArr(), (QList<qint64>{0, 2}));
}
