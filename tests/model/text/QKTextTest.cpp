/*
 * Exercises the text element from its defaults through archiving, font resolution and refitting to
 * in-place editing and cloning. A test builds an element with initTextMgr or drawableText, acts on
 * it, then reads back its attributed text, rectangle, view or rendered picture. The archive tests
 * send objects through archive and unarchive, and small Codable classes write keys by hand where a
 * test needs data of its own choosing. FontPanel supplies the conversions that the change methods
 * ask for. Such a change covers the whole text outside editing, but just the selection while an
 * editing view is open, so the editing flag has to be right before the call.
 */
#include "TextFixture.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include "model/QKTextDelegate.h"
#include "model/TextParagraphStyle.h"

using namespace platform;
using namespace texttest;

namespace {

QByteArray archive(const std::shared_ptr<QKText>& text)
{
    return KeyedArchiver::archivedDataWithRootObject(ArchiveValue(text));
}

// `allowed` names the archive classes the reader accepts, by default plain texts alone. Data that
// is refused gives a null pointer, so a test asserts on the result before it reads any field.
std::shared_ptr<QKText> unarchive(const QByteArray& data, const QStringList& allowed = {QStringLiteral("QKText")})
{
    return KeyedUnarchiver::unarchiveObjectOfClass<QKText>(data, allowed);
}

// Writes whatever keys a test gives under the class name "QKText", as a
// foreign or damaged archive would.
class ForeignText : public Codable {
public:
    // Has to be set before archiving: encodeWithCoder calls it without a check, and calling an
    // empty std::function throws std::bad_function_call.
    std::function<void(KeyedArchiver&)> write;
    QString archiveClassName() const override { return QStringLiteral("QKText"); }
    void encodeWithCoder(KeyedArchiver& coder) const override { write(coder); }
};

// Answers the conversions a change asks for. A font comes back as it went in unless a test
// replaces `convert`, so a test states just the one difference it wants recognised.
// convertAttributes adds an underline as a mark that is easy to look for afterwards.
class FontPanel : public QKText::FontManager {
public:
    std::function<Font(const Font&)> convert = [](const Font& f) { return f; };
    // A font change during editing takes this font whole. Outside editing the tests steer the
    // outcome through `convert` instead.
    Font selected{QStringLiteral("Helvetica"), 12, 0};
    Font selectedFont() const override { return selected; }
    Font convertFont(const Font& font) const override { return convert(font); }
    ArchiveDictionary convertAttributes(const ArchiveDictionary& attributes) const override
    {
        // Works on a copy of what came in, so a run's font and colour stay beside the added key.
        ArchiveDictionary out = attributes;
        out.insert(QStringLiteral("NSUnderline"), ArchiveValue::integer(1));
        return out;
    }
};

// Keeps the arguments of the last report and counts the calls, so a test can tell a missing report
// from a repeated one. The element pointer is stored for comparison and is not owned.
class RecordingDelegate : public QKTextDelegate {
public:
    QKText* text = nullptr;
    Rect rect;
    int calls = 0;
    void textViewFrameChange_rectInView(QKText* t, const Rect& r) override
    {
        text = t;
        rect = r;
        ++calls;
    }
};

using QKTextModel = TextTest;

} // namespace

TEST_F(QKTextModel, NewTextDefaults)
{
    auto t = QKText::initTextMgr(Rect(1, 2, 240, 120));
    EXPECT_EQ(t->resourcePos(), Rect(1, 2, 240, 120));
    EXPECT_FALSE(t->textStorage().has_value());
    // isEmpty() holds for an empty and for a null QString, so it takes both checks to pin down an
    // empty string that is not null. An archive without the key gives the null one.
    EXPECT_TRUE(t->textStr().isEmpty());
    EXPECT_FALSE(t->textStr().isNull());
    EXPECT_EQ(t->textColor(), Color::deviceRGB(0, 0, 0));
    EXPECT_EQ(t->imageScaling(), 1);
    // Editing is on from the start, before a view has been opened. Tests that draw a text or
    // change all of it have to clear the flag first.
    EXPECT_TRUE(t->bEditingText());
    EXPECT_FALSE(t->bNewText());
    EXPECT_EQ(t->textShadowColor(), Color::deviceRGB(0, 0, 0));
    EXPECT_EQ(t->textShaowBlurRadius(), 0);
    EXPECT_EQ(t->textShadowOffset(), Size());
    EXPECT_TRUE(t->borderID().isNull());
    EXPECT_FALSE(t->isSystemResource());
    EXPECT_TRUE(QKSystemText().isSystemResource());
}

