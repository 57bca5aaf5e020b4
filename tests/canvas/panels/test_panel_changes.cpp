/*
 * Posts the notifications that settings panels send and checks what the controller makes of them.
 * The fixture puts a small template on a fake view, and each test sets the selection directly,
 * posts a payload and compares the template's elements, the two edit flags and the view's records.
 * Those records tell a partial refresh ("texture N" in the log) from a full scene load (four
 * entries in lastLoad). Scene 0 is the background, so element i appears as scene or texture i + 1.
 * Valid payloads are mixed with malformed or missing ones, which must leave the whole state as it
 * was.
 */
#include <gtest/gtest.h>

#include <QObject>

#include "canvas/AppDelegate.h"
#include "canvas/QKFontAttributesSender.h"
#include "canvas/QKOpenGL/QKOpenGLSelectPathMgr.h"
#include "model/QKLayout.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "model/vocabulary/QKNotifications.h"
#include "tests/canvas/scenes/FakeCanvasView.h"

using platform::Color;
using platform::Rect;
using platform::Size;

namespace {

// The using declarations make these inherited members public here, so tests can set up a selection
// and read the edit flags without going through mouse events.
class Controller : public AppDelegate {
public:
    using AppDelegate::_bEdit;
    using AppDelegate::_bTemplateIsEdited;
    using AppDelegate::_collageInstance;
    using AppDelegate::_mulBorderIndexs;
    using AppDelegate::_selBorderIndex;
};

// Adds "NSUnderline" to every run it converts.
class AttributesPanel : public QObject, public QKFontAttributesSender {
public:
    platform::Font selectedFont() const override { return {}; }
    // Returns the font as it came, so a change seen in a run can only stem from convertAttributes.
    platform::Font convertFont(const platform::Font& font) const override { return font; }
    platform::ArchiveDictionary convertAttributes(const platform::ArchiveDictionary& attributes) const override
    {
        // The argument is const, so the entry goes into a copy and the run's existing attributes
        // survive.
        platform::ArchiveDictionary out = attributes;
        out.insert(QStringLiteral("NSUnderline"), platform::ArchiveValue::integer(1));
        return out;
    }
};

// A 600 x 400 template shown in a 900 x 600 view. Elements: slots 0 and 1,
// text 2.
class PanelChangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto t = QKTemplate::initWithID_withName_withCategory(QStringLiteral("pc"), QStringLiteral("n"),
                                                              QStringLiteral("Layout"));
        t->setCanvasSize({600, 400});
        // The order of adding fixes the indices used throughout: the two slots become 0 and 1, and
        // the text added after them becomes 2.
        t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {10, 10, 100, 80});
        t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {200, 10, 100, 80});
        auto text = QKText::initTextMgr({300, 200, 80, 40});
        // One run with empty attributes: the colour test relies on the first run having no colour
        // at the start.
        text->setTextStorage(platform::AttributedString{QStringLiteral("Hi"), {{2, {}}}});
        t->addTextToTemplateLickBorder(text);
        c._collageInstance = QKTemplateInstance::initWithTemplate(t);
        // The view, the scroll view and the template must be in place before openglDatasource,
        // which builds the scenes from them.
        c.setCollageShowView(&view);
        c.setScrollView(&scroll);
        c.openglDatasource();
        // Drops what the set-up itself recorded, so tests count from an empty log. The redraw
        // counter is not reset, which is why tests take its value first and compare against that.
        view.log.clear();
        view.lastLoad.clear();
    }

    std::shared_ptr<QKTemplate> templ() const { return c._collageInstance->template_(); }
    // The cast gives null for an element that is not a slot, so call it with 0 or 1 only; the
    // tests dereference the result unchecked.
    std::shared_ptr<TSYBorderLayout> slot(qint64 i) const
    {
        return std::dynamic_pointer_cast<TSYBorderLayout>(c._collageInstance->borderLayoutAt(i));
    }
    std::shared_ptr<QKText> text() const
    {
        return std::dynamic_pointer_cast<QKText>(c._collageInstance->borderLayoutAt(2));
    }
    // T is deduced from the argument, so the static type at the call is the type of the payload.
    // Callers therefore spell out QVariantMap, or cast to the base pointer, instead of passing a
    // bare braced list or a derived pointer.
    template <typename T>
    bool post(const char* name, const T& payload)
    {
        return QKNotificationCenter().postPayload(QString::fromLatin1(name), payload);
    }
    // Nothing of the collage or the canvas moved.
    void expectUntouched(int redraws)
    {
        // The joined log is printed on failure, to show which refreshes took place.
        EXPECT_TRUE(view.log.isEmpty()) << view.log.join(", ").toStdString();
        EXPECT_TRUE(view.lastLoad.isEmpty());
        EXPECT_EQ(view.redraws, redraws);
        EXPECT_FALSE(c._bEdit);
        EXPECT_FALSE(c._bTemplateIsEdited);
    }

    // The views are declared before the controller, so they are destroyed after it and the
    // pointers it was given stay valid for its whole life.
    FakeCanvasView view;
    FakeScrollView scroll;
    Controller c;
};

