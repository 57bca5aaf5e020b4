/*
 * Drives QKInternalVersonCtrl through its view, its category view and its name window, and checks
 * the layout of the boxes, their ticks, their rebuilding and the posted names. Each fixture test
 * starts from an empty resources folder and a cleared defaults key; make() then builds a catalogue
 * with the wanted number of themes and hands it to a new controller. The fixture owns that
 * catalogue, since the controller gets a raw pointer. The boxes are built on request, so view()
 * comes before any look at them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QPointer>

#include <cmath>
#include <memory>

#include "app/QKInternalVersonCtrl.h"
#include "model/QKResourceMgr.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/Defaults.h"
#include "tests/support/TestSupport.h"

namespace {

// A catalogue whose theme categories are exactly `themes` (as user entries,
// so that nothing is written into the application resources).
std::unique_ptr<QKResourceMgr> catalogueWithThemes(int count)
{
    // Removed before the manager is made, so that entries an earlier catalogue left under this key
    // cannot join the new ones.
    platform::Defaults::standardUserDefaults().removeObjectForKey(QStringLiteral("kQKThemesTemplateCategory"));
    auto mgr = std::make_unique<QKResourceMgr>();
    for (int i = 1; i <= count; ++i)
        mgr->addThemesTemplateCategory_userDefined(QStringLiteral("T%1").arg(i), true);
    return mgr;
}

// Keeps the order of the boxes, so comparing the result checks their order as well as their names.
QStringList titles(const QList<QCheckBox*>& boxes)
{
    QStringList list;
    for (QCheckBox* box : boxes)
        list.append(box->text());
    return list;
}

class AuthoringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty resources folder: the build's sample library sits beside
        // the test programs and would bring its own shipped themes.
        m_oldResources = qgetenv("TESSALY_RESOURCES");
        qputenv("TESSALY_RESOURCES", QFile::encodeName(tessaly::test::freshDir(QStringLiteral("authoring-resources"))));
        platform::Defaults::standardUserDefaults().removeObjectForKey(QStringLiteral("kQKThemesTemplateCategory"));
        // A throwaway manager proves the empty start. A fatal failure here skips the test body,
        // while TearDown still restores the environment.
        ASSERT_EQ(QKResourceMgr().getThemesCategoryCount(), 0);
    }
    void TearDown() override
    {
        // qgetenv returns a null array for a variable that was not set, which differs from an
        // empty one; such a variable is removed again instead of being left empty.
        if (m_oldResources.isNull())
            qunsetenv("TESSALY_RESOURCES");
        else
            qputenv("TESSALY_RESOURCES", m_oldResources);
    }
    QByteArray m_oldResources;

    // Call it once per test: a second call replaces mgr and so destroys the catalogue the first
    // controller points to.
    std::unique_ptr<QKInternalVersonCtrl> make(int themes)
    {
        mgr = catalogueWithThemes(themes);
        auto ctrl = std::make_unique<QKInternalVersonCtrl>(QStringLiteral("QKTemplateThumbnailShow"));
        ctrl->setResourceMgr(mgr.get());
        return ctrl;
    }

    // Goes by the exact title and returns null when no box has it.
    QCheckBox* box(QKInternalVersonCtrl& ctrl, const QString& title)
    {
        for (QCheckBox* b : ctrl.checkBtnArr())
            if (b->text() == title)
                return b;
        return nullptr;
    }

    // Outlives the controller, which is a local of the test body and is destroyed before the
    // fixture.
    std::unique_ptr<QKResourceMgr> mgr;
};

} // namespace

TEST_F(AuthoringTest, SevenThemesStackFromApplyAllUpward)
{
    auto ctrl = make(7);
    QWidget* view = ctrl->view();
    ASSERT_TRUE(view);
    // The main category comes first, then the themes in the order they were added, and "Apply all"
    // last, although it is laid out at the bottom.
    EXPECT_EQ(titles(ctrl->checkBtnArr()), (QStringList{"Themes", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "Apply all"}));

    // These frames have their origin at the bottom left with y growing upwards, unlike geometry(),
    // which the last checks of this test use.
    auto frame = [&](const QString& title) { return ctrl->frameInView(box(*ctrl, title)); };
    const QRectF apply = frame("Apply all");
    EXPECT_EQ(apply.topLeft(), QPointF(6, 6));
    const double h = apply.height();
    ASSERT_GT(h, 0);

    // Bottom row: the 2nd and 1st theme; top row: the 7th to the 3rd, the 7th leftmost.
    const double bottomRow = 6 + h + 6;
    // With a box height of 20 the three rows start at y 6, 32 and 58.
    const double topRow = bottomRow + h + 6;
    EXPECT_DOUBLE_EQ(frame("T2").y(), bottomRow);
    EXPECT_DOUBLE_EQ(frame("T1").y(), bottomRow);
    EXPECT_DOUBLE_EQ(frame("T2").x(), 6);
    // Numbers fall from left to right within a row, so T1 stands right of T2, with 25 between
    // neighbours.
    EXPECT_DOUBLE_EQ(frame("T1").x(), frame("T2").right() + 25);
    for (const char* t : {"T7", "T6", "T5", "T4", "T3"})
        EXPECT_DOUBLE_EQ(frame(t).y(), topRow) << t;
    EXPECT_DOUBLE_EQ(frame("T7").x(), 6);
    EXPECT_DOUBLE_EQ(frame("T3").x(), frame("T4").right() + 25);
    // Each box is its title's width plus 25.
    EXPECT_GT(frame("T7").width(), 25);

    // The stack goes on upwards from the top row: themes label, "Themes" box, layout label, each 6
    // above the one before. With a box height of 20 the themes label starts at 58 + 20 + 6 = 84.
    QLabel* themesLabel = ctrl->labelWithIdentifier("themesCategory");
    QLabel* layoutLabel = ctrl->labelWithIdentifier("layoutCategory");
    ASSERT_TRUE(themesLabel && layoutLabel);
    EXPECT_EQ(themesLabel->text(), QStringLiteral("themesCategory"));
    const QRectF themesLabelFrame = ctrl->frameInView(themesLabel);
    EXPECT_DOUBLE_EQ(themesLabelFrame.y(), frame("T7").y() + frame("T7").height() + 6);
    EXPECT_DOUBLE_EQ(frame("Themes").x(), 6);
    EXPECT_DOUBLE_EQ(frame("Themes").y(), themesLabelFrame.bottom() + 6);
    const QRectF layoutLabelFrame = ctrl->frameInView(layoutLabel);
    EXPECT_DOUBLE_EQ(layoutLabelFrame.y(), frame("Themes").bottom() + 6);
    // Frames can be fractional but a widget's height is whole, so it is rounded up: a label ending
    // at 120.4 gives 126.4 and a height of 127.
    EXPECT_EQ(view->height(), int(std::ceil(layoutLabelFrame.bottom() + 6)));

    // On screen (y down) "Apply all" is lowest and the layout label highest.
    EXPECT_GT(box(*ctrl, "Apply all")->geometry().y(), box(*ctrl, "T1")->geometry().y());
    EXPECT_GT(box(*ctrl, "T1")->geometry().y(), box(*ctrl, "T7")->geometry().y());
    EXPECT_LT(layoutLabel->geometry().y(), box(*ctrl, "Themes")->geometry().y());
}

TEST_F(AuthoringTest, FiveThemesMakeOneRow)
{
    auto ctrl = make(5);
    ctrl->view();
    // With seven themes the top row holds five, so five themes alone need no second row.
    const double y = ctrl->frameInView(box(*ctrl, "T5")).y();
    for (const char* t : {"T1", "T2", "T3", "T4"})
        EXPECT_DOUBLE_EQ(ctrl->frameInView(box(*ctrl, t)).y(), y) << t;
    EXPECT_DOUBLE_EQ(ctrl->frameInView(box(*ctrl, "T5")).x(), 6);
    EXPECT_GT(ctrl->frameInView(box(*ctrl, "T1")).x(), ctrl->frameInView(box(*ctrl, "T2")).x());
}

TEST_F(AuthoringTest, ApplyAllTicksEveryBoxAndIsNotAnAnswer)
{
    auto ctrl = make(3);
    ctrl->view();
    EXPECT_TRUE(ctrl->seledTemplateCategory().isEmpty());
    QCheckBox* applyAll = box(*ctrl, "Apply all");
    // click() emits clicked, which setChecked() does not; that is why ticking T2 below with
    // setChecked() is no use of "Apply all" or of any click handler.
    applyAll->click();
    for (QCheckBox* b : ctrl->checkBtnArr())
        EXPECT_TRUE(b->isChecked()) << b->text().toStdString();
    // Five boxes are ticked but four names come back: "Apply all" is left out.
    EXPECT_EQ(ctrl->seledTemplateCategory(), (QStringList{"Themes", "T1", "T2", "T3"}));

    applyAll->click();
    EXPECT_TRUE(ctrl->seledTemplateCategory().isEmpty());

    // Ticks survive between uses of the view.
    box(*ctrl, "T2")->setChecked(true);
    ctrl->view();
    EXPECT_EQ(ctrl->seledTemplateCategory(), QStringList{"T2"});
}

TEST_F(AuthoringTest, TemplateListChangeRebuildsTheBoxesOnTheNextRequest)
{
    auto ctrl = make(2);
    ctrl->view();
    // Turns null when the box is deleted, which shows that the old box is destroyed and not just
    // dropped from the list.
    QPointer<QCheckBox> old = box(*ctrl, "T1");
    mgr->addThemesTemplateCategory_userDefined(QStringLiteral("T3"), true);
    QObject sender;
    // The checks follow without running the event loop, so the controller must delete its boxes
    // and labels before the post returns.
    QKNotificationCenter().postPayload(QString::fromLatin1(QKTemplateCataDidChangedNotification), &sender);
    EXPECT_FALSE(ctrl->hasCheckBtnArr());
    EXPECT_TRUE(old.isNull());
    EXPECT_FALSE(ctrl->labelWithIdentifier("themesCategory"));
    ctrl->view();
    EXPECT_EQ(titles(ctrl->checkBtnArr()), (QStringList{"Themes", "T1", "T2", "T3", "Apply all"}));
    EXPECT_TRUE(ctrl->labelWithIdentifier("themesCategory"));
}

TEST_F(AuthoringTest, CategoryViewListsSubCategoriesOfTheMainCategory)
{
    auto ctrl = make(2);
    ctrl->categoryView();
    QComboBox* big = ctrl->bigCategoryCtrl();
    EXPECT_EQ(big->currentText(), QStringLiteral("Themes"));
    // One entry for each of T1 and T2.
    EXPECT_EQ(ctrl->smallCategoryCtrl()->count(), 2);
    EXPECT_TRUE(ctrl->cusdomCategoryCtrl()->isHidden());
    EXPECT_GT(ctrl->canvasSizeCtrl()->count(), 0);
    EXPECT_EQ(ctrl->canvasSizeCtrl()->currentIndex(), 0);

    // A change made by the program does not emit activated, so the action is called by hand here
    // and after the later changes.
    big->setCurrentText(QStringLiteral("Layout"));
    ctrl->bigCategoryAction();
    QStringList layouts;
    for (int i = 0; i < ctrl->smallCategoryCtrl()->count(); ++i)
        layouts.append(ctrl->smallCategoryCtrl()->itemText(i));
    EXPECT_EQ(layouts, (QStringList{"Pile", "Grid", "Mosaic", "Center", "Heart"}));
    EXPECT_TRUE(ctrl->checkBtn()->isHidden());

    big->setCurrentText(QStringLiteral("Themes"));
    ctrl->bigCategoryAction();
    EXPECT_FALSE(ctrl->checkBtn()->isHidden());
    // The test adds this entry itself, as the list held just the two themes when it was counted
    // above.
    ctrl->smallCategoryCtrl()->addItem(QStringLiteral("Custom"));
    ctrl->smallCategoryCtrl()->setCurrentText(QStringLiteral("Custom"));
    // Text put in beforehand tells a field that was cleared from one that was never filled.
    ctrl->cusdomCategoryCtrl()->setText("left over");
    ctrl->selectSmallCategory();
    EXPECT_FALSE(ctrl->cusdomCategoryCtrl()->isHidden());
    EXPECT_TRUE(ctrl->cusdomCategoryCtrl()->text().isEmpty());

    // An empty custom name adds nothing.
    const int before = mgr->getThemesCategoryCount();
    ctrl->addThemesTemplateCategory();
    EXPECT_EQ(mgr->getThemesCategoryCount(), before);
}

TEST_F(AuthoringTest, NameWindowPostsTheTypedNameOnlyOnApply)
{
    auto ctrl = make(0);
    QStringList names;
    // The handler refers to the local list, so the observer has to be removed before the test
    // ends. The checks up to there are EXPECTs, which do not return early.
    const auto token = QKNotificationCenter().addObserver<QString>(
        QString::fromLatin1(QKInternalObtainTemplateNameComplatedNotification),
        [&](const QString& name) { names.append(name); });
    ctrl->popupWindow();
    EXPECT_TRUE(ctrl->nameWindow()->isVisible());
    ctrl->textFieldNameCtrl()->setText("Beach day");
    ctrl->cancel();
    EXPECT_FALSE(ctrl->nameWindow()->isVisible());
    EXPECT_TRUE(names.isEmpty());

    // Nothing is typed this time: the name entered before the cancel is still in the field and is
    // what apply() posts.
    ctrl->popupWindow();
    ctrl->apply();
    EXPECT_EQ(names, QStringList{"Beach day"});
    EXPECT_FALSE(ctrl->nameWindow()->isVisible());
    QKNotificationCenter().removeObserver(token);
}

TEST(AuthoringShared, OneInstancePerProcess)
{
    // Both calls must give the same pointer, and the shared instance carries the nib name that
    // make() passes by hand.
    EXPECT_EQ(QKInternalVersonCtrl::internalVersonCtrl(), QKInternalVersonCtrl::internalVersonCtrl());
    EXPECT_EQ(QKInternalVersonCtrl::internalVersonCtrl()->nibName(), QStringLiteral("QKTemplateThumbnailShow"));
}

// Every check box shows its whole title inside the view, and none covers
// another ($TESSALY_GRAB_DIR keeps the pictures for a look).
TEST_F(AuthoringTest, CheckBoxesShowTheirWholeTitles)
{
    auto ctrl = make(7);
    QWidget* view = ctrl->view();
    box(*ctrl, "T3")->setChecked(true);
    // A child counts as visible only when its window is shown, so isVisible() below needs this.
    view->show();
    const QList<QCheckBox*> boxes = ctrl->checkBtnArr();
    ASSERT_FALSE(boxes.isEmpty());
    for (QCheckBox* b : boxes) {
        const std::string title = b->text().toStdString();
        EXPECT_TRUE(b->isVisible()) << title;
        EXPECT_TRUE(view->rect().contains(b->geometry())) << title;
        // The size hint has room for the indicator and the full title; a narrower box would cut
        // the text.
        EXPECT_GE(b->width(), b->sizeHint().width()) << title;
        EXPECT_GE(b->height(), b->fontMetrics().height()) << title;
        for (QCheckBox* other : boxes) {
            // A rectangle intersects itself, so the box is not compared with itself.
            if (other != b) {
                EXPECT_FALSE(b->geometry().intersects(other->geometry()))
                    << title << " / " << other->text().toStdString();
            }
        }
    }
    const QString grabDir = qEnvironmentVariable("TESSALY_GRAB_DIR");
    if (!grabDir.isEmpty()) {
        view->grab().save(grabDir + "/authoring-checkboxes.png");
        QWidget* category = ctrl->categoryView();
        category->show();
        category->grab().save(grabDir + "/authoring-category.png");
    }
}