// Every archived field comes back; the angle and scaling pass through single
// precision, the radius through a float; a read text is not being edited.
TEST_F(QKTextModel, ArchiveRoundTrip)
{
    // 10.5 and 20.25 are exact in binary, so the rectangle can be compared for equality whether it
    // is stored in single or double precision.
    auto t = QKText::initTextMgr(Rect(10.5, 20.25, 300, 80));
    AttributedString s = attributed({{"Hello ", "TimesNewRomanPSMT", 48, Color::deviceRGB(1, 0, 0)},
                                     {"world", "Arial-BoldMT", 30, Color::white(0.5)}});
    // The second run alone gets a paragraph style, an attribute that is itself an archived object.
    // It has to come back with its class and alignment, and in the right run.
    s.runs[1].attributes.insert(QKText::kParagraphStyleAttribute,
                                ArchiveValue(std::make_shared<TextParagraphStyle>(TextParagraphStyle::Center)));
    t->setTextStorage(s);
    t->setTextStr(QStringLiteral("plain"));
    t->setTextFont(Font{QStringLiteral("Arial"), 18, 0});
    t->setTextColor(Color::calibratedRGB(0.1, 0.2, 0.3, 0.4));
    // 33.6 has no exact binary form. Its nearest float is about 33.5999985, so the angle that
    // returns is compared with double(33.6f) and would not equal 33.6.
    t->setResourceRotateDegree(33.6);
    t->setBNewText(true);
    t->setTextShaowBlurRadius(7);
    t->setTextShadowColor(Color::deviceRGB(0, 0, 1, 0.5));
    t->setTextShadowOffset(Size{3, -4});
    t->setImageScaling(1.1);
    t->setResourceIdentify(QStringLiteral("textThumbnail_a.png"));

    auto back = unarchive(archive(t));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->archiveClassName(), "QKText");
    EXPECT_EQ(back->textStr(), "plain");
    EXPECT_EQ(back->textFont(), (Font{QStringLiteral("Arial"), 18, 0}));
    EXPECT_EQ(back->textColor(), Color::calibratedRGB(0.1, 0.2, 0.3, 0.4));
    EXPECT_EQ(back->resourcePos(), Rect(10.5, 20.25, 300, 80));
    EXPECT_EQ(back->resourceRotateDegree(), double(33.6f));
    EXPECT_TRUE(back->bNewText());
    EXPECT_EQ(back->textShaowBlurRadius(), 7);
    EXPECT_EQ(back->textShadowColor(), Color::deviceRGB(0, 0, 1, 0.5));
    EXPECT_EQ(back->textShadowOffset(), (Size{3, -4}));
    EXPECT_EQ(back->imageScaling(), double(1.1f));
    EXPECT_EQ(back->resourceIdentify(), "textThumbnail_a.png");
    EXPECT_FALSE(back->bEditingText());
    EXPECT_EQ(back->textView(), nullptr);

    const auto storage = back->textStorage();
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->string, "Hello world");
    ASSERT_EQ(storage->runs.size(), 2u);
    EXPECT_EQ(fontOfRun(*storage, 0), (Font{QStringLiteral("TimesNewRomanPSMT"), 48, 0}));
    EXPECT_EQ(storage->runs[1].attributes.value(QKText::kColorAttribute).toColor(), Color::white(0.5));
    const auto style =
        storage->runs[1].attributes.value(QKText::kParagraphStyleAttribute).objectAs<TextParagraphStyle>();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->alignment(), TextParagraphStyle::Center);
}