// The size is a QVariant rather than a Size so that tests can also send a value of the wrong type.
QVariantMap canvasSize(const QVariant& size, const QString& method)
{
    return {{QKCanvasNewSizeKey, size}, {QKCanvasNewMethodKey, method}};
}

} // namespace

TEST_F(PanelChangesTest, CanvasSizeMethods)
{
    // The rows share one template and their order matters: the unknown method in the last row
    // expects option 3, the value the row before it set, and no new size.
    const struct {
        const char* method;
        int option;
        bool sizeChanged;
    } cases[] = {
        {QKCanvasMethodStretchToFill, 1, true},
        {QKCanvasMethodCutToFill, 2, true},
        {QKCanvasMethodFitToCanvas, 3, true},
        {"Shrink a Bit", 3, false},
    };
    for (const auto& k : cases) {
        // Cleared for each row, since a size left by the previous row would hide that the unknown
        // method stores none.
        templ()->setChangeCanvasSize({});
        // The local pointer keeps the stale outline alive, so a new outline cannot reuse its
        // address and the pointer comparison below is reliable.
        auto outline = std::make_shared<QKOpenGLSelectPath>();
        QKOpenGLSelectPathMgr::shareSelectPathMgr()->updateSelectPaths({outline});
        c._selBorderIndex = 1;
        c._bEdit = false;
        view.lastLoad.clear();

        post(QKCanvasSizeChangedNotification,
             canvasSize(QVariant::fromValue(Size{1200, 800}), QString::fromLatin1(k.method)));
        EXPECT_EQ(templ()->canvasChangeOpt(), k.option) << k.method;
        EXPECT_EQ(templ()->changeCanvasSize(), k.sizeChanged ? Size(1200, 800) : Size()) << k.method;
        // Rebuilt whatever the method; the selection kept, outlined where it
        // now lies (the stale outline is gone).
        EXPECT_EQ(view.lastLoad.size(), 4) << k.method;
        const auto paths = QKOpenGLSelectPathMgr::shareSelectPathMgr()->selectPaths();
        // An assertion that stops the test, because first() on an empty list is not allowed.
        ASSERT_EQ(paths.size(), 1) << k.method;
        EXPECT_NE(paths.first(), outline) << k.method;
        EXPECT_EQ(paths.first()->selectPosition(), c.borderViewRectAt(1)) << k.method;
        EXPECT_EQ(c._selBorderIndex, 1);
        EXPECT_TRUE(c._bEdit);
        EXPECT_TRUE(c._bTemplateIsEdited);
    }
}

TEST_F(PanelChangesTest, CanvasSizeOfTheWrongShapeDoesNothing)
{
    const int redraws = view.redraws;
    // Among these are a size sent as text, a zero width, an infinite width and, beside a valid
    // size, a method sent as a number instead of a string.
    const QVariantMap shapes[] = {
        canvasSize(QStringLiteral("{1200, 800}"), QKCanvasMethodFitToCanvas),
        canvasSize(QVariant::fromValue(Size{0, 800}), QKCanvasMethodFitToCanvas),
        canvasSize(QVariant::fromValue(Size{qInf(), 800}), QKCanvasMethodFitToCanvas),
        canvasSize(QVariant::fromValue(Size{1200, 800}), QString()).value(QKCanvasNewSizeKey).toMap(),
        {{QKCanvasNewSizeKey, QVariant::fromValue(Size{1200, 800})}, {QKCanvasNewMethodKey, 3}},
    };
    for (const QVariantMap& shape : shapes)
        post(QKCanvasSizeChangedNotification, shape);
    // A post with no payload at all has to be ignored as well.
    QKNotificationCenter().post(QKCanvasSizeChangedNotification);
    EXPECT_EQ(templ()->changeCanvasSize(), Size());
    expectUntouched(redraws);
}

