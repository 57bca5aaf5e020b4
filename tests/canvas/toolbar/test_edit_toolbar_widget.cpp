/*
 * Tests the real toolbar widget: which buttons a mode shows and where, which codes clicks and menu
 * items post, and how the bar is put on and taken off the scroll view. Layout is checked through
 * distances between buttons rather than fixed coordinates, using the button size constant,
 * 15-point gaps and 16-point margins. Posted codes are caught by an observer on the shared
 * notification centre. The last test paints the bar and looks at single pixels.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QScrollArea>

#include "canvas/QKButton.h"
#include "canvas/QKEditToolBar.h"
#include "model/vocabulary/QKLocalizedKeys.h"
#include "model/vocabulary/QKLocalizedString.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/NotificationCenter.h"
#include "tests/support/TestSupport.h"

namespace {

// Collects the action codes the toolbar posts while it lives.
class PostedCodes {
public:
    PostedCodes()
    {
        // The callback writes into this object, so the destructor has to remove the observer;
        // otherwise the centre would go on calling an object that is gone.
        m_token = QKNotificationCenter().addObserver<int>(QKEditToolBarActionChangedNotification,
                                                          [this](const int& code) { codes.append(code); });
    }
    ~PostedCodes() { QKNotificationCenter().removeObserver(m_token); }
    QList<int> codes;

private:
    platform::ObserverToken m_token;
};

QStringList visibleIdentifiers(const QKEditToolBar& bar)
{
    QStringList ids;
    for (QKButton* b : bar.buttons())
        if (!b->isHidden())
            ids << (b == bar.effectButton() ? QStringLiteral("effect") : b->identifier());
    return ids;
}

// One past the last pixel, unlike QRect::right(), so the next button's x minus this value is the
// full gap.
int rightEdge(const QKButton* b)
{
    return b->x() + b->width();
}

} // namespace

TEST(EditToolBarWidget, EachModeShowsItsButtonsAndSizesTheToolbar)
{
    QKEditToolBar bar;
    bar.setOSVersion(QStringLiteral("12"));
    const int c = QKEditToolBar::kButtonSize;

    bar.showEditToolBar(1);
    EXPECT_EQ(visibleIdentifiers(bar),
              (QStringList{"leftFlip", "rightFlip", "clip", "upDraw", "downDraw", "leftRotate", "rightRotate",
                           "moveRedEye", "effect"}));
    // Nine buttons, eight gaps of 15 and two margins of 16.
    EXPECT_EQ(bar.viewSize().width, c * 9 + 120 + 32);
    EXPECT_EQ(bar.backgroundPictureName(), QStringLiteral("editToolBar_long"));
    QKButton* up = bar.buttonWithIdentifier("upDraw");
    QKButton* down = bar.buttonWithIdentifier("downDraw");
    EXPECT_EQ(up->x(), rightEdge(bar.buttonWithIdentifier("clip")) + 15);
    EXPECT_EQ(down->x(), rightEdge(up) + 15);
    // Every visible button lies inside the toolbar with the 16-point margins.
    for (QKButton* b : bar.buttons()) {
        if (!b->isHidden()) {
            EXPECT_LE(rightEdge(b), bar.viewSize().width - 16) << b->identifier().toStdString();
        }
    }

    bar.showEditToolBar(2);
    EXPECT_EQ(visibleIdentifiers(bar), (QStringList{"upDraw", "downDraw", "fontBtn", "colorBtn"}));
    // Four buttons have three gaps, 45 in all, plus the same margins. The layer buttons now come
    // first, so upDraw moves to the left margin.
    EXPECT_EQ(bar.viewSize().width, 4 * c + 45 + 32);
    EXPECT_EQ(up->x(), 16);
    EXPECT_EQ(bar.buttonWithIdentifier("colorBtn")->x(), rightEdge(bar.buttonWithIdentifier("fontBtn")) + 15);

    for (int mode : {0, 3}) {
        bar.showEditToolBar(mode);
        EXPECT_EQ(visibleIdentifiers(bar), (QStringList{"upDraw", "downDraw"}));
        // The 47 is one gap of 15 and the two margins.
        EXPECT_EQ(bar.viewSize().width, 2 * c + 47);
        EXPECT_EQ(bar.viewSize().height, QKEditToolBar::kViewHeight);
        EXPECT_EQ(bar.backgroundPictureName(), QStringLiteral("editToolBar_short"));
        EXPECT_EQ(down->x(), rightEdge(up) + 15);
    }

    // An unknown mode leaves the last layout alone.
    bar.showEditToolBar(7);
    EXPECT_EQ(bar.viewSize().width, 2 * c + 47);
}

TEST(EditToolBarWidget, OldSystemHasNoRedEyeButtonAndIsOneButtonNarrower)
{
    EXPECT_TRUE(QKEditToolBar::isSystem10_07(QStringLiteral("Version 10.7.5 (Build 11G63)")));
    EXPECT_FALSE(QKEditToolBar::isSystem10_07(QStringLiteral("Version 10.8")));
    // The text ends right after the dot, so there is no minor number to read, and the answer is
    // false.
    EXPECT_FALSE(QKEditToolBar::isSystem10_07(QStringLiteral("Version 10.")));

    QKEditToolBar bar;
    bar.setOSVersion(QStringLiteral("Version 10.7.4"));
    bar.showEditToolBar(1);
    const int c = QKEditToolBar::kButtonSize;
    EXPECT_TRUE(bar.buttonWithIdentifier("moveRedEye")->isHidden());
    // Leaving out one button also removes the gap beside it, hence the button size plus 15.
    EXPECT_EQ(bar.viewSize().width, c * 9 + 120 + 32 - (c + 15));
    QKButton* down = bar.buttonWithIdentifier("downDraw");
    // The effect button follows downDraw at the usual gap, so no hole is left in the row.
    EXPECT_EQ(bar.effectButton()->pos(), QPoint(rightEdge(down) + 15, down->y()));
}

TEST(EditToolBarWidget, TooltipsAreTheLocalisedStrings)
{
    QKEditToolBar bar;
    const std::pair<const char*, const char*> expected[] = {
        {"rightRotate", QK_EDITTOOLBAR_RIGHTROTATE}, {"leftRotate", QK_EDITTOOLBAR_LEFTROTATE},
        {"upDraw", QK_EDITTOOLBAR_FORWARD},          {"downDraw", QK_EDITTOOLBAR_DOWN},
        {"leftFlip", QK_EDITTOOLBAR_HFLIP},          {"rightFlip", QK_EDITTOOLBAR_VFLIP},
        {"clip", QK_EDITTOOLBAR_CLIP},               {"fontBtn", QK_EDITTOOLBAR_FONT},
        {"colorBtn", QK_EDITTOOLBAR_FONTCOLOR},
    };
    for (const auto& [id, key] : expected) {
        QKButton* b = bar.buttonWithIdentifier(QString::fromLatin1(id));
        // An assertion rather than an expectation, because the next lines use the pointer.
        ASSERT_NE(b, nullptr) << id;
        // Without this check, two empty strings would pass as equal.
        EXPECT_FALSE(b->toolTip().isEmpty()) << id;
        EXPECT_EQ(b->toolTip(), QKLocalizedString(key)) << id;
    }
}

TEST(EditToolBarWidget, ButtonsAndEffectItemsPostTheirCodes)
{
    QKEditToolBar bar;
    PostedCodes posted;
    // The order of the names is the order of the codes: leftFlip posts 0 and moveRedEye posts 9.
    const char* ids[] = {"leftFlip",    "rightFlip", "clip",     "upDraw",    "downDraw",
                         "leftRotate", "rightRotate", "fontBtn", "colorBtn", "moveRedEye"};
    for (const char* id : ids)
        bar.buttonWithIdentifier(QString::fromLatin1(id))->click();
    EXPECT_EQ(posted.codes, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    posted.codes.clear();
    for (QAction* item : bar.effectMenu()->actions())
        if (!item->isSeparator())
            item->trigger();
    EXPECT_EQ(posted.codes, (QList<int>{10, 11, 12, 13, 14, 15, 16, 17}));

    // A button without a known identifier posts the common-refresh code; the
    // effect button itself posts nothing.
    posted.codes.clear();
    // A button that never belonged to the toolbar is passed in directly, as no button of the
    // toolbar has such an identifier.
    QKButton stray;
    stray.setIdentifier(QStringLiteral("somethingElse"));
    bar.editToolBarActionChanged(&stray);
    EXPECT_EQ(posted.codes, QList<int>{18});
    EXPECT_EQ(QKEditToolBar::actionCodeForEffectTitle(QStringLiteral("none")), 18);
}

TEST(EditToolBarWidget, EffectMenuShowsEveryTitleAsItStands)
{
    // "B&W" must not turn into "BW" with an underlined W; choosing it still
    // posts its own code.
    QKEditToolBar bar;
    // Qt reads a single ampersand in an action's text as a shortcut mark, and a doubled one shows
    // as one, so the text is compared as it would be displayed.
    QStringList shown;
    for (QAction* item : bar.effectMenu()->actions())
        if (!item->isSeparator())
            shown << tessaly::test::shownMnemonicText(item->text());
    EXPECT_EQ(shown, (QStringList{"Fuzzy", "B&W", "Sharpen", "WarmColor", "OldFilm", "OldPhoto", "MakeOld", "None"}));

    PostedCodes posted;
    // The position counts all actions, separators included; B&W is the second one and posts 11.
    bar.effectMenu()->actions().at(1)->trigger();
    EXPECT_EQ(posted.codes, QList<int>{11});
}

TEST(EditToolBarWidget, LayerButtonStates)
{
    QKEditToolBar bar;
    QKButton* up = bar.buttonWithIdentifier("upDraw");
    QKButton* down = bar.buttonWithIdentifier("downDraw");
    // Status 0 leaves only the way up, 1 only the way down, 2 neither and 3 both.
    const struct {
        int status;
        bool up, down;
    } cases[] = {{0, true, false}, {1, false, true}, {2, false, false}, {3, true, true}};
    for (const auto& c : cases) {
        bar.setBtnStatus(c.status);
        EXPECT_EQ(up->isEnabled(), c.up) << c.status;
        EXPECT_EQ(down->isEnabled(), c.down) << c.status;
    }
    // The last case left both buttons enabled, and with an unknown status they are enabled still.
    bar.setBtnStatus(9);
    EXPECT_TRUE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
}

TEST(EditToolBarWidget, LivesOnTheScrollViewOnlyWhileShown)
{
    QScrollArea scroll;
    scroll.resize(600, 400);
    auto* bar = new QKEditToolBar(&scroll);
    // The scroll area is passed to the constructor, yet the bar does not count as placed until it
    // is added.
    EXPECT_FALSE(bar->hasSuperview());
    bar->showEditToolBar(0);
    // The frame is set before the bar is added, and the geometry must still match it afterwards.
    bar->setViewFrame({40, 50, 103, 44});
    bar->addToScrollView();
    EXPECT_TRUE(bar->hasSuperview());
    EXPECT_EQ(bar->parentWidget(), &scroll);
    EXPECT_EQ(bar->geometry(), QRect(40, 50, 103, 44));

    bar->removeFromSuperview();
    EXPECT_FALSE(bar->hasSuperview());
    EXPECT_TRUE(bar->isHidden());
    // Deleting the bar here is sound whether or not it still has a parent, since a QObject leaves
    // its parent's list when it is destroyed.
    delete bar;

    // Without a scroll view to go to, adding the bar has no effect.
    QKEditToolBar homeless;
    homeless.addToScrollView();
    EXPECT_FALSE(homeless.hasSuperview());
}

// The plate hides the collage under it, and a button under the pointer lights
// up softly on it instead of turning into a light square.
TEST(EditToolBarWidget, PlateIsOpaqueAndAHoveredButtonStaysOnIt)
{
    QWidget window;
    window.resize(600, 200);
    auto* bar = new QKEditToolBar(&window);
    bar->showEditToolBar(1);
    // Puts the bar into a plain window, so it can be painted without a scroll view.
    bar->setParent(&window);
    bar->setViewFrame({20, 20, bar->viewSize().width, bar->viewSize().height});
    window.show();
    QKButton* hovered = bar->buttonWithIdentifier(QStringLiteral("upDraw"));
    ASSERT_NE(hovered, nullptr);
    // Marks the button as hovered without a real pointer, so the result does not depend on where
    // the mouse is.
    hovered->setAttribute(Qt::WA_UnderMouse, true);
    // A format with an alpha channel, so a see-through plate would show as an alpha below 255.
    const QImage face = bar->grab().toImage().convertToFormat(QImage::Format_ARGB32);

    // Between two buttons, and in the corner of the hovered one, away from its glyph.
    const QPoint gap(hovered->x() - 6, bar->height() / 2);
    const QPoint corner = hovered->geometry().topLeft() + QPoint(2, 2);
    for (const QPoint& at : {gap, corner}) {
        const QColor c = face.pixelColor(at);
        EXPECT_EQ(c.alpha(), 255) << at.x() << "," << at.y();
        // Lightness runs from 0 to 255, so below 128 means the darker half; a light hover square
        // would fail at the button's corner.
        EXPECT_LT(c.lightness(), 128) << at.x() << "," << at.y();
    }
}