TEST_F(QKTextModel, SystemTextKeepsItsClassAndReadsWhereTextsAreAllowed)
{
    auto t = std::make_shared<QKSystemText>();
    t->setResourceRotateDegree(5);
    const QByteArray data = archive(t);
    // Allowing the library item's base allows both element classes.
    auto back = unarchive(data, {QStringLiteral("QKResource")});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->archiveClassName(), "QKSystemText");
    EXPECT_TRUE(back->isSystemResource());
    // A clone made as a plain QKText would no longer count as a system resource, so clone() has to
    // keep the class of the object it is called on.
    EXPECT_EQ(back->clone()->archiveClassName(), "QKSystemText");
    // The same bytes are refused once the list names neither the element's class nor a base of it.
    EXPECT_FALSE(unarchive(data, {QStringLiteral("QKTemplate")}));
}

// Absent keys read as absent or zero; a text without attributed text draws
// nothing and makes a transparent picture.
TEST_F(QKTextModel, SparseArchiveReads)
{
    // With just the rectangle written, the other fields show what a missing key gives, which
    // differs from what initTextMgr sets: no colour instead of black, a null string instead of an
    // empty one, scaling 0 instead of 1.
    auto foreign = std::make_shared<ForeignText>();
    foreign->write = [](KeyedArchiver& c) { c.encodeRect_forKey(QRectF(0, 0, 50, 40), QStringLiteral("textRc")); };
    auto t = unarchive(KeyedArchiver::archivedDataWithRootObject(ArchiveValue(foreign)));
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->textStorage());
    EXPECT_FALSE(t->textColor());
    EXPECT_TRUE(t->textStr().isNull());
    EXPECT_EQ(t->imageScaling(), 0);
    // The picture takes its 50 by 40 size from the rectangle although the scaling reads as 0, so
    // the size cannot depend on a usable scaling.
    const QImage picture = t->borderImage();
    ASSERT_EQ(picture.size(), QSize(50, 40));
    EXPECT_TRUE(inkBounds(picture).isNull());
}

TEST_F(QKTextModel, ShadowRadiusNoIntegerHoldsIsRefused)
{
    // Converting a floating-point value to an integer type that cannot hold it is undefined
    // behaviour in C++, so these radii must be caught before the conversion. The whole element is
    // then refused, not just the radius.
    for (double radius : {1e30, -1e30, std::numeric_limits<double>::infinity()}) {
        auto foreign = std::make_shared<ForeignText>();
        foreign->write = [radius](KeyedArchiver& c) {
            c.encodeFloat_forKey(radius, QStringLiteral("QKTextShadowRadius"));
        };
        EXPECT_FALSE(unarchive(KeyedArchiver::archivedDataWithRootObject(ArchiveValue(foreign)))) << radius;
    }
    auto foreign = std::make_shared<ForeignText>();
    // A negative or fractional radius is no reason to refuse the element. -3.9 loses its fraction
    // and becomes -3, where rounding down would give -4.
    foreign->write = [](KeyedArchiver& c) { c.encodeFloat_forKey(-3.9, QStringLiteral("QKTextShadowRadius")); };
    auto t = unarchive(KeyedArchiver::archivedDataWithRootObject(ArchiveValue(foreign)));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->textShaowBlurRadius(), -3); // toward zero
}

TEST_F(QKTextModel, ParagraphStyleReadsUnknownAlignmentAsDefault)
{
    // In the archive 2 stands for Center and 1 for Right. 99 and -1 match no alignment and give
    // Natural, and the style still reads successfully.
    for (auto [value, expected] : std::vector<std::pair<qint64, TextParagraphStyle::Alignment>>{
             {2, TextParagraphStyle::Center}, {1, TextParagraphStyle::Right}, {99, TextParagraphStyle::Natural},
             {-1, TextParagraphStyle::Natural}}) {
        // Writes under the archive name of the paragraph style, so the reader builds a
        // TextParagraphStyle from whatever number the table gives. A local class cannot use the
        // loop's variables, which is why the number is passed through the field `v`.
        class Raw : public Codable {
        public:
            qint64 v = 0;
            QString archiveClassName() const override { return QStringLiteral("NSParagraphStyle"); }
            void encodeWithCoder(KeyedArchiver& c) const override { c.encodeInteger_forKey(v, "NSAlignment"); }
        };
        auto raw = std::make_shared<Raw>();
        raw->v = value;
        auto style = KeyedUnarchiver::unarchiveObjectOfClass<TextParagraphStyle>(
            KeyedArchiver::archivedDataWithRootObject(ArchiveValue(raw)), {QStringLiteral("NSParagraphStyle")});
        ASSERT_TRUE(style) << value;
        EXPECT_EQ(style->alignment(), expected) << value;
    }
}

