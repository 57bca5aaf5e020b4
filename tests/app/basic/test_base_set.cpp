/*
 * Drives the canvas settings panel through its widgets and through notifications, and checks what
 * the widgets then show and what the panel posts. The fixture joins a panel, a scripted colour
 * chooser and a recorder of five notification names; its tests act, then empty the recorder with
 * take(), so that the next check counts just the posts of its own step. Templates are put in the
 * shared catalogue once per process, and a test puts one on the panel by posting its identify. The
 * resource directory has to be set before the model classes are registered and the first template
 * is made.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "app/QKBaseSetCtrl.h"
#include "app/QKColorPanelInterface.h"
#include "model/QKCanvasSize.h"
#include "model/QKModelClasses.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/vocabulary/QKNotifications.h"
#include "tests/support/TestSupport.h"

namespace {

// Every post of the names the panel sends, in order.
class Recorder {
public:
    // The observers capture this, so a Recorder has to stay at one address from here until its
    // destructor; copying or moving it would leave them writing to the old object.
    Recorder()
    {
        // All five names feed one list. A test that expects one post therefore also proves that
        // none of the other four kinds was sent along with it.
        for (const char* name : {QKCanvasSizeChangedNotification, QKCanvasAspectChangedNotification,
                                 QKCanvasColorChangedNotification, QKLayoutShadowInfoChangeNOtification,
                                 QKLayoutShadowApplyToAllNotification})
            m_tokens.append(QKNotificationCenter().addNotificationObserver(
                QString::fromLatin1(name), [this](const platform::Notification& n) { posts.append(n); }));
    }
    // The notification center outlives the recorder, so an observer left registered would write
    // into a destroyed list at the next post.
    ~Recorder()
    {
        for (const auto& token : m_tokens)
            QKNotificationCenter().removeObserver(token);
    }
    // Hands the posts over and leaves an empty list behind, so a second call straight after the
    // first returns nothing.
    QList<platform::Notification> take() { return std::exchange(posts, {}); }
    QList<platform::Notification> posts;

private:
    // One token per observed name, kept for the destructor.
    QList<platform::ObserverToken> m_tokens;
};

// Answers the colour panel with the next queued colour.
class FakeColorPanel : public QKColorPanelInterface {
public:
    // Answers before it returns, so a test can check the panel's reaction straight after the click
    // that opened the chooser. The arguments are kept first, so they are recorded for a cancelled
    // choice too.
    void chooseColor(QWidget*, const QColor& initial, bool showAlpha,
                     std::function<void(const QColor&)> chosen) override
    {
        lastInitial = initial;
        lastShowAlpha = showAlpha;
        // An empty queue plays the user who closes the chooser without picking: the callback is
        // not called.
        if (!answers.isEmpty())
            chosen(answers.takeFirst());
    }
    // Used up from the front, one per opened chooser; a test queues as many as it needs before it
    // clicks.
    QList<QColor> answers;
    QColor lastInitial;
    bool lastShowAlpha = false;
};

// Templates of known sizes in the catalogue, made once for the program.
void ensureTemplates()
{
    // The catalogue is shared by the whole process while the fixture is rebuilt for each test, so
    // the flag keeps later tests from adding the same identifies again. It is raised before the
    // work, so a failed attempt is not repeated either.
    static bool made = false;
    if (made)
        return;
    made = true;
    // Has to come before the registration and the first use of the catalogue below, so that
    // nothing there runs without the fresh directory being set.
    qputenv("TESSALY_RESOURCES", QFile::encodeName(tessaly::test::freshDir(QStringLiteral("resources"))));
    QKRegisterModelClasses();
    // Each size serves a different check: 768 x 1024 matches a preset when turned, 1000 x 700
    // matches none, 800 x 800 has no orientation, and the fractional one shows how the fields cut
    // decimals.
    const QList<std::tuple<QString, double, double>> sizes = {
        {QStringLiteral("Themes_Baby_portrait"), 768, 1024},
        {QStringLiteral("Themes_Baby_odd"), 1000, 700},
        {QStringLiteral("Layout_square"), 800, 800},
        // A4 at 96 dpi.
        {QStringLiteral("Themes_Baby_a4"), 793.701, 1122.52},
    };
    for (const auto& [identify, w, h] : sizes) {
        auto templ = QKTemplate::initWithID_withName_withCategory(identify, identify, QStringLiteral("Themes"));
        ASSERT_TRUE(templ);
        // The size is set before the template goes into the catalogue, from where the panel finds
        // it by its identify.
        templ->setCanvasSize({w, h});
        ASSERT_TRUE(QKResourceMgr::shareResourceMgr()->addTemplateByTemplate(templ));
    }
}

// The payload is the bare identify string, not the template. Callers read the panel straight after
// this call, so they rely on the observers having run by the time post() returns.
void chooseTemplate(const QString& identify)
{
    QKNotificationCenter().post(QString::fromLatin1(QKTemplateDidChangeSelectedNotification), identify);
}

// Looks two levels deep and compares the raw action texts. A title with an ampersand is stored
// with mnemonic escaping and is not found this way; such a test has to compare the shown text
// instead. Returns null when nothing matches, so callers assert the result before they trigger it.
QAction* sizeMenuItem(QKBaseSetCtrl& panel, const QString& tag, const QString& title)
{
    for (QAction* top : panel.sizeMenu()->actions())
        if (top->text() == tag && top->menu())
            for (QAction* item : top->menu()->actions())
                if (item->text() == title)
                    return item;
    return nullptr;
}

// QLineEdit does not emit editingFinished for a text set by code, so the signal that ends a user's
// typing is emitted by hand.
void type(QLineEdit* field, const QString& text)
{
    field->setText(text);
    emit field->editingFinished();
}

// The canvas-size payload: exactly the size, the method title and maybe a colour.
struct SizePost {
    platform::Size size;
    // The title of the fill method, such as "Fit to Canvas", and not its number 3.
    QString method;
    bool hasColor = false;
};

// Unpacks a size post and checks the types on the way. It returns a value, so it cannot use the
// ASSERT macros, which need a void function; a wrong payload is reported and gives back an empty
// SizePost.
SizePost sizePost(const platform::Notification& n)
{
    SizePost post;
    const QVariantMap* info = n.object<QVariantMap>();
    EXPECT_TRUE(info);
    if (!info)
        return post;
    const QVariant size = info->value(QLatin1String(QKCanvasNewSizeKey));
    // value() would quietly give a default-made Size for a variant of another type, so the stored
    // type is checked first.
    EXPECT_EQ(size.metaType(), QMetaType::fromType<platform::Size>());
    post.size = size.value<platform::Size>();
    const QVariant method = info->value(QLatin1String(QKCanvasNewMethodKey));
    EXPECT_EQ(method.typeId(), QMetaType::QString);
    post.method = method.toString();
    // Tests for the key itself, because a size post leaves the colour out altogether when none has
    // been chosen.
    post.hasColor = info->contains(QLatin1String(QKCanvasNewColorKey));
    return post;
}

// Members are built in the order declared and before SetUp runs, so the panel object exists before
// the templates do, but its view is first asked for after them. Destruction goes the other way
// round: the recorder stops listening before the panel goes.
class BaseSetPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTemplates();
        colors = std::make_shared<FakeColorPanel>();
        panel.setColorPanel(colors);
        ASSERT_TRUE(panel.view());
        // Drops whatever was posted while the panel was being set up, so a test starts from an
        // empty list.
        recorder.take();
    }
    QKBaseSetCtrl panel{QStringLiteral("QKBaseSetView")};
    // Shared with the panel, so a test can queue answers and read the recorded arguments while the
    // panel uses the same object.
    std::shared_ptr<FakeColorPanel> colors;
    Recorder recorder;
};

} // namespace

// The two mappings agree for 1, 2 and 3, and whatever they do not know falls back to fitting. So
// code 7 gives "Fit to Canvas", which maps back to 3 and not to 7.
TEST(BaseSetClass, FillMethodTitlesAndCodes)
{
    EXPECT_EQ(QKBaseSetCtrl::supportFillMethod(),
              (QStringList{"Stretch to Fill Canvas", "Cut to Fill Canvas", "Fit to Canvas"}));
    const QList<std::pair<QString, int>> titles = {
        {"Stretch to Fill Canvas", 1}, {"Cut to Fill Canvas", 2}, {"Fit to Canvas", 3}, {"Something", 3}, {"", 3}};
    for (const auto& [title, code] : titles)
        EXPECT_EQ(QKBaseSetCtrl::optionWithString(title), code) << title.toStdString();
    const QList<std::pair<int, QString>> codes = {
        {1, "Stretch to Fill Canvas"}, {2, "Cut to Fill Canvas"}, {3, "Fit to Canvas"}, {0, "Fit to Canvas"}, {7, "Fit to Canvas"}};
    for (const auto& [code, title] : codes)
        EXPECT_EQ(QKBaseSetCtrl::titleWithOption(code), title) << code;
}

// Covers the state before a template or a layout is chosen: the menus are filled, but the size
// fields and the shadow controls are off.
TEST_F(BaseSetPanel, StartsWithTheMenusAndNothingEditable)
{
    EXPECT_EQ(panel.identify(), QStringLiteral("Basic Settings"));
    EXPECT_EQ(panel.itemName(), QStringLiteral("Basic Settings"));
    EXPECT_TRUE(panel.canResize());

    // The size menu: one submenu per offered tag with the presets of that tag, then "User Defined".
    const QList<QAction*> top = panel.sizeMenu()->actions();
    const QStringList tags = QKCanvasSize::supportClassProperties();
    // Fatal on purpose: the loop below indexes top by tag and would run past its end if a submenu
    // were missing.
    ASSERT_EQ(top.size(), tags.size() + 1);
    for (int i = 0; i < tags.size(); ++i) {
        ASSERT_TRUE(top[i]->menu()) << i;
        // Menu texts carry mnemonic markup, so they are compared in the form the user sees.
        EXPECT_EQ(tessaly::test::shownMnemonicText(top[i]->text()), tags[i]);
        QStringList titles;
        for (QAction* item : top[i]->menu()->actions())
            titles << tessaly::test::shownMnemonicText(item->text());
        EXPECT_EQ(titles, QKCanvasSize::canvasSize()->childSizeDescription(tags[i]));
    }
    EXPECT_EQ(top.last()->text(), QStringLiteral("User Defined"));

    QStringList devices;
    for (int i = 0; i < panel.selectCanvasSize()->count(); ++i)
        devices << panel.selectCanvasSize()->itemText(i);
    EXPECT_EQ(devices, QKCanvasSize::canvasSize()->supportSizeDescription() + QStringList{"Custom Sizes"});

    EXPECT_FALSE(panel.canvasWidthField()->isEnabled());
    EXPECT_FALSE(panel.canvasHeightField()->isEnabled());
    EXPECT_EQ(panel.fillMethodPopup()->currentText(), QStringLiteral("Fit to Canvas"));
    EXPECT_EQ(panel.option(), 3);
    // Without a fill colour a size post carries no colour key, which the preset test relies on.
    EXPECT_FALSE(panel.backColor());
    EXPECT_FALSE(panel.shadowBlurSlider()->isEnabled());
    EXPECT_FALSE(panel.applyToAllButton()->isEnabled());
}

// Each preset differs from the one before it, so each first trigger is a real change. From 800 x
// 800 to 800 x 600 just the height differs, and that is enough for a post.
TEST_F(BaseSetPanel, PresetsPostTheirPixelSizeOnceByCategory)
{
    struct Case {
        const char* tag;
        const char* title;
        platform::Size size;
    };
    const Case cases[] = {
        {"4:3", "1024*768 pixel", {1024, 768}},
        {"Device", "iPad: 2048*1536 pixel", {2048, 1536}},
        {"1:1", "800*800 pixel", {800, 800}},
        {"Others", "Website: 800*600 pixel", {800, 600}},
    };
    for (const Case& c : cases) {
        // The titles in this table have no ampersand, so the raw comparison in sizeMenuItem finds
        // them.
        QAction* item = sizeMenuItem(panel, c.tag, c.title);
        ASSERT_TRUE(item) << c.title;
        item->trigger();
        const auto posts = recorder.take();
        ASSERT_EQ(posts.size(), 1) << c.title;
        EXPECT_EQ(posts[0].name, QStringLiteral("QKCanvasSizeNotification"));
        const SizePost post = sizePost(posts[0]);
        EXPECT_EQ(post.size, c.size) << c.title;
        EXPECT_EQ(post.method, QStringLiteral("Fit to Canvas"));
        EXPECT_FALSE(post.hasColor);
        EXPECT_EQ(panel.sizeButton()->text(), QString::fromLatin1(c.title));
        EXPECT_EQ(panel.canvasWidthField()->text(), QString::number(c.size.width));
        // A preset fills the fields but does not open them for typing; that takes the "User
        // Defined" item.
        EXPECT_FALSE(panel.canvasWidthField()->isEnabled());

        // The size in force again posts nothing.
        item->trigger();
        EXPECT_TRUE(recorder.take().isEmpty()) << c.title;
    }
}

// The width and height fields take whole pixels and show them so ("%d"),
// whether the size comes from a template, a preset in millimetres or a turn.
TEST_F(BaseSetPanel, SizeFieldsShowWholePixels)
{
    // 793.701 x 1122.52 is cut and not rounded: rounding would show 794 and 1123.
    chooseTemplate(QStringLiteral("Themes_Baby_a4"));
    EXPECT_EQ(panel.canvasWidthField()->text(), QStringLiteral("793"));
    EXPECT_EQ(panel.canvasHeightField()->text(), QStringLiteral("1122"));
    panel.landscapeCell()->click();
    EXPECT_EQ(panel.canvasWidthField()->text(), QStringLiteral("1122"));

    QAction* a4 = sizeMenuItem(panel, "Others", "A4: 210*297 mm");
    ASSERT_TRUE(a4);
    a4->trigger();
    // The expected pixels come from the model's own conversion, so this checks how the panel shows
    // them and not how many pixels a millimetre has.
    const QSizeF pixels = QKCanvasSize::canvasSize()->sizeFromDescription(QStringLiteral("A4: 210*297 mm"));
    EXPECT_EQ(panel.canvasWidthField()->text(), QString::number(int(pixels.width())));
    EXPECT_EQ(panel.canvasHeightField()->text(), QString::number(int(pixels.height())));
}

TEST_F(BaseSetPanel, PresetNamesWithAnAmpersandShowIt)
{
    // A preset named "Facebook & iPhone" shows its '&' in the menu and on the
    // size button instead of underlining the next letter.
    const QString title = QStringLiteral("Facebook & iPhone: 640*960 pixel");
    // sizeMenuItem compares raw texts and would miss this title, so the search runs over the shown
    // texts here.
    QAction* found = nullptr;
    for (QAction* top : panel.sizeMenu()->actions())
        if (top->menu())
            for (QAction* item : top->menu()->actions())
                if (tessaly::test::shownMnemonicText(item->text()) == title)
                    found = item;
    ASSERT_TRUE(found);
    found->trigger();
    EXPECT_EQ(tessaly::test::shownMnemonicText(panel.sizeButton()->text()), title);
    // The width proves that the preset was applied and that more than the button's label changed.
    EXPECT_EQ(panel.canvasWidthField()->text(), QStringLiteral("640"));
}

// Typed sides are held between 256 and 4096: 100 becomes 256 and 5000 becomes 4096. An empty field
// counts as too small and becomes 256 as well.
TEST_F(BaseSetPanel, TypedSizesAreClampedAndPostedWhenTheyChange)
{
    QAction* user = panel.sizeMenu()->actions().last();
    // "User Defined" is the last action and has no submenu. Choosing it opens the fields but
    // changes no size, so nothing is posted yet.
    user->trigger();
    EXPECT_TRUE(panel.canvasWidthField()->isEnabled());
    EXPECT_TRUE(panel.canvasHeightField()->isEnabled());
    EXPECT_EQ(panel.sizeButton()->text(), QStringLiteral("User Defined"));
    EXPECT_TRUE(recorder.take().isEmpty());

    struct Case {
        QString width, height;
        QString shownWidth, shownHeight;
        platform::Size posted;
        QString title;
    };
    const Case cases[] = {
        {"100", "5000", "256", "4096", {256, 4096}, "User Defined"},
        {"", "300", "256", "300", {256, 300}, "User Defined"},
        // A preset that fits only when turned is named turned, as typed.
        {"768", "1024", "768", "1024", {768, 1024}, "Ipad Mini: 768*1024 pixel"},
    };
    for (const Case& c : cases) {
        // The width is set without ending the edit, so the panel first acts when the height is
        // finished. It then reads both fields, which is why one post carries both new sides.
        panel.canvasWidthField()->setText(c.width);
        type(panel.canvasHeightField(), c.height);
        EXPECT_EQ(panel.canvasWidthField()->text(), c.shownWidth);
        EXPECT_EQ(panel.canvasHeightField()->text(), c.shownHeight);
        EXPECT_EQ(panel.sizeButton()->text(), c.title);
        const auto posts = recorder.take();
        ASSERT_EQ(posts.size(), 1) << c.width.toStdString();
        EXPECT_EQ(sizePost(posts[0]).size, c.posted);
    }
    // The same size typed again posts nothing.
    type(panel.canvasWidthField(), QStringLiteral("768"));
    EXPECT_TRUE(recorder.take().isEmpty());
}

// Choosing a template updates the panel from outside. Posting the size back would echo a change
// that the panel did not make, so the recorder has to stay empty.
TEST_F(BaseSetPanel, ChosenTemplateShowsItsSizeAndPostsNothing)
{
    // 768 x 1024 is a preset only when turned.
    chooseTemplate(QStringLiteral("Themes_Baby_portrait"));
    EXPECT_TRUE(recorder.take().isEmpty());
    EXPECT_EQ(panel.canvasSize(), (platform::Size{768, 1024}));
    // Named with the sides the canvas has; the device list keeps its entry.
    EXPECT_EQ(panel.sizeButton()->text(), QStringLiteral("Ipad Mini: 768*1024 pixel"));
    EXPECT_EQ(panel.adapteDeviceLabel()->text(), QStringLiteral("Specific for Ipad Mini: 768*1024 pixel"));
    EXPECT_EQ(panel.selectCanvasSize()->currentText(), QStringLiteral("Ipad Mini: 1024*768 pixel"));
    EXPECT_EQ(panel.canvasWidthField()->text(), QStringLiteral("768"));
    EXPECT_EQ(panel.canvasHeightField()->text(), QStringLiteral("1024"));
    EXPECT_TRUE(panel.portraitCell()->isChecked());

    // 1000 x 700 fits no preset in either direction, so the button falls back to "User Defined",
    // and the wider side being the width checks landscape.
    chooseTemplate(QStringLiteral("Themes_Baby_odd"));
    EXPECT_EQ(panel.sizeButton()->text(), QStringLiteral("User Defined"));
    EXPECT_TRUE(panel.landscapeCell()->isChecked());
    EXPECT_TRUE(recorder.take().isEmpty());

    // An identify the catalogue does not know leaves everything as it was.
    chooseTemplate(QStringLiteral("no such template"));
    // The 1000 x 700 of the template chosen before is still in force.
    EXPECT_EQ(panel.canvasSize(), (platform::Size{1000, 700}));
}

// A turn swaps the two sides and posts the layout as text, "0" for landscape and "1" for portrait.
// The single post also shows that no size notification goes with it, although canvasSize()
// changes.
TEST_F(BaseSetPanel, OrientationTurnsTheSizeAndPostsTheLayout)
{
    chooseTemplate(QStringLiteral("Themes_Baby_portrait"));
    recorder.take();

    panel.landscapeCell()->click();
    auto posts = recorder.take();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].name, QStringLiteral("QKCanvasAspectNotification"));
    // object() gives a null pointer when the payload has another type, so it is asserted before it
    // is dereferenced.
    ASSERT_TRUE(posts[0].object<QString>());
    EXPECT_EQ(*posts[0].object<QString>(), QStringLiteral("0"));
    EXPECT_EQ(panel.canvasWidthField()->text(), QStringLiteral("1024"));
    EXPECT_EQ(panel.canvasHeightField()->text(), QStringLiteral("768"));
    EXPECT_EQ(panel.canvasSize(), (platform::Size{1024, 768})) << "the size last sent turns too";
    EXPECT_EQ(panel.sizeButton()->text(), QStringLiteral("Ipad Mini: 1024*768 pixel"));

    // Landscape is already in force, so another click must neither swap the sides back nor post.
    panel.landscapeCell()->click();
    EXPECT_TRUE(recorder.take().isEmpty());

    panel.portraitCell()->click();
    posts = recorder.take();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(*posts[0].object<QString>(), QStringLiteral("1"));
    EXPECT_EQ(panel.canvasWidthField()->text(), QStringLiteral("768"));
    EXPECT_EQ(panel.sizeButton()->text(), QStringLiteral("Ipad Mini: 768*1024 pixel"));
    EXPECT_EQ(panel.adapteDeviceLabel()->text(), QStringLiteral("Specific for Ipad Mini: 768*1024 pixel"));
    EXPECT_TRUE(panel.portraitCell()->isChecked());

    // A square canvas has no orientation to turn to.
    chooseTemplate(QStringLiteral("Layout_square"));
    recorder.take();
    panel.portraitCell()->click();
    EXPECT_TRUE(recorder.take().isEmpty());
    // The click lands on the portrait button, yet landscape is checked again afterwards: equal
    // sides count as landscape.
    EXPECT_TRUE(panel.landscapeCell()->isChecked());
}

// The colour is kept as state by the panel. It is posted by itself when it changes and is then
// added to later size posts, so the steps build on one another and their order matters.
TEST_F(BaseSetPanel, FillColourPostsOnlyChangesAndRidesWithTheSize)
{
    // Three answers serve four clicks: red posts, the same red does not, the half-transparent blue
    // does, and the fourth click finds the queue empty.
    colors->answers = {QColor(255, 0, 0), QColor(255, 0, 0), QColor(0, 0, 255, 128)};
    panel.fillColorWell()->click();
    EXPECT_TRUE(colors->lastShowAlpha);
    auto posts = recorder.take();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].name, QStringLiteral("QKCanvasColorChangedNotification"));
    ASSERT_TRUE(posts[0].object<platform::Color>());
    EXPECT_EQ(*posts[0].object<platform::Color>(), platform::Color::calibratedRGB(1, 0, 0, 1));

    panel.fillColorWell()->click(); // the same red
    EXPECT_TRUE(recorder.take().isEmpty());

    panel.fillColorWell()->click();
    posts = recorder.take();
    ASSERT_EQ(posts.size(), 1);
    const platform::Color blue = *posts[0].object<platform::Color>();
    EXPECT_DOUBLE_EQ(blue.b, 1.0);
    // Channels go from 0..255 to 0..1, so 128 becomes about 0.502; the tolerance allows for the
    // precision lost on the way.
    EXPECT_NEAR(blue.a, 128 / 255.0, 1e-6);

    // A cancelled colour panel changes nothing.
    panel.fillColorWell()->click();
    EXPECT_TRUE(recorder.take().isEmpty());

    // The fill method posts the current size with its title and the colour.
    chooseTemplate(QStringLiteral("Themes_Baby_odd"));
    // QComboBox emits activated for a user's choice but not for setCurrentText, so the signal is
    // sent by hand.
    panel.fillMethodPopup()->setCurrentText(QStringLiteral("Fit to Canvas"));
    emit panel.fillMethodPopup()->activated(panel.fillMethodPopup()->currentIndex());
    EXPECT_TRUE(recorder.take().isEmpty()) << "the method in force posts nothing";

    panel.fillMethodPopup()->setCurrentText(QStringLiteral("Cut to Fill Canvas"));
    emit panel.fillMethodPopup()->activated(panel.fillMethodPopup()->currentIndex());
    posts = recorder.take();
    ASSERT_EQ(posts.size(), 1);
    const SizePost post = sizePost(posts[0]);
    EXPECT_EQ(post.size, (platform::Size{1000, 700}));
    EXPECT_EQ(post.method, QStringLiteral("Cut to Fill Canvas"));
    // The blue chosen above is still in force and travels with the size, unlike in the preset
    // test, where no colour had been picked.
    EXPECT_TRUE(post.hasColor);
    EXPECT_EQ(panel.option(), 2);
}

// A selection post carries the layout's shadow into the controls, and moving a control sends a map
// with the one key that changed. "Apply to all" sends the whole set.
TEST_F(BaseSetPanel, ShadowControlsFollowTheSelectionAndPostOneKey)
{
    const QString selection = QString::fromLatin1(QKSelectBorderChangedNotification);
    // The numbers come as doubles and as an integer on purpose: the panel has to read both kinds
    // into its sliders.
    QVariantMap slot{{QKLayoutShadowOffsetX, 3.0},
                     {QKLayoutShadowOffsetY, -4.0},
                     {QKLayoutShadowBlurRadius, qint64(6)},
                     {QKLayoutShadowColor, QVariant::fromValue(platform::Color::deviceRGB(0, 0.5, 0, 1))}};
    QKNotificationCenter().post(selection, slot);
    EXPECT_TRUE(recorder.take().isEmpty()) << "showing the selection posts nothing";
    EXPECT_TRUE(panel.shadowOffsetXSlider()->isEnabled());
    EXPECT_EQ(panel.shadowOffsetXSlider()->value(), 3);
    EXPECT_EQ(panel.shadowOffsetYSlider()->value(), -4);
    EXPECT_EQ(panel.shadowBlurSlider()->value(), 6);

    // Each setValue differs from the value shown, because a slider signals nothing when its value
    // stays the same.
    panel.shadowOffsetXSlider()->setValue(5);
    panel.shadowOffsetYSlider()->setValue(-2);
    panel.shadowBlurSlider()->setValue(9);
    panel.sldShadowChange(nullptr);
    auto posts = recorder.take();
    ASSERT_EQ(posts.size(), 4);
    // Copies the map out of a post without testing the pointer, so it suits just the posts that
    // carry a map; posts[3] has no payload and is checked with hasPayload().
    const auto only = [](const platform::Notification& n) { return *n.object<QVariantMap>(); };
    EXPECT_EQ(only(posts[0]).keys(), QStringList{QKLayoutShadowOffsetX});
    // An offset post holds both offsets whichever slider moved. X goes to 5 while Y is still -4,
    // giving {5, -4}; the next post, under the Y key, gives {5, -2}.
    EXPECT_EQ(only(posts[0]).first().value<platform::Size>(), (platform::Size{5, -4}));
    EXPECT_EQ(only(posts[1]).keys(), QStringList{QKLayoutShadowOffsetY});
    EXPECT_EQ(only(posts[1]).first().value<platform::Size>(), (platform::Size{5, -2}));
    EXPECT_EQ(only(posts[2]).keys(), QStringList{QKLayoutShadowBlurRadius});
    // The blur goes out as text with six decimals, whereas the offsets go out as a Size.
    EXPECT_EQ(only(posts[2]).first(), QVariant(QStringLiteral("9.000000")));
    EXPECT_FALSE(posts[3].hasPayload()) << "no slider: nil";

    colors->answers = {QColor(10, 20, 30)};
    panel.shadowColorWell()->click();
    posts = recorder.take();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(only(posts[0]).keys(), QStringList{QKLayoutShadowColor});
    EXPECT_EQ(only(posts[0]).first().metaType(), QMetaType::fromType<platform::Color>());

    panel.applyToAllButton()->click();
    posts = recorder.take();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].name, QStringLiteral("QKLayoutShadowApplyToAllNotification"));
    const QVariantMap all = only(posts[0]);
    // Both offset keys carry the same full Size, so a receiver may read either one.
    EXPECT_EQ(all.value(QKLayoutShadowOffsetX).value<platform::Size>(), (platform::Size{5, -2}));
    EXPECT_EQ(all.value(QKLayoutShadowOffsetY).value<platform::Size>(), (platform::Size{5, -2}));
    EXPECT_EQ(all.value(QKLayoutShadowBlurRadius), QVariant(QStringLiteral("9.000000")));
    const platform::Color color = all.value(QKLayoutShadowColor).value<platform::Color>();
    EXPECT_NEAR(color.r, 10 / 255.0, 1e-6);

    // No selection, and then another template, switch the controls off.
    QKNotificationCenter().post(selection);
    EXPECT_FALSE(panel.shadowColorWell()->isEnabled());
    // The selection is posted again to switch the controls on; otherwise the template change would
    // be checked on controls that were already off.
    QKNotificationCenter().post(selection, slot);
    chooseTemplate(QStringLiteral("Layout_square"));
    EXPECT_FALSE(panel.shadowBlurSlider()->isEnabled());
    EXPECT_FALSE(panel.applyToAllButton()->isEnabled());
}