TEST_F(PanelChangesTest, CanvasColourAndOrientation)
{
    const int redraws = view.redraws;
    post(QKCanvasColorChangedNotification, Color::deviceRGB(1, 0, 0));
    EXPECT_EQ(templ()->fillColor(), Color::deviceRGB(1, 0, 0));
    EXPECT_EQ(view.redraws, redraws + 1);
    // A new colour costs one redraw and does not set the edit flag, unlike the orientation change
    // below.
    EXPECT_FALSE(c._bEdit);

    c._selBorderIndex = 1;
    c._mulBorderIndexs = {0, 1};
    post(QKCanvasAspectChangedNotification, QStringLiteral("1"));
    // The canvas starts as 600 x 400, so being narrower than high proves that "1" turned it
    // upright.
    EXPECT_LT(templ()->canvasSize().width, templ()->canvasSize().height);
    // Both kinds of selection are dropped here, whereas a change of canvas size keeps the selected
    // index.
    EXPECT_EQ(c._selBorderIndex, -1);
    EXPECT_TRUE(c._mulBorderIndexs.isEmpty());
    EXPECT_EQ(view.lastLoad.size(), 4);
    EXPECT_TRUE(c._bEdit);
}

TEST_F(PanelChangesTest, LayoutPlacesAsManyElementsAsItHasRectangles)
{
    auto layout = std::make_shared<QKLayout>();
    // Two rectangles for three elements: the slots take them in index order and the text, having
    // none, keeps its place. The angle is the x of each point.
    layout->setRectArr({QRectF(1, 2, 30, 40), QRectF(50, 60, 70, 80)});
    layout->setAngleArr({QPointF(15, 0), QPointF(-30, 0)});
    post(QKLayoutDidChangeSelectedNotification, layout);

    EXPECT_EQ(slot(0)->resourcePos(), Rect(1, 2, 30, 40));
    EXPECT_EQ(slot(0)->resourceRotateDegree(), 15);
    EXPECT_EQ(slot(1)->resourcePos(), Rect(50, 60, 70, 80));
    EXPECT_EQ(slot(1)->resourceRotateDegree(), -30);
    EXPECT_EQ(text()->resourcePos(), Rect(300, 200, 80, 40));
    // The canvas shows them at once: 1.5 view points per template point.
    ASSERT_EQ(view.lastLoad.size(), 4);
    // Slot 1 is scene 2. The scale is 900 / 600 = 1.5, so (50, 60, 70, 80) becomes (75, 90, 105,
    // 120); the angle is not scaled.
    EXPECT_EQ(view.scenes[2].position, Rect(75, 90, 105, 120));
    EXPECT_EQ(view.scenes[2].angle, -30);
    EXPECT_FALSE(c._bEdit);

    view.lastLoad.clear();
    // A null layout must be typed as the same shared pointer, so that it arrives as a layout
    // payload that happens to be empty.
    post(QKLayoutDidChangeSelectedNotification, std::shared_ptr<QKLayout>());
    EXPECT_TRUE(view.lastLoad.isEmpty());
}

TEST_F(PanelChangesTest, BorderSettingGoesToEveryMultiSelectedSlot)
{
    c._selBorderIndex = 0;
    // Listed in reverse on purpose: the log below shows texture 2 before texture 1, so slots are
    // refreshed in the order of the selection list.
    c._mulBorderIndexs = {1, 0};
    post(QKLayoutBorderInfoChangeNotification, QVariantMap{{QKLayoutBorderWidth, QStringLiteral("7.000000")}});
    EXPECT_EQ(slot(0)->borderWidth(), 7);
    EXPECT_EQ(slot(1)->borderWidth(), 7);
    EXPECT_EQ(view.log, (QStringList{QStringLiteral("texture 2"), QStringLiteral("texture 1")}));
    EXPECT_TRUE(c._bEdit);
    EXPECT_TRUE(c._bTemplateIsEdited);

    // With the multiple selection empty, the setting falls back to the single selected index, so
    // only slot 0 turns green.
    c._mulBorderIndexs.clear();
    view.log.clear();
    post(QKLayoutBorderInfoChangeNotification, QVariantMap{{QKLayoutBorderColor, QVariant::fromValue(Color::deviceRGB(0, 1, 0))}});
    EXPECT_EQ(slot(0)->borderColor(), Color::deviceRGB(0, 1, 0));
    EXPECT_NE(slot(1)->borderColor(), Color::deviceRGB(0, 1, 0));
    EXPECT_EQ(view.log, QStringList{QStringLiteral("texture 1")});

    // Applying to all ignores the selection: slot 0 is selected, yet slot 1 changes too. It ends
    // in a full load of four scenes instead of single textures.
    post(QKLayoutBorderApplyToAllNotification,
         QVariantMap{{QKLayoutBorderColor, QVariant::fromValue(Color::deviceRGB(0, 0, 1))},
                     {QKLayoutBorderWidth, QStringLiteral("3.000000")},
                     {QKLayoutBorderCorner, QStringLiteral("4.500000")}});
    for (qint64 i : {0, 1}) {
        EXPECT_EQ(slot(i)->borderWidth(), 3);
        EXPECT_EQ(slot(i)->cornersRadius(), 4.5);
    }
    EXPECT_EQ(view.lastLoad.size(), 4);
}

