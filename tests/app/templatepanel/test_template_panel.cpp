/*
 * Drives the template panel against a real resource manager, the user defaults and the clipboard,
 * with fakes for the main controller, the new-template window and the questions put to the user.
 * SetUp() writes a small shipped catalogue to a fresh directory, seeds the user's templates and
 * category tree, and only then builds the panel. A choice travels from the panel through the
 * notification centre to the fixture, which records it and updates the open template that the fake
 * controller reports back. Defaults, environment and observers outlive a single test, so they are
 * cleared at the start or the end of each one. Building a second panel or manager over the same
 * defaults shows what was really stored.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMimeData>

#include <memory>
#include <vector>

#include "app/QKNewTemplateWindowInterface.h"
#include "app/QKTemplateBrowserModel.h"
#include "app/QKTemplateDelegate.h"
#include "app/QKTemplateShowCtrl.h"
#include "model/QKCanvasSize.h"
#include "model/QKModelClasses.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/vocabulary/QKDefaultsKeys.h"
#include "model/vocabulary/QKNotifications.h"
#include "model/vocabulary/QKPasteboardTypes.h"
#include "platform/Defaults.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "tests/support/TestSupport.h"

namespace {

using CategoryPtr = QKTemplateShowCtrl::CategoryPtr;

// The name differs from the identify by "-name", so an expectation cannot pass by mixing up the
// two. Both canvas sizes start out equal.
std::shared_ptr<QKTemplate> makeTemplate(const QString& identify, const QString& category, double w, double h)
{
    auto templ = QKTemplate::initWithID_withName_withCategory(identify, identify + "-name", category);
    templ->setCanvasSize({w, h});
    templ->setChangeCanvasSize({w, h});
    return templ;
}

// The texts of one question passed to the confirm callback, kept so that tests can check the
// wording.
struct Alert {
    QString title, message, ok, cancel;
};

class FakeController : public QKTemplateDelegate {
public:
    // Only the identify in inUse is refused. While inUse is empty, the test templates can be
    // removed without a question.
    bool canRemoveTemplateByIdentify(const QString& identify) override { return identify != inUse; }
    bool getEditStatus() override { return edited; }
    // Only records the jump. The open template changes through the selection notification, not
    // here.
    void templateWillJumpToIndex(qint64 index) override { jumps.append(index); }
    // The open collage follows each choice and each thumbnail change, as the
    // main controller's does.
    QString presentTemplateIdentify() override { return open; }
    void templateIdentifyDidChange(const QString& oldIdentify, const QString& newIdentify, const QString&) override
    {
        // A changed identify matters only if it is the open template's. Without this step the
        // panel would go on asking for an identify that no longer exists after a thumbnail change.
        if (open == oldIdentify)
            open = newIdentify;
    }
    QString open;
    QString inUse;
    bool edited = false;
    QList<qint64> jumps;
};

// Stands in for the new-template window; New is pressed inside showWindow.
class FakeNewTemplateWindow : public QKNewTemplateWindowInterface {
public:
    void setCategoryDelegate(QKTempalteCategoryDelegate* d) override { delegate = d; }
    // Empties the presets, so that those of an earlier showing cannot pass for new ones.
    void reLoadData() override { sizes.clear(), group1.clear(), group2.clear(); }
    void setSize(const QStringList& d) override { sizes = d; }
    void setGroup_1(const QString& g) override { group1 = g; }
    void setGroup_2(const QString& g) override { group2 = g; }
    void showWindow() override
    {
        // The post happens inside showWindow(), so the template exists by the time newTemplate()
        // returns. With pressNew false the window only keeps the presets it was given.
        if (pressNew)
            QKNotificationCenter().post(QString::fromLatin1(QKNewTemplateNotification));
    }
    QString categoryName() override { return category; }
    QString newTemplateName() override { return name; }
    QSizeF canvasSize() override { return size; }
    QString templateCategory() override { return kind; }

    QKTempalteCategoryDelegate* delegate = nullptr;
    QStringList sizes;
    QString group1, group2;
    bool pressNew = true;
    // The category and the name together form the new identify, here Trips_Party.
    QString category = "Trips", name = "Party", kind = "Layout";
    QSizeF size{640, 960};
};

// A catalogue of three shipped templates (Themes_Baby 800x600, Layout_Grid
// 640x960 — a device size —, Themes_Food 1000x800) and two of the user's in
// the user category Trips and its child Summer.
class TemplatePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        QKRegisterModelClasses();
        const QString resources = tessaly::test::freshDir("resources");
        const std::vector<std::shared_ptr<QKTemplate>> shipped = {
            makeTemplate("Baby1", "Themes_Baby", 800, 600),
            makeTemplate("Grid1", "Layout_Grid", 640, 960),
            makeTemplate("Food1", "Themes_Food", 1000, 800),
        };
        ASSERT_TRUE(tessaly::test::writeFile(resources + "/template_info",
                                             platform::KeyedArchiver::archivedDataWithRootObject(
                                                 platform::ArchiveValue::arrayOfObjects(shipped))));
        // Set before the manager is constructed, which then finds the three shipped templates
        // there.
        qputenv("TESSALY_RESOURCES", resources.toUtf8());
        auto& defaults = platform::Defaults::standardUserDefaults();
        // Defaults outlast a test, so user templates left by an earlier one must go before the
        // manager reads them.
        defaults.removeObjectForKey(kQKUserResourceTemplateInfo);
        if (!keepCategories)
            defaults.removeObjectForKey(QK_User_category_key);
        // Raw bytes given by a subclass are stored as the category tree and take the place of the
        // Trips tree below.
        if (!userTree.isEmpty())
            defaults.setObject_forKey(userTree, QK_User_category_key);

        mgr = std::make_unique<QKResourceMgr>();
        // A fatal failure here makes gtest skip the test body, but TearDown() still runs.
        ASSERT_EQ(mgr->getSysTemplateCount(), 3);
        // User templates follow the shipped ones, so these two get indexes 3 and 4, and later
        // additions start at 5.
        mgr->addTemplateByTemplate(makeTemplate("TripA", "Trips", 800, 600));
        mgr->addTemplateByTemplate(makeTemplate("TripB", "Trips_Summer", 800, 600));
        // The tree must be in the defaults before makePanel(), because a panel takes its user
        // categories from there.
        if (!keepCategories && userTree.isEmpty())
            storeTripsTree();

        makePanel();
        auto& center = QKNotificationCenter();
        // The open template is updated in the same callback that records the choice, so the panel
        // can ask the controller for it as soon as the post returns.
        tokens.append(center.addObserver<QString>(QKTemplateDidChangeSelectedNotification,
                                                  [this](const QString& id) {
                                                      chosen.append(id);
                                                      controller.open = id;
                                                  }));
        tokens.append(center.addObserver(QKTemplateCataDidChangedNotification,
                                         std::function<void()>([this] { ++cataChanged; })));
        tokens.append(center.addObserver(QKTemplateSaveNotification, std::function<void()>([this] { ++saves; })));
    }

    void TearDown() override
    {
        // The callbacks capture this fixture, so they must be gone before it is destroyed.
        for (auto token : tokens)
            QKNotificationCenter().removeObserver(token);
        // The panel holds plain pointers to the controller and the window. As members declared
        // after it they would be destroyed first, so the panel is released here, ahead of them.
        panel.reset();
        qunsetenv("TESSALY_RESOURCES");
    }

    static void storeTripsTree()
    {
        auto tree = std::make_shared<QKTemplateCategoryMgr>();
        tree->addCategory(QKCategory::initWithString_parent_isSys("Trips", QKTemplateCategoryMgr::kMainCategory, false));
        // A parent is given as a path from the main category, joined by slashes. Templates name
        // the same place with an underscore, as in Trips_Summer.
        tree->addCategory(QKCategory::initWithString_parent_isSys("Summer", "QK_Main_Category/Trips", false));
        platform::Defaults::standardUserDefaults().setObject_forKey(
            platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue(tree)), QK_User_category_key);
    }

    void makePanel()
    {
        // A second call works like a restart: the new panel shares the manager and the stored
        // defaults but none of the old panel's state.
        panel = std::make_unique<QKTemplateShowCtrl>();
        panel->setResourceMgr(mgr.get());
        panel->setDelegate(&controller);
        panel->setNewTemplateWindow(&window);
        // Stands in for the dialog. Returning true means going ahead with the deletion.
        panel->setConfirmAlert([this](const QString& t, const QString& m, const QString& ok, const QString& c) {
            alerts.append({t, m, ok, c});
            return answerOk;
        });
        // The sense is the reverse of the confirm callback: true here means that the user
        // cancelled and the choice must not happen.
        panel->setChangeWarning([this] {
            ++warnings;
            return warningCancels;
        });
        ASSERT_NE(panel->view(), nullptr);
        panel->view()->resize(260, 700);
    }

    // Identifies of the templates the browser lists.
    QStringList listed() const
    {
        // Keeps the browser's order, so a position in this list can be passed to
        // setSelectedIndex().
        QStringList out;
        for (qint64 i = 0; i < panel->numberOfItemsInImageBrowser(); ++i)
            out << panel->imageBrowser_itemAtIndex(i)->resourceIdentify();
        return out;
    }

    // A null node asks for the top level of the tree.
    QStringList childNames(const CategoryPtr& node) const
    {
        QStringList out;
        for (const auto& child : panel->templateCategoryMgr()->childArrWithItem(node))
            out << child->selfCategory();
        return out;
    }

    // Looks the node up by name on each call, so tests see the tree as it is after a rename, a
    // deletion or a new panel. The result is null when no such node exists.
    CategoryPtr node(const QString& name, const QString& parent = QString()) const
    {
        return panel->templateCategoryMgr() ? panel->categoryNamed(name, parent) : nullptr;
    }

    // Null for an unknown identify, which is how tests check that a template is gone.
    std::shared_ptr<QKTemplate> templ(const QString& identify) const
    {
        return std::dynamic_pointer_cast<QKTemplate>(mgr->getTemplateByIdentify(identify));
    }

    void choose(const QString& category, const QString& parent, const QString& identify)
    {
        panel->selectCategory(node(category, parent));
        // The position is looked up after the category is selected, since that selection decides
        // what the browser lists.
        const qsizetype position = listed().indexOf(identify);
        // A fatal failure leaves only this helper. The test that called it goes on.
        ASSERT_GE(position, 0) << identify.toStdString();
        panel->setSelectedIndex({position});
    }

    bool keepCategories = false;
    QByteArray userTree;
    std::unique_ptr<QKResourceMgr> mgr;
    std::unique_ptr<QKTemplateShowCtrl> panel;
    FakeController controller;
    FakeNewTemplateWindow window;
    QList<Alert> alerts;
    bool answerOk = true;
    int warnings = 0;
    bool warningCancels = false;
    QStringList chosen;
    int cataChanged = 0;
    int saves = 0;
    QList<platform::ObserverToken> tokens;
};

} // namespace

TEST_F(TemplatePanel, TreeShowsSystemNodesThenUserNodesAndOnlySizesTemplatesHave)
{
    EXPECT_EQ(childNames(nullptr), QStringList({"Themes", "Layout", "Device", "Size", "Trips"}));
    EXPECT_EQ(childNames(node("Themes")).size(), 8) << "empty theme children are shown too";
    EXPECT_EQ(childNames(node("Layout")), QStringList({"Center", "Grid", "Heart", "Mosaic", "Pile"}));
    // The device name is looked up from the size, so the test does not depend on its spelling.
    const QString facebook = QKCanvasSize::canvasSize()->deviceNameFromSize({640, 960});
    EXPECT_EQ(childNames(node("Device")), QStringList({facebook}));
    // All four ratios are shown, though the templates listed under Size have only two: 1000 to 800
    // is 5:4 and 800 to 600 is 4:3.
    EXPECT_EQ(childNames(node("Size")), QStringList({"5:4", "4:3", "3:2", "Others"}));
    EXPECT_EQ(childNames(node("Trips")), QStringList({"Summer"}));
    // The stored tree holds only the user's nodes.
    auto stored = platform::KeyedUnarchiver::unarchiveObjectOfClass<QKTemplateCategoryMgr>(
        platform::Defaults::standardUserDefaults().dataForKey(QK_User_category_key), {"QKTemplateCategoryMgr"});
    ASSERT_TRUE(stored);
    // The two stored nodes are Trips and Summer.
    EXPECT_EQ(stored->getCategoryCount(), 2);
}

TEST_F(TemplatePanel, FilterListsTemplatesOfEachKindOfNode)
{
    const QString facebook = QKCanvasSize::canvasSize()->deviceNameFromSize({640, 960});
    struct Case {
        QString name, parent;
        QStringList expected;
    };
    // A parent node also lists what belongs to its children, so Trips includes TripB from Summer.
    // Grid1 has a device size and therefore appears under Device but not under Size.
    const QList<Case> cases = {
        {"Themes", "", {"Baby1", "Food1"}},
        {"Baby", "Themes", {"Baby1"}},
        {"Family", "Themes", {}},
        {"Layout", "", {"Grid1"}},
        {"Device", "", {"Grid1"}},
        {facebook, "Device", {"Grid1"}},
        {"Size", "", {"Baby1", "Food1", "TripA", "TripB"}},
        {"5:4", "Size", {"Food1"}},
        {"Trips", "", {"TripA", "TripB"}},
        {"Summer", "Trips", {"TripB"}},
    };
    for (const Case& c : cases) {
        const CategoryPtr n = node(c.name, c.parent);
        ASSERT_TRUE(n) << c.name.toStdString();
        panel->selectCategory(n);
        EXPECT_EQ(listed(), c.expected) << c.name.toStdString();
    }
    // A size under a tag.
    const CategoryPtr tag = node("4:3", "Size");
    ASSERT_TRUE(tag);
    const auto sizes = panel->templateCategoryMgr()->childArrWithItem(tag);
    // The three 800 by 600 templates share one size node, so the ratio has a single child.
    ASSERT_EQ(sizes.size(), 1);
    panel->selectCategory(sizes.first());
    EXPECT_EQ(listed(), QStringList({"Baby1", "TripA", "TripB"}));
}

TEST_F(TemplatePanel, StartsOnThemesAndChoosingPostsTheIdentify)
{
    // The panel selects Themes by itself, yet posts no choice until a template is picked.
    EXPECT_EQ(panel->selectedCategory(), node("Themes"));
    EXPECT_EQ(listed(), QStringList({"Baby1", "Food1"}));
    EXPECT_TRUE(chosen.isEmpty());
    panel->setSelectedIndex({1});
    EXPECT_EQ(chosen, QStringList({"Food1"}));
    // The reported value is one more than the chosen index: index 1 gives 2.
    EXPECT_EQ(panel->oldSelIndex(), 2);
    // Out of range: nothing is chosen, and the open template stays selected.
    panel->setSelectedIndex({7});
    panel->setSelectedIndex({-1});
    EXPECT_EQ(chosen, QStringList({"Food1"}));
    EXPECT_EQ(panel->selectionIndexes(), QList<qint64>({1}));
}

TEST_F(TemplatePanel, UnsavedEditsWarnBeforeAnotherTemplateAndCancelChoosesNothing)
{
    panel->setSelectedIndex({0});
    // Set after the first choice, so that this choice itself raises no warning.
    controller.edited = true;
    panel->setSelectedIndex({0});
    EXPECT_EQ(warnings, 0) << "the template already chosen needs no warning";
    EXPECT_EQ(chosen, QStringList({"Baby1"})) << "nor is it loaded again over the edits";
    warningCancels = true;
    panel->setSelectedIndex({1});
    // The warning comes before the choice is posted. After a cancel the controller still reports
    // Baby1, and the selection goes back to it.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(chosen, QStringList({"Baby1"}));
    EXPECT_EQ(panel->selectionIndexes(), QList<qint64>({0})) << "the open template is selected again";
    warningCancels = false;
    panel->setSelectedIndex({1});
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(chosen.last(), "Food1");
}

TEST_F(TemplatePanel, MenuStateByClickedNode)
{
    using S = QKTemplateShowCtrl::MenuState;
    auto eq = [](S a, S b) { return a.newEnabled == b.newEnabled && a.deleteEnabled == b.deleteEnabled
                                    && a.renameEnabled == b.renameEnabled; };
    // A null node stands for a click beside the tree, where only a new category makes sense.
    EXPECT_TRUE(eq(panel->checkMenuItemState(nullptr), {true, false, false}));
    EXPECT_TRUE(eq(panel->checkMenuItemState(node("Themes")), {false, false, false}));
    EXPECT_TRUE(eq(panel->checkMenuItemState(node("Baby", "Themes")), {false, false, false}));
    EXPECT_TRUE(eq(panel->checkMenuItemState(node("Trips")), {true, true, true}));
    // User categories go two levels deep at most, so New is off on a child while Delete and Rename
    // stay on.
    EXPECT_TRUE(eq(panel->checkMenuItemState(node("Summer", "Trips")), {false, true, true}));
}

TEST_F(TemplatePanel, NewCategoriesAreNumberedPlacedAndStored)
{
    // The clicked node decides the place. No node or a system node gives a top-level category,
    // while Trips and its child Summer both give a child of Trips. Numbers are counted separately
    // under each parent, so Untitled1 and Untitled2 appear twice.
    panel->newCategory(nullptr);
    panel->newCategory(node("Themes"));
    panel->newCategory(node("Trips"));
    panel->newCategory(node("Summer", "Trips"));
    EXPECT_EQ(childNames(nullptr), QStringList({"Themes", "Layout", "Device", "Size", "Trips", "Untitled1", "Untitled2"}));
    EXPECT_EQ(childNames(node("Trips")), QStringList({"Summer", "Untitled1", "Untitled2"}));
    EXPECT_EQ(panel->selectedCategory(), node("Untitled2", "Trips"));
    EXPECT_TRUE(listed().isEmpty());
    // A panel made afresh reads them back, still without duplicate system nodes.
    makePanel();
    EXPECT_EQ(childNames(nullptr), QStringList({"Themes", "Layout", "Device", "Size", "Trips", "Untitled1", "Untitled2"}));
    // Device and Size are left out, because their contents follow from a template's canvas size
    // and not from its category.
    EXPECT_EQ(panel->QK_TemplateMainCategory(), QStringList({"Themes", "Layout", "Trips", "Untitled1", "Untitled2"}));
    EXPECT_EQ(panel->QK_TemplateSubCategory("Trips"), QStringList({"Summer", "Untitled1", "Untitled2"}));
    EXPECT_EQ(panel->QK_TemplateSubCategory("Themes"), QKResourceMgr::supportTemplateThemesCategory());
    EXPECT_EQ(panel->QK_TemplateSubCategory("Layout"), QKResourceMgr::supportTemplateLayoutCategory());
    EXPECT_TRUE(panel->QK_TemplateSubCategory("Untitled1").isEmpty());
}

TEST_F(TemplatePanel, InvalidRenamesChangeNothing)
{
    panel->newCategory(nullptr); // Untitled1, a sibling of Trips
    // One character over the longest accepted name. The 32 characters used further down are still
    // taken.
    const QString thirtyThree(33, QLatin1Char('x'));
    // Refused in turn: an empty name, the node's own name, a sibling's name, one that is too long,
    // and one with a slash, which separates the parts of a parent path.
    for (const QString& bad : {QString(), QString("Trips"), QString("Untitled1"), thirtyThree, QString("a/b")}) {
        panel->outlineView_setObjectValue_byItem(bad, node("Trips"));
        EXPECT_TRUE(node("Trips")) << bad.toStdString();
        // TripB would show a rename that slipped through, since its category begins with the name
        // of the node.
        EXPECT_EQ(templ("TripB")->templateCategory(), "Trips_Summer");
    }
    panel->outlineView_setObjectValue_byItem("Renamed", node("Themes"));
    EXPECT_TRUE(node("Themes"));
    const QString thirtyTwo(32, QLatin1Char('y'));
    panel->outlineView_setObjectValue_byItem(thirtyTwo, node("Untitled1"));
    EXPECT_TRUE(node(thirtyTwo));
}

TEST_F(TemplatePanel, RenamingAUserNodeRewritesItsTemplatesAndChildren)
{
    // One rename must reach three places: the node, the parent path of its child and the category
    // of each template beneath it. Otherwise TripB would still point to Trips_Summer, where no
    // node is left.
    panel->outlineView_setObjectValue_byItem("Journeys", node("Trips"));
    EXPECT_FALSE(node("Trips"));
    ASSERT_TRUE(node("Summer", "Journeys"));
    EXPECT_EQ(node("Summer", "Journeys")->parentCategory(), "QK_Main_Category/Journeys");
    EXPECT_EQ(templ("TripA")->templateCategory(), "Journeys");
    EXPECT_EQ(templ("TripB")->templateCategory(), "Journeys_Summer");
    // Renaming the child replaces only the second part of the category, so TripA in the parent
    // keeps its own.
    panel->outlineView_setObjectValue_byItem("Winter", node("Summer", "Journeys"));
    EXPECT_EQ(templ("TripB")->templateCategory(), "Journeys_Winter");
    EXPECT_EQ(templ("TripA")->templateCategory(), "Journeys");
    // Stored: the catalogue's user list and the tree.
    QKResourceMgr reread;
    auto reTemplate = std::dynamic_pointer_cast<QKTemplate>(reread.getTemplateByIdentify("TripB"));
    ASSERT_TRUE(reTemplate);
    EXPECT_EQ(reTemplate->templateCategory(), "Journeys_Winter");
    makePanel();
    EXPECT_TRUE(node("Winter", "Journeys"));
}

TEST_F(TemplatePanel, DeletingANonEmptyCategoryAsksAndCancelKeepsEverything)
{
    // The refused deletion runs first, so the second attempt starts from an unchanged tree.
    answerOk = false;
    panel->deleteCategory(node("Trips"));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, "Warning");
    EXPECT_EQ(alerts[0].message, "This category still holds templates. Delete the category anyway?");
    EXPECT_EQ(alerts[0].ok, "OK");
    EXPECT_EQ(alerts[0].cancel, "Cancel");
    EXPECT_TRUE(node("Trips"));
    EXPECT_EQ(mgr->getTemplateCount(), 5);

    answerOk = true;
    panel->deleteCategory(node("Trips"));
    EXPECT_FALSE(node("Trips"));
    EXPECT_FALSE(node("Summer", "Trips"));
    // The children and their templates go too: 5 less TripA and TripB leaves the 3 shipped ones.
    EXPECT_EQ(mgr->getTemplateCount(), 3);
    // The selection falls back to Themes once its node is gone.
    EXPECT_EQ(panel->selectedCategory(), node("Themes"));

    // System nodes stay; an empty user node goes without a question.
    panel->deleteCategory(node("Themes"));
    EXPECT_TRUE(node("Themes"));
    EXPECT_EQ(mgr->getTemplateCount(), 3);
    panel->newCategory(nullptr);
    alerts.clear();
    panel->deleteCategory(node("Untitled1"));
    EXPECT_FALSE(node("Untitled1"));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(TemplatePanel, DeleteKeyActsOnlyForItsOwnOutline)
{
    panel->selectCategory(node("Summer", "Trips"));
    // The row is read from the outline, because it depends on which nodes are expanded above it.
    const qint64 row = panel->tpltCategoryView()->selectedRow();
    ASSERT_GE(row, 0);
    QKOutlineView other;
    // The row is valid but the outline is not the panel's own. The next call has it the other way
    // round, and neither may delete anything.
    panel->outlineView_removeItem(&other, row);
    panel->outlineView_removeItem(panel->tpltCategoryView(), 999);
    EXPECT_TRUE(node("Summer", "Trips"));
    // Summer still holds TripB, so this deletion asks first, and answerOk is true by default.
    panel->outlineView_removeItem(panel->tpltCategoryView(), row);
    EXPECT_FALSE(node("Summer", "Trips"));
    EXPECT_FALSE(templ("TripB"));
    EXPECT_TRUE(templ("TripA"));
}

TEST_F(TemplatePanel, CopyMakesUserTemplatesWithDistinctIdentifies)
{
    choose("Themes", "", "Baby1");
    // A shipped template cannot be saved. The copy chosen later can, because it belongs to the
    // user.
    EXPECT_FALSE(panel->canSaveTemplate());
    panel->copyTemplate();
    // The first copy is now the chosen template, so Baby1 is picked again to copy the same source
    // twice.
    panel->setSelectedIndex({0});
    panel->copyTemplate();
    // Two copies added to five templates, found at indexes 5 and 6.
    ASSERT_EQ(mgr->getTemplateCount(), 7);
    auto first = std::dynamic_pointer_cast<QKTemplate>(mgr->getTemplateByIndex(5));
    auto second = std::dynamic_pointer_cast<QKTemplate>(mgr->getTemplateByIndex(6));
    // The source's identify and a number from 0 to 999, then "_n" suffixes
    // only when that was taken already.
    const QRegularExpression copied(QStringLiteral("^Baby1(0|[1-9][0-9]{0,2})(_[1-9][0-9]*)*$"));
    // The number varies between runs, so the identify is matched against a pattern: Baby1417 would
    // fit, and Baby1417_1 if the former was already taken.
    for (const auto& copy : {first, second}) {
        EXPECT_EQ(copy->resourceName(), "Baby1-name_Copy");
        EXPECT_TRUE(copied.match(copy->resourceIdentify()).hasMatch()) << copy->resourceIdentify().toStdString();
        EXPECT_EQ(copy->templateCategory(), "Themes_Baby");
    }
    EXPECT_NE(first->resourceIdentify(), second->resourceIdentify());
    // The copy is chosen, through the controller's jump.
    EXPECT_EQ(chosen.last(), second->resourceIdentify());
    // One jump for each copy.
    EXPECT_EQ(controller.jumps.size(), 2);
    EXPECT_TRUE(panel->canSaveTemplate());
    panel->saveTemplate();
    EXPECT_EQ(saves, 1);
}

TEST_F(TemplatePanel, DeleteSkipsSystemTemplatesAndAsksForTheOneInUse)
{
    choose("Themes", "", "Baby1");
    panel->removeItems_imageBrowserView({0}, panel->ikViewTemplate());
    EXPECT_TRUE(templ("Baby1"));
    // The change is announced once even though the shipped template was skipped.
    EXPECT_EQ(cataChanged, 1);

    controller.inUse = "TripA";
    answerOk = false;
    choose("Trips", "", "TripA");
    // One call covers both templates. TripA is in use and its question is refused, while TripB
    // goes without one.
    panel->removeItems_imageBrowserView({0, 1}, nullptr);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].message, "The open collage is made from this template. Delete the template anyway?");
    EXPECT_TRUE(templ("TripA"));
    EXPECT_FALSE(templ("TripB"));
    EXPECT_EQ(listed(), QStringList({"TripA"}));
    answerOk = true;
    panel->removeItems_imageBrowserView({0}, nullptr);
    EXPECT_FALSE(templ("TripA"));
    // One notification for each of the three removal calls, however many templates each removed.
    EXPECT_EQ(cataChanged, 3);
    // Stored at once.
    EXPECT_EQ(QKResourceMgr().getTemplateCount(), 3);
}

TEST_F(TemplatePanel, CutThenPasteGivesTheTemplateBackInTheSelectedUserCategory)
{
    choose("Trips", "", "TripA");
    // The cut removes the template and leaves its data on the clipboard, which the paste below
    // reads.
    panel->imageViewCut(nullptr);
    EXPECT_FALSE(templ("TripA"));
    panel->selectCategory(node("Summer", "Trips"));
    ASSERT_TRUE(panel->imageViewCanPaste(nullptr));
    panel->imageViewPaste(nullptr);
    // The cut freed the identify, so the pasted template gets it back unchanged. Only the name
    // gains a suffix.
    auto back = templ("TripA");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->resourceName(), "TripA-name_Copy");
    // The selected user category replaces the one stored with the template, which was Trips.
    EXPECT_EQ(back->templateCategory(), "Trips_Summer");
    EXPECT_EQ(chosen.last(), "TripA");

    // A system template: cut does nothing, copy and paste work; with a system
    // category selected the paste keeps its own category and gets a new identify.
    choose("Themes", "", "Baby1");
    EXPECT_FALSE(panel->imageViewCanCut(nullptr));
    panel->imageViewCut(nullptr);
    EXPECT_TRUE(templ("Baby1"));
    panel->imageViewCopy(nullptr);
    panel->imageViewPaste(nullptr);
    // Baby1 is still in the catalogue this time, so the paste has to add _1 to keep identifies
    // distinct.
    auto pasted = templ("Baby1_1");
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->templateCategory(), "Themes_Baby");
}

TEST_F(TemplatePanel, PasteOfForeignOrBrokenDataDoesNothing)
{
    const int before = mgr->getTemplateCount();
    // The first bytes cannot be unarchived at all. The second form a valid archive, but its root
    // is a text and not a template.
    for (const QByteArray& bytes : {QByteArray("not an archive"),
                                    platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue("text"))}) {
        // The clipboard takes ownership of the data, so each round needs a new object.
        auto* data = new QMimeData;
        data->setData(QKTemplateCopyType, bytes);
        QGuiApplication::clipboard()->setMimeData(data);
        panel->imageViewPaste(nullptr);
        EXPECT_EQ(mgr->getTemplateCount(), before);
    }
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(panel->imageViewCanPaste(nullptr));
    // Called although pasting is not possible, to show that the paste itself also copes with an
    // empty clipboard.
    panel->imageViewPaste(nullptr);
    EXPECT_EQ(mgr->getTemplateCount(), before);
}

TEST_F(TemplatePanel, NewTemplateTakesTheWindowsAnswers)
{
    panel->selectCategory(node("Trips"));
    panel->newTemplate();
    // The preset comes from the category selected in the tree.
    EXPECT_EQ(window.group1, "Trips");
    EXPECT_EQ(window.delegate, panel.get());
    auto made = templ("Trips_Party");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->resourceName(), "Party");
    EXPECT_EQ(made->templateCategory(), "Trips");
    EXPECT_EQ(made->canvasSize(), (platform::Size{640, 960}));
    EXPECT_EQ(made->changeCanvasSize(), (platform::Size{640, 960}));
    EXPECT_EQ(made->thumbnailID(), "defaultthumbailID");
    // The kind chosen in the window decides this number: Layout gives 2, and Themes gives 1
    // further down.
    EXPECT_EQ(made->category(), 2);
    EXPECT_EQ(chosen.last(), "Trips_Party");
    EXPECT_EQ(cataChanged, 1);
    EXPECT_FALSE(panel->isNewTemplate());

    window.kind = "Themes";
    // An empty name falls back to templateName in the identify. The second template made this way
    // would clash with the first and so gets _1.
    window.name.clear();
    panel->newTemplate();
    panel->newTemplate();
    auto unnamed = templ("Trips_templateName");
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->category(), 1);
    EXPECT_TRUE(templ("Trips_templateName_1"));

    // Presets from the chosen node.
    panel->selectCategory(node("Summer", "Trips"));
    // From here on only the presets matter, so the window is shown without creating a template.
    window.pressNew = false;
    panel->newTemplate();
    // For a child node the parent fills the first group and the child the second.
    EXPECT_EQ(window.group1, "Trips");
    EXPECT_EQ(window.group2, "Summer");
    panel->selectCategory(node("Device"));
    panel->newTemplate();
    // Device offers the full list of supported sizes, while a ratio node offers only the sizes of
    // that ratio.
    EXPECT_EQ(window.sizes, QKCanvasSize::canvasSize()->supportSizeDescription());
    panel->selectCategory(node("5:4", "Size"));
    panel->newTemplate();
    EXPECT_EQ(window.sizes, QKCanvasSize::canvasSize()->childSizeDescription("5:4"));
}

TEST_F(TemplatePanel, RenameAndNewThumbnailOfAUserTemplate)
{
    choose("Trips", "", "TripA");
    QStringList prompted;
    panel->setNamePrompt([&prompted](const QString& name) { prompted.append(name); });
    // The prompt receives the current name and returns nothing. The answer comes later as a
    // notification.
    panel->modifyNameMenu();
    EXPECT_EQ(prompted, QStringList({"TripA-name"}));
    QKNotificationCenter().post(QString::fromLatin1(QKInternalObtainTemplateNameComplatedNotification),
                                QStringLiteral("Lisbon"));
    EXPECT_EQ(templ("TripA")->resourceName(), "Lisbon");
    // Posted without a name, so the template keeps the one it has.
    QKNotificationCenter().post(QString::fromLatin1(QKInternalObtainTemplateNameComplatedNotification));
    EXPECT_EQ(templ("TripA")->resourceName(), "Lisbon");

    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = tessaly::test::freshDir("thumb") + "/thumb.png";
    ASSERT_TRUE(picture.save(path));
    QStringList notices;
    panel->setNotice([&notices](const QString& message) { notices.append(message); });
    // The thumbnail change's open panel is answered here: taken away without
    // an answer, the chosen picture added to the panel's catalogue as the
    // import adds it.
    auto changeThumbnail = [this](const QString& file) {
        panel->modifyThumbnailMenu();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                // Detaches every listener first, so that closing the dialog does not reach the
                // panel as a cancelled choice.
                QObject::disconnect(dialog, &QFileDialog::finished, nullptr, nullptr);
                dialog->close();
            }
        if (!file.isEmpty())
            mgr->addTemplateThumbnailResource_userDefined(file, true);
        panel->resourceAddComplated();
    };
    changeThumbnail(path);
    const QString thumbnail =
        mgr->getTemplateThumbnailAtIndex(mgr->getTemplateThumbnailCount() - 1)->resourceIdentify();
    // A new thumbnail also gives the template a new identify, from TripA to TripA_1 and after
    // another change to TripA_1_1.
    auto changed = templ("TripA_1");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->thumbnailID(), thumbnail);
    // This depends on the controller following the new identify. The panel finds its selection
    // through the template reported as open.
    EXPECT_EQ(panel->selectionIndexes(), QList<qint64>({0})) << "the template stays chosen";
    EXPECT_TRUE(notices.isEmpty());
    // Nothing added (a refused file): the template keeps its name and
    // thumbnail, and the user is told.
    changeThumbnail(QString());
    EXPECT_TRUE(templ("TripA_1"));
    EXPECT_FALSE(templ("TripA_1_1"));
    EXPECT_EQ(templ("TripA_1")->thumbnailID(), thumbnail);
    EXPECT_EQ(notices.size(), 1);
    // A further change shows that the refused one left nothing pending that blocks the next.
    changeThumbnail(path);
    EXPECT_TRUE(templ("TripA_1_1"));
}

TEST_F(TemplatePanel, ThumbnailsArriveOffTheMainThread)
{
    QKTemplateBrowserModel* model = panel->browserModel();
    EXPECT_TRUE(model->thumbnailAt(0).isNull()) << "first request only schedules the decode";
    // Blocks until the background decoding is done, so the second request can return the picture.
    model->waitForThumbnails();
    const QImage thumbnail = model->thumbnailAt(0);
    ASSERT_FALSE(thumbnail.isNull());
    // The longer side is capped, whichever it is, so wide and tall templates keep to the same
    // limit.
    EXPECT_LE(std::max(thumbnail.width(), thumbnail.height()), QKTemplateBrowserModel::kThumbnailSide);
    panel->setSelectedIndex({0});
    panel->view()->show();
    // Requests the second thumbnail as well, so that both are ready if the panel is grabbed below.
    model->thumbnailAt(1);
    model->waitForThumbnails();
    // The picture of the panel is written only when this variable names a directory. Ordinary runs
    // leave no file.
    const QString out = qEnvironmentVariable("TESSALY_GRAB_DIR");
    if (!out.isEmpty())
        panel->view()->grab().save(out + "/template_panel.png");
}

class BrokenStoredTree : public TemplatePanel {
protected:
    void SetUp() override
    {
        // Must be set before the base SetUp(), which stores these bytes ahead of building the
        // panel. Being non-empty, they also keep the Trips tree from being stored over them.
        userTree = "garbage";
        TemplatePanel::SetUp();
    }
};

TEST_F(BrokenStoredTree, UnreadableStoredTreeGivesTheSystemTreeAlone)
{
    // TripA and TripB are still in the catalogue, but no user node is shown for them, since nodes
    // come from the stored tree and not from the templates.
    EXPECT_EQ(childNames(nullptr), QStringList({"Themes", "Layout", "Device", "Size"}));
    EXPECT_EQ(listed(), QStringList({"Baby1", "Food1"}));
}
