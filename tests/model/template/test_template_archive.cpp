/*
 * Sends templates through the keyed archive and back, and checks what survives, what is reset and
 * what is refused. roundTrip does the trip for each test: it archives a template to bytes in
 * memory and reads them back as a QKTemplate, so nothing here touches the template catalogue. Two
 * helper classes produce archives that an ordinary template would not: one leaves out most keys,
 * the other puts in an element of an unlisted class. Reading either gives a whole template or a
 * null pointer with an error text.
 */
#include "TemplateFixture.h"

#include "model/QKCalendar/QKCalendar.h"
#include "model/QKSystemText.h"
#include "model/QKText.h"
#include "platform/KeyedArchive.h"

namespace {

using platform::Size;

// Returns null when reading fails, with the reason in `error` if the caller passed one. The
// expectation on the data does not stop the test, so callers assert on the result before
// dereferencing it.
std::shared_ptr<QKTemplate> roundTrip(const std::shared_ptr<QKTemplate>& t, QString* error = nullptr)
{
    const QByteArray data = platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue(t));
    EXPECT_FALSE(data.isEmpty());
    return platform::KeyedUnarchiver::unarchiveObjectOfClass<QKTemplate>(data, {QStringLiteral("QKTemplate")}, error);
}

// A template that writes only the library-item keys.
class BareTemplate : public QKTemplate {
public:
    // Leaves out the canvas, background, category and element keys, so the reader has to cope
    // without them.
    void encodeWithCoder(platform::KeyedArchiver& coder) const override { encodeResourceFields(coder); }
};

// An element archived as a plain library item, a class no element list allows.
class ForeignElement : public QKResource, public QKTemplateElement {
public:
    // Fixed answers that make the class concrete; the test depends on its class, not on these
    // values.
    platform::Rect resourcePos() const override { return {}; }
    void setResourcePos(const platform::Rect&) override {}
    double resourceRotateDegree() const override { return 0; }
    void setResourceRotateDegree(double) override {}
    QImage borderImage() override { return {}; }
    std::shared_ptr<QKTemplateElement> cloneElement() const override { return std::make_shared<ForeignElement>(); }
    QString borderID() const override { return {}; }
};

} // namespace

TEST_F(TemplateTest, ArchiveRoundTripKeepsTheDesignAndResetsTheCanvasChange)
{
    // Values are chosen to show whether the reader kept or replaced them: an opaque red canvas
    // colour must come back transparent, and a changed size of 2400 x 900 with option 1 must come
    // back as 1200 x 900 with option 3.
    auto t = makeTemplate(QStringLiteral("Themes"));
    t->setThumbnailID(QStringLiteral("thumb"));
    t->setBackgroundID(QStringLiteral("bg"));
    t->setExpandType(0);
    t->setCanvasSize({1200, 900});
    t->setCanvasFillColor(platform::Color::deviceRGB(1, 0, 0, 1));
    t->setCanvasTransparent(0.25);
    t->setCategory(1);
    t->setFillColor(platform::Color::deviceRGB(0.1, 0.2, 0.3, 0.4));
    t->setChangeCanvasSize({2400, 900});
    t->setCanvasChangeOpt(1);
    auto s = slot({10, 20, 300, 200}, QStringLiteral("clipArt_star"));
    s->setBorderWidth(5);
    // Slot, text and calendar are added in this order, which fixes the indices 0, 1 and 2 checked
    // after reading.
    t->addBorderToTemplateWithBorderLayout(s);
    auto text = QKText::initTextMgr({50, 60, 100, 40});
    text->setTextStr(QStringLiteral("hello"));
    t->addTextToTemplateLickBorder(text);
    auto cal = QKCalendar::init();
    cal->setResourcePos({400, 100, 300, 300});
    t->addCalendarToTemplateLickBorder(cal);
    // Goes into the separate text list and not among the elements, so borderCount is 3 while
    // textList holds one.
    t->textList().push_back(QKText::initTextMgr({1, 2, 3, 4}));

    QString error;
    const auto r = roundTrip(t, &error);
    ASSERT_TRUE(r) << error.toStdString();
    EXPECT_EQ(r->resourceIdentify(), "T1");
    EXPECT_EQ(r->resourceName(), "Trip");
    EXPECT_EQ(r->templateCategory(), "Themes");
    EXPECT_EQ(r->thumbnailID(), "thumb");
    EXPECT_EQ(r->backgroundID(), "bg");
    EXPECT_EQ(r->expandType(), 0);
    EXPECT_EQ(r->canvasSize(), (Size{1200, 900}));
    EXPECT_EQ(r->canvasTransparent(), 0.25);
    EXPECT_EQ(r->category(), 1);
    // The canvas colour is always stored transparent; the fill colour survives.
    EXPECT_EQ(r->canvasFillColor(), platform::Color::deviceRGB(0, 0, 0, 0));
    EXPECT_EQ(r->fillColor(), t->fillColor());
    // Whatever change was in effect, a read template is unchanged, fitting.
    EXPECT_EQ(r->changeCanvasSize(), (Size{1200, 900}));
    EXPECT_EQ(r->canvasChangeOpt(), 3);

    ASSERT_EQ(r->borderCount(), 3);
    const auto rs = std::dynamic_pointer_cast<TSYBorderLayout>(r->getBorderLayoutAtIndex(0));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->borderID(), "clipArt_star");
    EXPECT_EQ(rs->borderWidth(), 5);
    EXPECT_EQ(rs->resourcePos(), (platform::Rect{10, 20, 300, 200}));
    const auto rt = std::dynamic_pointer_cast<QKText>(r->getBorderLayoutAtIndex(1));
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->textStr(), "hello");
    EXPECT_TRUE(r->isCalendarClass(2));
    EXPECT_EQ(r->getBorderLayoutAtIndex(2)->resourcePos(), (platform::Rect{400, 100, 300, 300}));
    ASSERT_EQ(r->textList().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<QKText>(r->textList()[0]));
}

