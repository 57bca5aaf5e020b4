// Editing a text in place leaves every other element's picture where it is:
// scene i + 1 keeps showing element i through panel changes, layer moves and
// full rebuilds made while the editor is open, and the text shows again when
// editing ends. A text left empty goes; typing keeps the styles the user did
// not touch; the editor factory does not outlive its canvas.

#include <QStyleHints>
#include <QTest>
#include <QTextEdit>

#include "app/QKTextPanelDialogs.h"
#include "app/QKTextTemplateCtrl.h"
#include "canvas/QKButton.h"
#include "canvas/QKEditToolBar.h"
#include "canvas/QKTextEditingView.h"
#include "model/QKText.h"
#include "tests/app/collage/CollageWindow.h"

using namespace collage_test;
using platform::Rect;

namespace {

const QColor kRed(230, 20, 20);

class TextEditing : public ::testing::Test {
protected:
    CollageWindow w;

    // Text 0 over the left part of slot 1 (red photo); slot 2 on its own.
    void SetUp() override
    {
        w.open({800, 600}, [](QKTemplate& t) {
            auto text = QKText::initTextMgr(Rect(100, 300, 300, 150));
            text->setTextStorage(platform::AttributedString{QStringLiteral("HHHHHH"), {}});
            text->stopEditing();
            text->setBEditingText(false);
            t.addTextToTemplateLickBorder(text);
            CollageWindow::addPlainSlot(t, Rect(100, 100, 300, 300));
            CollageWindow::addPlainSlot(t, Rect(500, 100, 200, 200));
        });
        const QString red = CollageWindow::addPhoto(twoColours(100, 100, kRed, kRed));
        w.dropPhoto(red, 1);
        w.dropPhoto(red, 2);
        QApplication::processEvents();
    }

    QPoint windowPointOf(const platform::Point& templatePoint) const
    {
        return w.view()->mapTo(&w.window, w.widgetPointOfTemplate(templatePoint).toPoint());
    }
    // Clear of the slot's handles and rotation knob, which lie just above it.
    void doubleClickText()
    {
        QTest::mouseDClick(w.window.windowHandle(), Qt::LeftButton, {}, windowPointOf({175, 440}),
                           QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        QApplication::processEvents();
    }
    void clickEmptyCanvas()
    {
        // Later than a double click's interval after the last click, so that
        // it is a click of its own.
        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, windowPointOf({750, 550}),
                          QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        QApplication::processEvents();
    }
        QImage screen() const { return w.view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
    QColor shownAt(const QImage& shot, const platform::Point& p) const
    {
        const QPointF at = w.widgetPointOfTemplate(p) * shot.devicePixelRatio();
        return shot.pixelColor(at.toPoint());
    }
    // Glyph pixels (dark, or the colour given) anywhere in the text's
    // rectangle on screen.
    bool textShown(const QImage& shot, const std::function<bool(const QColor&)>& ink = [](const QColor& c) {
        return c.lightness() < 50;
    }) const
    {
        const QRectF r(w.widgetPointOfTemplate({100, 450}), w.widgetPointOfTemplate({400, 300}));
        for (int y = int(r.top()); y < int(r.bottom()); ++y)
            for (int x = int(r.left()); x < int(r.right()); ++x)
                if (ink(shot.pixelColor(x, y)))
                    return true;
        return false;
    }
    // Every element has its scene, and nothing more.
    void expectScenesInStep() const
    {
        EXPECT_EQ(w.view()->scenesCount(), w.doc()->borderCountOfTemplate() + 1);
    }
};

} // namespace

TEST_F(TextEditing, PanelColourAndToolbarRefreshReachTheTextNotTheNextElement)
{
    doubleClickText();
    ASSERT_EQ(w.d->editingTextIndex(), 0);
    expectScenesInStep();
    QKNotificationCenter().post(QString::fromLatin1(QKTextFontColorChangeNotification),
                                platform::Color::deviceRGB(0, 0, 1, 1));
    w.d->editToolBarActionChanged(18); // a button with no action of its own: the common refresh
    QImage shot = screen();
    EXPECT_TRUE(near(shownAt(shot, {300, 150}), kRed)) << describe(shownAt(shot, {300, 150}));
    EXPECT_TRUE(near(shownAt(shot, {600, 200}), kRed)) << describe(shownAt(shot, {600, 200}));

    clickEmptyCanvas();
    EXPECT_EQ(w.d->editingTextIndex(), -1);
    expectScenesInStep();
    shot = screen();
    EXPECT_TRUE(textShown(shot, [](const QColor& c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; }));
    EXPECT_TRUE(near(shownAt(shot, {300, 150}), kRed)) << describe(shownAt(shot, {300, 150}));
}

// The user's selection in the open editor is what a font picked from the
// text panel changes, and what the text keeps once editing ends.
TEST_F(TextEditing, PanelFontWhileEditingChangesTheCharactersSelectedInTheEditor)
{
    struct PickingFontPanel : QKTextPanelDialogs {
        void showFontPanel(const std::optional<QFont>&, std::function<void(const QFont&)> picked,
                           const QRect& = QRect()) override
        {
            QFont big(QStringLiteral("Arial"));
            big.setPointSizeF(60);
            picked(big);
        }
        void runColorPanel(std::function<void(const QColor&)>) override {}
    };
    ASSERT_NE(w.d->textCtrl(), nullptr);
    w.d->textCtrl()->setDialogs(std::make_unique<PickingFontPanel>());
    doubleClickText();
    ASSERT_EQ(w.d->editingTextIndex(), 0);
    QTextEdit* editor = w.view()->findChild<QTextEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    auto* toolBar = dynamic_cast<QKEditToolBar*>(w.d->editToolBar());
    ASSERT_NE(toolBar, nullptr);
    toolBar->buttonWithIdentifier(QStringLiteral("fontBtn"))->click();
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("HH")) << "the selection stays for the next change";
    clickEmptyCanvas();
    ASSERT_EQ(w.d->editingTextIndex(), -1);