TEST_F(QKTextModel, VersionRule)
{
    // The rule is a match and not a minimum: 10.9 passes with or without a third number, while the
    // later 10.10.1 and 12 fail just as 10.8.4 does. A second part that is missing, empty or not a
    // number answers false and is no error.
    const std::vector<std::pair<QString, bool>> cases{{"10.9.5", true},  {"10.9", true},    {"10.7.2", false},
                                                      {"10.8.4", false}, {"10.10.1", false}, {"12", false},
                                                      {"10.", false},    {"10.x", false},    {"", false}};
    for (const auto& [version, expected] : cases)
        EXPECT_EQ(QKText::isVersion10_9(version), expected) << version.toStdString();
}

TEST_F(QKTextModel, NamedFontsResolveToInstalledStandIns)
{
    struct Case {
        const char* name;
        const char* family;
        bool bold;
        bool italic;
    };
    // The names mix PostScript forms such as Arial-BoldMT with family names such as Times New
    // Roman. The flags passed below are 0, so bold and italic can come from the name alone. The
    // expected families have to be installed on the machine that runs the test.
    for (const Case& c : {Case{"TimesNewRomanPSMT", "Liberation Serif", false, false},
                          Case{"Times New Roman", "Liberation Serif", false, false},
                          Case{"Arial-BoldMT", "Liberation Sans", true, false},
                          Case{"Arial-ItalicMT", "Liberation Sans", false, true},
                          Case{"LucidaGrande", "DejaVu Sans", false, false},
                          Case{"Helvetica", "Liberation Sans", false, false}}) {
        const auto font = QKText::fontForDrawing(Font{QString::fromLatin1(c.name), 20, 0});
        ASSERT_TRUE(font) << c.name;
        // QFontInfo describes the font the system really picked, while QFont repeats what was
        // requested. Asking the QFont would hide a family that is not installed.
        const QFontInfo info(*font);
        EXPECT_EQ(info.family(), QString::fromLatin1(c.family)) << c.name;
        EXPECT_EQ(info.bold(), c.bold) << c.name;
        EXPECT_EQ(info.italic(), c.italic) << c.name;
    }
    // A usable size is above zero. NaN needs its own case because it compares false with
    // everything, so a guard written as `size <= 0` would let it pass.
    for (double size : {0.0, -4.0, std::nan("")})
        EXPECT_FALSE(QKText::fontForDrawing(Font{QStringLiteral("Arial"), size, 0})) << size;
}

// One font over the whole copy: the first character's, divided by the scaling.
TEST_F(QKTextModel, ConveterFontSizeUsesTheFirstCharactersFont)
{
    auto t = QKText::initTextMgr(Rect(0, 0, 100, 100));
    t->setTextStorage(attributed({{"ab", "TimesNewRomanPSMT", 48, Color::deviceRGB(1, 0, 0)},
                                  {"cd", "Arial-BoldMT", 20, Color::deviceRGB(0, 0, 1)}}));
    // 48 / 2 gives 24 points for both runs. The second keeps its blue but gives up Arial-BoldMT;
    // scaled run by run it would have had 10 points.
    const AttributedString c = t->conveterFontSize(2);
    ASSERT_EQ(c.runs.size(), 2u);
    EXPECT_EQ(fontOfRun(c, 0), (Font{QStringLiteral("TimesNewRomanPSMT"), 24, 0}));
    EXPECT_EQ(fontOfRun(c, 1), (Font{QStringLiteral("TimesNewRomanPSMT"), 24, 0}));
    EXPECT_EQ(c.runs[1].attributes.value(QKText::kColorAttribute).toColor(), Color::deviceRGB(0, 0, 1));
    // The element's own text is untouched.
    EXPECT_EQ(fontOfRun(*t->textStorage(), 1).size, 20);

    // An empty text has no first character to take a font from. It has to come back empty instead
    // of reaching for a run that does not exist.
    t->setTextStorage(AttributedString{});
    EXPECT_EQ(t->conveterFontSize(2), AttributedString{});
}

