/*
 * Tests the controller behind the font and colour panels, without opening real dialogs. SetUp
 * hands the controller a fake that records requests; a test asks for a panel, reads what the fake
 * saw, and plays the user by picking a font or colour. The effect of a pick is read from the
 * notification centre, where observers capture locals of the test and so are removed before those
 * go out of scope.
 */
#include <gtest/gtest.h>

#include "app/QKTextFontManager.h"
#include "app/QKTextPanelDialogs.h"
#include "app/QKTextTemplateCtrl.h"
#include "model/QKText.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/NotificationCenter.h"

namespace {

// Stands in for the font and colour panels: records what they were shown
// with and lets the test pick.
struct FakeDialogs : QKTextPanelDialogs {
    // Returns without a pick, as a panel that stays open would; the test picks later by calling
    // the stored callback.
    void showFontPanel(const std::optional<QFont>& preset, std::function<void(const QFont&)> picked,
                       const QRect& = QRect()) override
    {
        ++fontPanelShown;
        lastPreset = preset;
        pickFont = std::move(picked);
    }
    // Unlike the font panel, reports its picks before returning, so a test fills colorsToPick
    // first.
    void runColorPanel(std::function<void(const QColor&)> picked) override
    {
        ++colorPanelRuns;
        for (const QColor& color : colorsToPick)
            picked(color);
    }
    int fontPanelShown = 0;
    std::optional<QFont> lastPreset;
    std::function<void(const QFont&)> pickFont;
    int colorPanelRuns = 0;
    QList<QColor> colorsToPick;
};

// Run lengths are not checked against the string, so a test can build text whose runs cover just
// part of it.
platform::AttributedString textWithRuns(const QString& string, const QList<std::pair<int, platform::Font>>& runs)
{
    platform::AttributedString text;
    text.string = string;
    for (const auto& [length, font] : runs) {
        platform::AttributedString::Run run;
        run.length = length;
        run.attributes.insert(QKText::kFontAttribute, platform::ArchiveValue::font(font));
        text.runs.push_back(run);
    }
    return text;
}

class TextPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = std::make_unique<QKTextTemplateCtrl>(QStringLiteral("QKTextTemplate"));
        auto fake = std::make_unique<FakeDialogs>();
        // The raw pointer is taken before the move, since ownership goes to the panel and the
        // unique_ptr is null afterwards.
        dialogs = fake.get();
        panel->setDialogs(std::move(fake));
    }

    std::unique_ptr<QKTextTemplateCtrl> panel;
    FakeDialogs* dialogs = nullptr;
};

const platform::Font kArial{QStringLiteral("Arial"), 24, 0};
const platform::Font kTimes{QStringLiteral("TimesNewRomanPSMT"), 12, 0};

} // namespace

TEST(TextPanelPreset, OneFontOverTheWholeTextElseTheDefault)
{
    const platform::Font fallback{QStringLiteral("GujaratiMT-Bold"), 18, 0};
    EXPECT_EQ(QKTextTemplateCtrl::presetFontFor(textWithRuns("Hello", {{5, kArial}})), kArial);
    // Two runs of the same attributes are one.
    EXPECT_EQ(QKTextTemplateCtrl::presetFontFor(textWithRuns("Hello", {{2, kArial}, {3, kArial}})), kArial);
    // Mixed fonts have no single answer, so the default is given.
    EXPECT_EQ(QKTextTemplateCtrl::presetFontFor(textWithRuns("Hello", {{2, kArial}, {3, kTimes}})), fallback);
    EXPECT_EQ(QKTextTemplateCtrl::presetFontFor(textWithRuns("", {})), fallback);
    // The run covers 3 of 5 characters; the last two have no font, so Arial does not hold for the
    // whole text.
    EXPECT_EQ(QKTextTemplateCtrl::presetFontFor(textWithRuns("Hello", {{3, kArial}})), fallback);
}

TEST_F(TextPanel, FontPanelPresetsTheTextsFontUnlessItIsBeingEdited)
{
    // A null text must be tolerated and opens nothing.
    panel->popFontPanel(nullptr);
    auto text = QKText::initTextMgr(platform::Rect(0, 0, 200, 100));
    panel->popFontPanel(text); // no attributed text yet
    EXPECT_EQ(dialogs->fontPanelShown, 0);

    text->setTextStorage(textWithRuns("Hi there", {{8, kArial}}));
    panel->popFontPanel(text);
    ASSERT_EQ(dialogs->fontPanelShown, 1);
    ASSERT_TRUE(dialogs->lastPreset);
    EXPECT_EQ(dialogs->lastPreset->pointSizeF(), 24);
    EXPECT_EQ(panel->fontManager()->selectedFont(), kArial);

    // Having a text view is what marks the text as being edited: the panel still opens, but
    // without a preset.
    text->newTextViewWithRect_scale(platform::Rect(0, 0, 200, 100), 1.0);
    ASSERT_NE(text->textView(), nullptr);
    panel->popFontPanel(text);
    EXPECT_EQ(dialogs->fontPanelShown, 2);
    EXPECT_FALSE(dialogs->lastPreset);
}

TEST_F(TextPanel, FontPicksPostTheFontManagerWhichConvertsOnlyWhatChanged)
{
    auto text = QKText::initTextMgr(platform::Rect(0, 0, 200, 100));
    text->setTextStorage(textWithRuns("Hi", {{2, kArial}}));
    panel->popFontPanel(text);

    QList<QObject*> senders;
    const auto token = QKNotificationCenter().addObserver<QObject*>(
        QString::fromLatin1(QKTextFontArrtChangeNotification), [&](QObject* const& sender) { senders << sender; });
    // The preset was Arial 24, so only the size differs in this pick. Converting Times 12 must
    // therefore keep its name and give Times 40.
    QFont bigger(QStringLiteral("Arial"));
    bigger.setPointSizeF(40);
    dialogs->pickFont(bigger);
    QKNotificationCenter().removeObserver(token);

    ASSERT_EQ(senders.size(), 1);
    auto* manager = dynamic_cast<QKText::FontManager*>(senders.first());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->convertFont(kTimes), (platform::Font{kTimes.name, 40, 0}));
}

TEST_F(TextPanel, EachColourPickedPostsOnce)
{
    dialogs->colorsToPick = {QColor(255, 0, 0), QColor(0, 0, 255, 128)};
    QList<platform::Color> posted;
    const auto token = QKNotificationCenter().addObserver<platform::Color>(
        QString::fromLatin1(QKTextFontColorChangeNotification),
        [&](const platform::Color& color) { posted << color; });
    panel->popupColorPanel();
    QKNotificationCenter().removeObserver(token);
    EXPECT_EQ(dialogs->colorPanelRuns, 1);
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0].r, 1.0);
    EXPECT_EQ(posted[1].b, 1.0);
    // Alpha 128 becomes about 0.502, hence the tolerance; the full channels are compared exactly.
    EXPECT_NEAR(posted[1].a, 128 / 255.0, 1e-6);
}