    const auto text = std::dynamic_pointer_cast<QKText>(w.doc()->borderLayoutAt(0));
    ASSERT_NE(text, nullptr);
    const platform::AttributedString kept = text->textStorage().value_or(platform::AttributedString{});
    ASSERT_EQ(kept.string, QStringLiteral("HHHHHH"));
    QList<double> sizes;
    for (const auto& run : kept.runs) {
        const platform::ArchiveValue font = run.attributes.value(QKText::kFontAttribute);
        const double size = font.type() == platform::ArchiveValue::Type::Font ? font.toFont().size : 0;
        for (qsizetype i = 0; i < run.length; ++i)
            sizes << size;
    }
    ASSERT_EQ(sizes.size(), 6);
    EXPECT_EQ(sizes.mid(0, 2), (QList<double>{60, 60})) << "the selected characters take the font";
    EXPECT_EQ(sizes.mid(2).count(60.0), 0) << "the others keep theirs";
}

TEST_F(TextEditing, LayerMoveWhileEditingShowsTheTextAgainAfterwards)
{
    doubleClickText();
    ASSERT_EQ(w.d->editingTextIndex(), 0);
    w.d->editToolBarActionChanged(QKEditToolBar::kUpDraw);
    ASSERT_EQ(w.d->selBorderIndex(), 1);
    EXPECT_EQ(w.d->editingTextIndex(), 1);
    clickEmptyCanvas();
    EXPECT_EQ(w.d->editingTextIndex(), -1);
    expectScenesInStep();
    // On top of the slot now: its glyphs show over the red.
    const QImage shot = screen();
    EXPECT_TRUE(textShown(shot));
    EXPECT_TRUE(near(shownAt(shot, {600, 200}), kRed)) << describe(shownAt(shot, {600, 200}));
}

TEST_F(TextEditing, FullRebuildWhileEditingKeepsOneScenePerElement)
{
    for (const platform::Size size : {platform::Size{1000, 600}, platform::Size{800, 600}}) {
        doubleClickText();
        ASSERT_EQ(w.d->editingTextIndex(), 0) << size.width;
        QKNotificationCenter().post(QString::fromLatin1(QKCanvasSizeChangedNotification),
                                    QVariantMap{{QLatin1String(QKCanvasNewSizeKey), QVariant::fromValue(size)},
                                                {QLatin1String(QKCanvasNewMethodKey),
                                                 QString::fromLatin1(QKCanvasMethodFitToCanvas)}});
        expectScenesInStep();
        clickEmptyCanvas();
        expectScenesInStep();
        EXPECT_EQ(w.d->editingTextIndex(), -1);
        const QImage shot = screen();
        EXPECT_TRUE(textShown(shot)) << size.width;
        EXPECT_TRUE(near(shownAt(shot, {600, 200}), kRed)) << size.width << describe(shownAt(shot, {600, 200}));
    }
}

// A text added and left without typing goes when editing ends, with its
// scene; one with text stays.
TEST_F(TextEditing, EmptyNewTextIsRemovedWhenEditingEnds)
{
    const qint64 before = w.doc()->borderCountOfTemplate();
    w.d->addText();
    ASSERT_EQ(w.doc()->borderCountOfTemplate(), before + 1);
    expectScenesInStep();
    clickEmptyCanvas();
    EXPECT_EQ(w.doc()->borderCountOfTemplate(), before);
    expectScenesInStep();
    EXPECT_EQ(w.d->selBorderIndex(), -1);

    w.d->addText();
    QTextEdit* editor = w.view()->findChild<QTextEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Kept"));
    clickEmptyCanvas();
    EXPECT_EQ(w.doc()->borderCountOfTemplate(), before + 1);
    expectScenesInStep();
}

// Typing into a text of two styles keeps the style the user did not touch:
// the black run stays black in its font, and what is typed at the end takes
// the red run's style, in the model and on the canvas.
TEST(TextEditingRuns, TypingKeepsTheRunsTheUserDidNotTouch)
{
    CollageWindow w;
    const platform::Font big{QStringLiteral("Arial-BoldMT"), 40, 0};
    const platform::Font small{QStringLiteral("TimesNewRomanPSMT"), 30, 0};
    const platform::ArchiveDictionary black{{QKText::kFontAttribute, platform::ArchiveValue::font(big)},
                                            {QKText::kColorAttribute,
                                             platform::ArchiveValue::color(platform::Color::deviceRGB(0, 0, 0, 1))}};
    const platform::ArchiveDictionary red{{QKText::kFontAttribute, platform::ArchiveValue::font(small)},
                                          {QKText::kColorAttribute,
                                           platform::ArchiveValue::color(platform::Color::deviceRGB(1, 0, 0, 1))}};
    w.open({800, 600}, [&](QKTemplate& t) {
        auto text = QKText::initTextMgr(Rect(100, 300, 500, 150));
        text->setTextStorage(platform::AttributedString{QStringLiteral("HHHRRR"), {{3, black}, {3, red}}});
        text->stopEditing();
        text->setBEditingText(false);
        t.addTextToTemplateLickBorder(text);
    });
    const auto windowPoint = [&](const platform::Point& p) {
        return w.view()->mapTo(&w.window, w.widgetPointOfTemplate(p).toPoint());
    };
    const int later = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
    QTest::mouseDClick(w.window.windowHandle(), Qt::LeftButton, {}, windowPoint({150, 430}), later);
    ASSERT_EQ(w.d->editingTextIndex(), 0);
    QTextEdit* editor = w.view()->findChild<QTextEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("RR"));
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, windowPoint({750, 100}), later);
    QApplication::processEvents();
    ASSERT_EQ(w.d->editingTextIndex(), -1);

    const auto text = std::dynamic_pointer_cast<QKText>(w.doc()->borderLayoutAt(0));
    ASSERT_NE(text, nullptr);
    const platform::AttributedString typed = text->textStorage().value_or(platform::AttributedString{});
    EXPECT_EQ(typed.string, QStringLiteral("HHHRRRRR"));
    const std::vector<platform::AttributedString::Run> runs{{3, black}, {5, red}};
    EXPECT_TRUE(typed.runs == runs) << typed.runs.size();

    // Both inks on the canvas.
    const QImage shot = w.view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const QRectF r(w.widgetPointOfTemplate({100, 450}), w.widgetPointOfTemplate({600, 300}));
    int dark = 0, reds = 0;
    for (int y = int(r.top()); y < int(r.bottom()); ++y)
        for (int x = int(r.left()); x < int(r.right()); ++x) {
            const QColor c = shot.pixelColor(x, y);
            dark += c.lightness() < 50;
            reds += c.red() > 180 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_GT(dark, 20);
    EXPECT_GT(reds, 20);
}