// The font panel's change is recognised by converting a probe font; the
// rectangle is refitted with its top edge kept.
TEST_F(QKTextModel, FontChangeBySizeFamilyBothOrNeither)
{
    // The top edge is origin.y + height, here 100 + 50 = 150. A refit that keeps it has to move
    // origin.y and the height together, so neither can be checked alone.
    const Rect start(40, 100, 300, 50);
    // Each change starts from a fresh element whose two runs differ in both name and size, so it
    // shows when a change touches a part it should leave alone.
    auto make = [&] {
        auto t = drawableText(start, attributed({{"one ", "TimesNewRomanPSMT", 20}, {"two", "Arial-BoldMT", 30}}));
        return t;
    };
    FontPanel panel;

    // The name stays as it was, so both runs go to 36 points while each keeps its own family.
    panel.convert = [](const Font& f) { return Font{f.name, 36, f.flags}; }; // size only
    auto t = make();
    t->changeTextFont(panel);
    auto s = *t->textStorage();
    EXPECT_EQ(fontOfRun(s, 0), (Font{QStringLiteral("TimesNewRomanPSMT"), 36, 0}));
    EXPECT_EQ(fontOfRun(s, 1), (Font{QStringLiteral("Arial-BoldMT"), 36, 0}));
    const Rect fitted = t->resourcePos();
    EXPECT_DOUBLE_EQ(fitted.origin.y + fitted.size.height, start.origin.y + start.size.height);
    EXPECT_EQ(fitted.origin.x, start.origin.x);
    EXPECT_EQ(fitted.size.width, start.size.width);
    // One line of the first character's font at 36 points.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    // 2835 dots per metre is about 72 per inch (2835 × 0.0254 ≈ 72.0), so one point is one pixel.
    // Without this the metrics would follow the image's default resolution and not match the
    // element's units.
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);
    const QFontMetricsF metrics(*QKText::fontForDrawing(Font{QStringLiteral("TimesNewRomanPSMT"), 36, 0}), &device);
    EXPECT_NEAR(fitted.size.height, metrics.ascent() + metrics.descent() + metrics.leading(), 1.0);

    // Here the name alone differs: both runs take the new family and keep their sizes of 20 and
    // 30.
    panel.convert = [](const Font& f) { return Font{QStringLiteral("LucidaGrande"), f.size, f.flags}; };
    t = make();
    t->changeTextFont(panel);
    s = *t->textStorage();
    EXPECT_EQ(fontOfRun(s, 0), (Font{QStringLiteral("LucidaGrande"), 20, 0}));
    EXPECT_EQ(fontOfRun(s, 1), (Font{QStringLiteral("LucidaGrande"), 30, 0}));

    // A fixed answer changes name and size at once, which leaves both runs with the same font.
    panel.convert = [](const Font&) { return Font{QStringLiteral("Arial"), 12, 0}; };
    t = make();
    t->changeTextFont(panel);
    s = *t->textStorage();
    EXPECT_EQ(fontOfRun(s, 0), (Font{QStringLiteral("Arial"), 12, 0}));
    EXPECT_EQ(fontOfRun(s, 1), (Font{QStringLiteral("Arial"), 12, 0}));

    // The probe's size in single precision counts as unchanged.
    panel.convert = [](const Font& f) { return Font{f.name, f.size + 1e-7, f.flags}; };
    // Near 20 neighbouring floats lie about 2e-6 apart, so an added 1e-7 disappears in single
    // precision. A comparison in double would take it for a new size and refit the rectangle.
    t = make();
    const AttributedString before = *t->textStorage();
    t->changeTextFont(panel);
    EXPECT_EQ(*t->textStorage(), before);
    EXPECT_EQ(t->resourcePos(), start);
}