TEST_F(PanelChangesTest, BorderAndShadowSettingsOfTheWrongShapeDoNothing)
{
    c._selBorderIndex = 0;
    const int redraws = view.redraws;
    // The rows cover a value of the wrong type, text that is no number, two settings in one
    // change, an unknown key, and apply-to-all maps that lack some of their keys. An incomplete
    // map must not be applied in part.
    const std::pair<const char*, QVariantMap> posts[] = {
        {QKLayoutBorderInfoChangeNotification, {{QKLayoutBorderColor, QStringLiteral("green")}}},
        {QKLayoutBorderInfoChangeNotification, {{QKLayoutBorderWidth, QStringLiteral("wide")}}},
        {QKLayoutBorderInfoChangeNotification,
         {{QKLayoutBorderWidth, QStringLiteral("2")}, {QKLayoutBorderCorner, QStringLiteral("2")}}},
        {QKLayoutBorderInfoChangeNotification, {{QStringLiteral("QKLayoutBorderStyle"), 1}}},
        {QKLayoutBorderApplyToAllNotification, {{QKLayoutBorderWidth, QStringLiteral("2")}}},
        {QKLayoutShadowInfoChangeNOtification, {{QKLayoutShadowOffsetX, QStringLiteral("3")}}},
        {QKLayoutShadowApplyToAllNotification,
         {{QKLayoutShadowColor, QVariant::fromValue(Color::deviceRGB(0, 0, 0))},
          {QKLayoutShadowOffsetX, QVariant::fromValue(Size{2, 2})},
          {QKLayoutShadowOffsetY, QVariant::fromValue(Size{2, 2})}}},
    };
    for (const auto& [name, info] : posts)
        post(name, info);
    QKNotificationCenter().post(QKLayoutBorderInfoChangeNotification);
    QKNotificationCenter().post(QKLayoutShadowInfoChangeNOtification);
    EXPECT_EQ(slot(0)->borderWidth(), 0);
    EXPECT_FALSE(slot(0)->hasBorderShadow());
    // The edit flags must stay false too, so a rejected payload does not mark the template as
    // changed.
    expectUntouched(redraws);
}

TEST_F(PanelChangesTest, ShadowSettingSkipsAMultipleSelection)
{
    const QVariantMap offset{{QKLayoutShadowOffsetX, QVariant::fromValue(Size{4, -4})}};
    c._selBorderIndex = 0;
    c._mulBorderIndexs = {0, 1};
    // With several slots selected no shadow is set and no texture refreshed, but the edit flags
    // are still raised, as checked below.
    post(QKLayoutShadowInfoChangeNOtification, offset);
    EXPECT_FALSE(slot(0)->hasBorderShadow());
    EXPECT_FALSE(slot(1)->hasBorderShadow());
    EXPECT_TRUE(view.log.isEmpty());
    EXPECT_TRUE(c._bEdit);
    EXPECT_TRUE(c._bTemplateIsEdited);

    c._mulBorderIndexs.clear();
    post(QKLayoutShadowInfoChangeNOtification, offset);
    // The single offset key carries a whole Size, so one post sets both 4 and -4.
    EXPECT_EQ(slot(0)->borderShadowOffset(), Size(4, -4));
    EXPECT_FALSE(slot(1)->hasBorderShadow());
    EXPECT_EQ(view.log, QStringList{QStringLiteral("texture 1")});

    post(QKLayoutShadowApplyToAllNotification,
         QVariantMap{{QKLayoutShadowColor, QVariant::fromValue(Color::deviceRGB(0, 0, 0, 0.5))},
                     {QKLayoutShadowOffsetX, QVariant::fromValue(Size{2, -2})},
                     {QKLayoutShadowOffsetY, QVariant::fromValue(Size{2, -2})},
                     {QKLayoutShadowBlurRadius, QStringLiteral("5.000000")}});
    // Slot 1 was never selected on its own, so its shadow can only come from applying to all.
    EXPECT_TRUE(slot(1)->hasBorderShadow());
    EXPECT_EQ(view.lastLoad.size(), 4);
}