TEST_F(TemplateTest, ArchiveWithoutFillColourReadsNone)
{
    // Without a fill colour the optional stays empty, which differs from a stored transparent
    // colour.
    const auto r = roundTrip(makeTemplate());
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->fillColor().has_value());
    EXPECT_EQ(r->borderCount(), 0);
    EXPECT_TRUE(r->backgroundID().isNull());
}

TEST_F(TemplateTest, MissingKeysReadAsZeroNotAsDefaults)
{
    auto bare = std::make_shared<BareTemplate>();
    bare->setResourceIdentify(QStringLiteral("bare"));
    const auto r = roundTrip(bare);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->resourceIdentify(), "bare");
    // A template newly made by the catalogue has an 800 x 600 canvas; a missing key must not fall
    // back to that.
    EXPECT_EQ(r->canvasSize(), (Size{0, 0}));
    EXPECT_EQ(r->expandType(), 0);
    // The change option is reset on reading rather than taken from the archive, so it is 3 even
    // here, where missing numbers read as 0.
    EXPECT_EQ(r->canvasChangeOpt(), 3);
    EXPECT_EQ(r->canvasFillColor().a, 0);
    EXPECT_TRUE(r->templateCategory().isNull());
    EXPECT_EQ(r->borderCount(), 0);
    // A canvas without area renders nothing rather than failing.
    EXPECT_TRUE(r->templateImage().isNull());
}

TEST_F(TemplateTest, ShippedTextStyleIsReadAsAText)
{
    auto t = makeTemplate();
    auto shipped = std::make_shared<QKSystemText>();
    shipped->setResourcePos({5, 6, 70, 80});
    t->addTextToTemplateLickBorder(shipped);
    const auto r = roundTrip(t);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->borderCount(), 1);
    // The concrete class must survive, and isTextClass must accept it as well as a QKText.
    EXPECT_TRUE(std::dynamic_pointer_cast<QKSystemText>(r->getBorderLayoutAtIndex(0)));
    EXPECT_TRUE(r->isTextClass(0));
}

TEST_F(TemplateTest, ElementOfAClassNoListAllowsFailsTheWholeTemplate)
{
    auto t = makeTemplate();
    // Adding does not check the class, and archiving still yields data; the refusal comes on
    // reading, where one bad element costs the whole template instead of being dropped.
    t->addTextToTemplateLickBorder(std::make_shared<ForeignElement>());
    QString error;
    EXPECT_FALSE(roundTrip(t, &error));
    EXPECT_FALSE(error.isEmpty());
}