// A long text refitted at a larger size takes more lines: the height grows
// downward from the kept top edge.
TEST_F(QKTextModel, FontChangeRefitsAtTheElementsScaling)
{
    auto t = drawableText(Rect(0, 500, 200, 40), attributed({{"many words that wrap over lines", "Helvetica", 48}}), 2);
    FontPanel panel;
    // The text already has 48 points, so a new rectangle comes from laying it out again and not
    // from a different size.
    panel.convert = [](const Font& f) { return Font{f.name, 48, f.flags}; };
    t->changeTextFont(panel);
    const Rect r = t->resourcePos();
    // The kept top edge is 500 + 40 = 540, so a taller text has to lower origin.y by as much as it
    // grows.
    EXPECT_DOUBLE_EQ(r.origin.y + r.size.height, 540);
    // At scaling 2 the 48-point text lays out at 24 units: several lines of
    // about 28 units, fewer than at 48 units.
    EXPECT_GT(r.size.height, 2 * 24);
    // The upper bound of 180 units leaves room for six lines of about 28, 168 in all.
    EXPECT_LT(r.size.height, 6 * 30);
}

TEST_F(QKTextModel, EditingInPlaceLifecycle)
{
    auto t = QKText::initTextMgr(Rect(0, 0, 240, 120));
    RecordingDelegate delegate;
    t->setDelegate(&delegate);

    t->setTextViewFrame_scale(Rect(10, 10, 240, 120), 2);
    EXPECT_EQ(t->textView(), nullptr); // not a new text
    // The scaling is taken over even though no view opens.
    EXPECT_EQ(t->imageScaling(), 2);

    // Once marked as new, the text gets a view on the next frame call. The attributed text is set
    // before that call so that the view has something to show and select.
    t->setBNewText(true);
    t->setTextStorage(attributed({{"typed", "Helvetica", 24}}));
    t->setTextViewFrame_scale(Rect(10, 10, 240, 120), 1.5);
    QKText::EditingView* view = t->textView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(t->bEditingText());
    EXPECT_EQ(t->imageScaling(), 1.5);
    // The pair is start and length: all five characters of "typed" are selected when the view
    // opens.
    EXPECT_EQ(view->selectedRange(), (std::pair<qsizetype, qsizetype>(0, 5)));
    // The second request must leave the first view in place, since `view` is used for the rest of
    // the edit and would dangle if the view were replaced.
    t->newTextViewWithRect_scale(Rect(0, 0, 1, 1), 3);
    EXPECT_EQ(t->textView(), view); // one view at a time

    QObject canvasView;
    t->setFatherView(&canvasView);

    // A frame set on the view travels back through the element, which reports itself and the
    // rectangle to the delegate once and takes 240 by 160 as its container size.
    view->setFrame(Rect(10, 10, 240, 160));
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_EQ(delegate.text, t.get());
    EXPECT_EQ(delegate.rect, Rect(10, 10, 240, 160));
    EXPECT_EQ(t->textContainerSize(), (Size{240, 160}));

    // The view edits the element's own text.
    AttributedString edited = attributed({{"typed more", "Helvetica", 24}});
    // The edit shows in textStorage() at once, with no need to wait for stopEditing().
    view->setAttributedText(edited);
    EXPECT_EQ(t->textStorage(), edited);
    // Nothing is drawn while editing.
    EXPECT_TRUE(inkBounds(t->borderImage()).isNull());

    // Ends the edit and gives up the view, so `view` must not be used from here on. The edited
    // text stays, and borderImage() paints it again now that the editing flag is off.
    t->stopEditing();
    EXPECT_EQ(t->textView(), nullptr);
    EXPECT_FALSE(t->bEditingText());
    EXPECT_EQ(t->textStorage(), edited);
    EXPECT_FALSE(inkBounds(t->borderImage()).isNull());
    t->stopEditing(); // without a view: nothing
    // The count is still 1: ending an edit reports no frame, with or without a view.
    EXPECT_EQ(delegate.calls, 1);
}