TEST_F(PanelChangesTest, TextColourAndAttributesOnlyForAText)
{
    // Gives a null value while the run has no colour, which is how the test sees that nothing was
    // written.
    const auto colourOfFirstRun = [this] {
        return text()->textStorage()->runs.at(0).attributes.value(QKText::kColorAttribute);
    };
    c._selBorderIndex = 0;
    post(QKTextFontColorChangeNotification, Color::deviceRGB(1, 0, 0));
    EXPECT_TRUE(colourOfFirstRun().isNull());
    // The selected slot's texture is refreshed even though the colour has no text to go to.
    EXPECT_EQ(view.log, QStringList{QStringLiteral("texture 1")});

    c._selBorderIndex = 2;
    view.log.clear();
    post(QKTextFontColorChangeNotification, Color::deviceRGB(1, 0, 0));
    EXPECT_EQ(colourOfFirstRun(), platform::ArchiveValue::color(Color::deviceRGB(1, 0, 0)));
    EXPECT_EQ(view.log, QStringList{QStringLiteral("texture 3")});
    EXPECT_TRUE(c._bEdit);
    EXPECT_TRUE(c._bTemplateIsEdited);

    AttributesPanel attributes;
    // Cast to QObject* so the payload has the same type as the stranger's below; what separates
    // the two is whether the object is also a QKFontAttributesSender.
    post(QKTextFontArrtChangeNotification, static_cast<QObject*>(&attributes));
    EXPECT_TRUE(text()->textStorage()->runs.at(0).attributes.contains(QStringLiteral("NSUnderline")));

    // A sender that cannot convert fonts changes nothing.
    QObject stranger;
    // The text is still selected, so the silence that follows is due to the payloads and not to a
    // missing target.
    view.log.clear();
    post(QKTextFontArrtChangeNotification, &stranger);
    post(QKTextFontColorChangeNotification, QStringLiteral("red"));
    QKNotificationCenter().post(QKTextFontColorChangeNotification);
    EXPECT_TRUE(view.log.isEmpty());
}

TEST_F(PanelChangesTest, BackgroundAndExpandType)
{
    // The first entry is the expand type as text, the second the background's ID.
    const QVariantList pattern{QStringLiteral("1"), QStringLiteral("Pattern_dots")};
    post(QKBackgroundChangedNotificaton, pattern);
    EXPECT_EQ(templ()->backgroundID(), QStringLiteral("Pattern_dots"));
    EXPECT_EQ(templ()->expandType(), QKTemplate::kExpandPattern);
    EXPECT_EQ(view.log, QStringList{QStringLiteral("texture 0")});
    EXPECT_TRUE(c._bTemplateIsEdited);

    // Both values are set away from their defaults so that their reset by the type change becomes
    // visible.
    templ()->setNeedsFillColor(true);
    templ()->setBackGroundRect({1, 2, 3, 4});
    post(QKBackgroundExpandTypeChangedNotification, 1);
    EXPECT_EQ(templ()->expandType(), 1);
    EXPECT_FALSE(templ()->needsFillColor());
    EXPECT_EQ(templ()->backGroundRect(), Rect());

    // Malformed arrays and a missing type change nothing.
    c._bEdit = false;
    c._bTemplateIsEdited = false;
    view.log.clear();
    const int redraws = view.redraws;
    for (const QVariantList& change : {QVariantList{}, QVariantList{QStringLiteral("1")},
                                       QVariantList{QStringLiteral("0"), QStringLiteral("Bg")},
                                       QVariantList{QStringLiteral("9")}, QVariantList{QStringLiteral("x")}})
        post(QKBackgroundChangedNotificaton, change);
    QKNotificationCenter().post(QKBackgroundExpandTypeChangedNotification);
    EXPECT_EQ(templ()->backgroundID(), QStringLiteral("Pattern_dots"));
    EXPECT_EQ(templ()->expandType(), 1);
    expectUntouched(redraws);
}
