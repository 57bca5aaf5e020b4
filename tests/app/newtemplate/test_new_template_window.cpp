/*
 * Drives the new-template dialog through its own combos, buttons and setters, and checks the
 * category name, canvas size and layout that come out. Each test builds its own window, most with
 * a small in-memory category tree as the delegate and the others on the built-in lists. A delegate
 * is set first and the lists reloaded after it, and only then are categories chosen. Positions and
 * heights are compared with values measured earlier in the same test, so few pixel numbers are
 * fixed here.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include "tests/app/controls/WidgetEvents.h"
#include <QTimer>

#include "app/QKNewTemplateWindow.h"
#include "app/QKTempalteCategoryDelegate.h"
#include "model/QKCanvasSize.h"
#include "model/QKResourceMgr.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/NotificationCenter.h"

namespace {

// The template panel's category tree in miniature.
struct Categories : QKTempalteCategoryDelegate {
    QStringList QK_TemplateMainCategory() override { return {"Themes", "Layout", "Mine", "Family"}; }
    QStringList QK_TemplateSubCategory(const QString& main) override
    {
        if (main == "Themes")
            return {"Birthday", "Travel"};
        if (main == "Layout")
            return {"Grid"};
        if (main == "Family")
            return {"Kids"};
        // "Mine" ends here, as does a name not in the tree: an empty list is how a category says
        // it has no children.
        return {};
    }
};

// Picks a main category as a user would. The handler is called directly, so the dependent rows are
// up to date when this returns; `main` has to be one of the entries the box already holds.
void choose(QKNewTemplateWindow& window, const QString& main)
{
    window.firstCategoryBox()->setCurrentText(main);
    window.firstCategoryChange();
}

} // namespace

TEST(NewTemplateWindow, StartsWithEveryPresetAndDefaultLists)
{
    QKNewTemplateWindow window;
    window.window();
    QComboBox* sizes = window.templateSizeBox();
    EXPECT_EQ(sizes->count(), QKCanvasSize::canvasSize()->allSupportSizedescription().size());
    EXPECT_EQ(sizes->currentIndex(), 0);
    EXPECT_EQ(window.firstCategoryBox()->count(), 2);
    EXPECT_EQ(window.secCategoryBox()->count(), QKResourceMgr::supportTemplateThemesCategory().size());
    EXPECT_EQ(window.categoryBox()->currentText(), "Themes");
    EXPECT_EQ(window.canvasSize(),
              QKCanvasSize::canvasSize()->sizeFromDescription(sizes->itemText(0)));
    // An empty name field.
    EXPECT_EQ(window.newTemplateName(), "templateName");
    window.templateNameField()->setText("Summer");
    EXPECT_EQ(window.newTemplateName(), "Summer");

    // Without a delegate the main choice picks the built-in lists.
    choose(window, "Layout");
    EXPECT_EQ(window.secCategoryBox()->count(), QKResourceMgr::supportTemplateLayoutCategory().size());
}

TEST(NewTemplateWindow, ThemesHidesTheKindRowAndAnswersIt)
{
    // Declared before the window, which is handed its address: locals go in reverse order, so the
    // delegate outlives the window.
    Categories categories;
    QKNewTemplateWindow window;
    window.setCategoryDelegate(&categories);
    window.reLoadData();
    EXPECT_EQ(window.firstCategoryBox()->count(), 4);
    choose(window, "Mine");
    EXPECT_FALSE(window.isCategoryHidden());
    // The kind is left on "Layout" while its row still shows, so the "Themes" answered below
    // cannot be a leftover of the combo.
    window.categoryBox()->setCurrentText("Layout");
    choose(window, "Themes");
    EXPECT_TRUE(window.isCategoryHidden());
    EXPECT_TRUE(window.categoryBox()->isHidden());
    EXPECT_EQ(window.templateCategory(), "Themes");
    EXPECT_EQ(window.categoryName(), "Themes_Birthday");
}

TEST(NewTemplateWindow, CategoryWithoutChildrenHidesTheSubCombo)
{
    Categories categories;
    QKNewTemplateWindow window;
    window.setCategoryDelegate(&categories);
    window.reLoadData();
    QDialog* dialog = window.window();
    // Measured while both rows show. The kind row starts two pitches under the main one, and with
    // the sub-category row gone it must sit one pitch under it.
    const int rowPitch = window.categoryBox()->y() - window.secCategoryBox()->y();
    choose(window, "Family");
    const int height = dialog->height();
    const int typeY = window.categoryBox()->y();
    choose(window, "Mine");
    EXPECT_TRUE(window.secCategoryBox()->isHidden());
    EXPECT_EQ(window.categoryName(), "Mine");
    // No empty row where the sub-categories were: the rows under it close up.
    EXPECT_EQ(window.categoryBox()->y(), window.firstCategoryBox()->y() + rowPitch);
    EXPECT_EQ(window.categoryBox()->y(), typeY - rowPitch);
    EXPECT_EQ(dialog->height(), height - rowPitch);
    choose(window, "Family");
    EXPECT_FALSE(window.secCategoryBox()->isHidden());
    EXPECT_EQ(window.categoryName(), "Family_Kids");
    EXPECT_EQ(window.categoryBox()->y(), typeY);
    EXPECT_EQ(dialog->height(), height);
}

TEST(NewTemplateWindow, HidingTheKindRowTwiceChangesTheWindowOnce)
{
    QKNewTemplateWindow window;
    QDialog* dialog = window.window();
    const int height = dialog->height();
    const int nameY = window.templateNameField()->y();
    const int okY = window.okButton()->y();
    window.setCategoryHidden(true);
    // If each call took the row away again, the name field would end 52 pixels higher instead of
    // 26.
    window.setCategoryHidden(true);
    EXPECT_EQ(dialog->height(), height - QKNewTemplateWindow::kKindRowHeight);
    EXPECT_EQ(window.templateNameField()->y(), nameY - 26);
    EXPECT_EQ(window.okButton()->y(), okY - 26);
    window.setCategoryHidden(false);
    EXPECT_EQ(dialog->height(), height);
    EXPECT_EQ(window.templateNameField()->y(), nameY);
}

TEST(NewTemplateWindow, PresetsLockTheirChoices)
{
    Categories categories;
    QKNewTemplateWindow window;
    window.setCategoryDelegate(&categories);
    window.reLoadData();
    // Entry 1 and not 0, since a new window already stands on entry 0 and the selection check
    // would prove nothing.
    const QString size = QKCanvasSize::canvasSize()->allSupportSizedescription().value(1);
    window.setSize({size});
    EXPECT_FALSE(window.templateSizeBox()->isEnabled());
    window.setSize({size, QKCanvasSize::canvasSize()->allSupportSizedescription().value(2)});
    EXPECT_EQ(window.templateSizeBox()->currentText(), size);

    // A name found in no list must not lock the box, or the user would be held to a choice never
    // made.
    window.setGroup_1("Nowhere");
    EXPECT_TRUE(window.firstCategoryBox()->isEnabled());
    window.setGroup_1("Themes");
    EXPECT_FALSE(window.firstCategoryBox()->isEnabled());
    window.setGroup_2("Travel");
    EXPECT_FALSE(window.secCategoryBox()->isEnabled());
    EXPECT_EQ(window.categoryName(), "Themes_Travel");
}

TEST(NewTemplateWindow, NewPostsAfterClosingCancelDoesNot)
{
    int posts = 0;
    bool closedFirst = false;
    QKNewTemplateWindow window;
    auto token = QKNotificationCenter().addObserver(QString::fromLatin1(QKNewTemplateNotification),
                                                    std::function<void()>([&] {
                                                        ++posts;
                                                        // Sampled inside the observer, because once
                                                        // showWindow returns the dialog is closed whatever
                                                        // the order was.
                                                        closedFirst = !window.window()->isVisible();
                                                    }));
    // Queued before showWindow, whose event loop delivers the click; a click placed after that
    // call would come too late to end it.
    QTimer::singleShot(0, [&] { window.cancelButton()->click(); });
    window.showWindow();
    EXPECT_EQ(posts, 0);
    QTimer::singleShot(0, [&] { window.okButton()->click(); });
    window.showWindow();
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(closedFirst);
    // Closing the dialog without a button counts as cancelling: the running count stays at 1.
    QTimer::singleShot(0, [&] { window.window()->close(); });
    window.showWindow();
    EXPECT_EQ(posts, 1);
    // The observer holds references to this test's locals, so it is taken off before they go out
    // of scope.
    QKNotificationCenter().removeObserver(token);
}