TEST_F(QKTextModel, EditingViewComesFromTheInstalledFactory)
{
    // Receives a copy of the setup inside the factory, so the numbers the element worked out can
    // be checked apart from the view built from them.
    QKText::EditingViewSetup seen;
    QKText::setEditingViewFactory([&](const QKText::EditingViewSetup& setup) {
        seen = setup;
        return std::make_unique<QKText::EditingView>(setup);
    });
    auto t = QKText::initTextMgr(Rect(0, 0, 240, 120));
    t->setBNewText(true);
    t->setTextViewFrame_scale(Rect(5, 6, 200, 100), 2);
    // The factory is set for the class and not for one text, and it refers to the local `seen`. It
    // has to be removed before this test returns, or a later view would write to a variable that
    // is gone.
    QKText::setEditingViewFactory({});
    EXPECT_EQ(seen.frame, Rect(5, 6, 200, 100));
    // The container is slightly narrower than the frame: 200 × 0.9999 = 199.98.
    EXPECT_DOUBLE_EQ(seen.containerSize.width, 200 * 0.9999);
    // Minimum and maximum share the width of 100, so the view can grow in height alone, from 0 up
    // to 10000000.
    EXPECT_EQ(seen.minSize, (Size{100, 0}));
    EXPECT_EQ(seen.maxSize, (Size{100, 10000000}));
    // An empty text types in the default font at 24 points, and is created.
    EXPECT_EQ(seen.typingFont.size, 24);
    // An optional without a value does not equal an AttributedString, so this also shows that the
    // storage, absent before, now exists.
    EXPECT_EQ(t->textStorage(), AttributedString{});
}

TEST_F(QKTextModel, AttributeAndColourChanges)
{
    FontPanel panel;
    auto t = drawableText(Rect(0, 0, 200, 100),
                          attributed({{"aa", "Helvetica", 12}, {"bb", "Helvetica", 12}, {"cc", "Helvetica", 12}}));
    t->changeAttributes(panel);
    AttributedString s = *t->textStorage();
    for (const auto& run : s.runs)
        EXPECT_TRUE(run.attributes.contains("NSUnderline"));

    t->changeTextColor(Color::deviceRGB(0, 1, 0));
    s = *t->textStorage();
    for (const auto& run : s.runs)
        EXPECT_EQ(run.attributes.value(QKText::kColorAttribute).toColor(), Color::deviceRGB(0, 1, 0));

    // While editing: the whole runs the selection touches, none for an empty
    // selection.
    auto e = QKText::initTextMgr(Rect(0, 0, 200, 100));
    // Three runs of two characters cover positions 0-1, 2-3 and 4-5. The selections below are
    // chosen against these borders, and the runs have to stay separate although their attributes
    // are equal.
    e->setTextStorage(attributed({{"aa", "Helvetica", 12}, {"bb", "Helvetica", 12}, {"cc", "Helvetica", 12}}));
    e->setBNewText(true);
    e->setTextViewFrame_scale(Rect(0, 0, 200, 100), 1);
    // Position 3 lies inside "bb", so it is the length of 0 and not the position that keeps the
    // run unchanged.
    e->textView()->setSelectedRange(3, 0);
    e->changeAttributes(panel);
    s = *e->textStorage();
    for (const auto& run : s.runs)
        EXPECT_FALSE(run.attributes.contains("NSUnderline"));
    // Positions 1 and 2 hold the end of the first run and the start of the second. Both runs are
    // underlined over their full length, and the third is left out.
    e->textView()->setSelectedRange(1, 2); // "ab"
    e->changeAttributes(panel);
    s = *e->textStorage();
    EXPECT_TRUE(s.runs[0].attributes.contains("NSUnderline"));
    EXPECT_TRUE(s.runs[1].attributes.contains("NSUnderline"));
    EXPECT_FALSE(s.runs[2].attributes.contains("NSUnderline"));

    // A font change while editing applies the panel's font to the selection.
    panel.selected = Font{QStringLiteral("Arial"), 30, 0};
    // A font goes to exactly the selected characters, unlike attributes. Position 5 is the second
    // half of "cc", so that run splits in two: three runs become four, and the last one alone gets
    // Arial at 30 points.
    e->textView()->setSelectedRange(5, 1);
    e->changeTextFont(panel);
    s = *e->textStorage();
    ASSERT_EQ(s.runs.size(), 4u);
    EXPECT_EQ(fontOfRun(s, 2).size, 12);
    EXPECT_EQ(fontOfRun(s, 3), (Font{QStringLiteral("Arial"), 30, 0}));
    EXPECT_EQ(e->resourcePos(), Rect(0, 0, 200, 100)); // no refit while editing

    // A text without attributed text ignores every change.
    auto none = QKText::initTextMgr(Rect(0, 0, 10, 10));
    // initTextMgr leaves the editing flag on, so it is cleared to reach the changes that cover a
    // whole text.
    none->setBEditingText(false);
    none->changeTextColor(Color::deviceRGB(1, 0, 0));
    none->changeAttributes(panel);
    none->changeTextFont(panel);
    EXPECT_FALSE(none->textStorage());
    EXPECT_EQ(none->resourcePos(), Rect(0, 0, 10, 10));
}