// The editor factory belongs to the canvas it was installed with: once that
// canvas is gone, a text opened for editing gets the model's own editor
// rather than one that reaches for the canvas.
TEST(TextEditingFactory, GoesWithItsCanvas)
{
    {
        CollageWindow w;
        w.open({800, 600}, [](QKTemplate& t) {
            auto text = QKText::initTextMgr(Rect(100, 300, 300, 150));
            text->setTextStorage(platform::AttributedString{QStringLiteral("HHHHHH"), {}});
            text->stopEditing();
            text->setBEditingText(false);
            t.addTextToTemplateLickBorder(text);
        });
        w.d->addText();
        ASSERT_NE(w.view()->findChild<QTextEdit*>(), nullptr);
        QKNotificationCenter().post(QString::fromLatin1(QKTemplateDidChangeSelectedNotification),
                                    w.d->templateID());
    }
    auto text = QKText::initTextMgr(Rect(0, 0, 100, 50));
    text->setBEditingText(false);
    text->newTextViewWithRect_scale(Rect(0, 0, 100, 50), 1);
    ASSERT_NE(text->textView(), nullptr);
    EXPECT_EQ(dynamic_cast<QKTextEditingView*>(text->textView()), nullptr);
    text->textView()->setFrame(Rect(10, 10, 100, 50));
    text->stopEditing();
}