TEST_F(QKTextModel, CloneCopiesAllButFontViewAndTransform)
{
    // The properties get values unlike those of a new text, so one that the clone leaves out shows
    // up as a mismatch and is not hidden by an equal default.
    auto t = drawableText(Rect(1, 2, 3, 4), attributed({{"x", "Helvetica", 12}}), 1.5);
    RecordingDelegate delegate;
    t->setDelegate(&delegate);
    t->setTextStr(QStringLiteral("s"));
    t->setTextFont(Font{QStringLiteral("Arial"), 9, 0});
    t->setTextColor(Color::deviceRGB(1, 0, 0));
    t->setResourceRotateDegree(12);
    t->setBNewText(true);
    t->setTextShadowColor(Color::deviceRGB(0, 0, 1));
    t->setTextShaowBlurRadius(3);
    t->setTextShadowOffset(Size{1, 1});
    t->setResourceIdentify(QStringLiteral("id"));
    t->setTextAttrubute({{QStringLiteral("k"), ArchiveValue::integer(1)}});
    t->setTextContainerSize(Size{7, 8});
    t->setTransform(AffineTransform::translation(1, 1));

    // The cast gives null if the clone is not a QKText, and the assertion stops the test before
    // such a pointer is used.
    auto c = std::dynamic_pointer_cast<QKText>(t->cloneElement());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->textStorage(), t->textStorage());
    EXPECT_EQ(c->textStr(), "s");
    EXPECT_EQ(c->textColor(), t->textColor());
    EXPECT_EQ(c->resourcePos(), t->resourcePos());
    EXPECT_EQ(c->resourceRotateDegree(), 12);
    EXPECT_TRUE(c->bNewText());
    EXPECT_EQ(c->textShadowColor(), t->textShadowColor());
    EXPECT_EQ(c->textShaowBlurRadius(), 3);
    EXPECT_EQ(c->textShadowOffset(), (Size{1, 1}));
    // The delegate itself is not duplicated: original and clone point to the same object.
    EXPECT_EQ(c->delegate(), &delegate);
    EXPECT_EQ(c->imageScaling(), 1.5);
    EXPECT_EQ(c->resourceIdentify(), "id");
    EXPECT_EQ(c->textAttrubute(), t->textAttrubute());
    EXPECT_EQ(c->bEditingText(), t->bEditingText());
    EXPECT_EQ(c->textContainerSize(), (Size{7, 8}));
    // Both were set on the original, so finding none here means that the clone left them out.
    EXPECT_FALSE(c->textFont());
    EXPECT_FALSE(c->transform());
}
