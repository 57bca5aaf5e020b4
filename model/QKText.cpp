/*
 * Holds one text element of a collage, lets it be edited in place, draws it with its shadow and
 * moves it in and out of archives. While an editing view is open it owns the current text, so
 * readers go through textStorage(), and stopEditing() brings the text back into _textStorage.
 * Drawing scales the fonts with conveterFontSize(), breaks the text into lines in layoutText(),
 * paints them into a device-space layer, adds the shadow and lays the layer on the canvas. Nothing
 * is painted while _bEditingText is set. Text space is y down and rectangles are y up, so the
 * drawing methods pass a flipping transform.
 */
#include "model/QKText.h"

#include "model/FontStandIns.h"

#include <QColor>
#include <QPainter>
#include <QSysInfo>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "model/QKTextDelegate.h"
#include "model/TextParagraphStyle.h"
#include "platform/image/YUpCanvas.h"

using platform::ArchiveDictionary;
using platform::ArchiveValue;
using platform::AttributedString;

// These are AppKit's own attribute names. Runs read from an archive carry their fonts, colours and
// paragraph styles under them, so another spelling would leave every lookup on its default.
const QString QKText::kFontAttribute = QStringLiteral("NSFont");
const QString QKText::kColorAttribute = QStringLiteral("NSColor");
const QString QKText::kParagraphStyleAttribute = QStringLiteral("NSParagraphStyle");

namespace {

// decodeTextFields() and encodeWithCoder() share these keys. Changing one makes the matching field
// of documents already written unreadable, because the reader would look for it under the new
// name.
const QString kTextStrKey = QStringLiteral("textStr");
const QString kTextFontKey = QStringLiteral("textFont");
const QString kTextColorKey = QStringLiteral("textColor");
const QString kTextRcKey = QStringLiteral("textRc");
const QString kTextAngleKey = QStringLiteral("textAngle");
const QString kTextStorageKey = QStringLiteral("textStorage");
const QString kNewTextKey = QStringLiteral("QKTextNewText");
const QString kShadowRadiusKey = QStringLiteral("QKTextShadowRadius");
const QString kShadowColorKey = QStringLiteral("QKTextShadowColor");
const QString kShadowOffsetKey = QStringLiteral("QKTextShadowOffset");
const QString kScalingKey = QStringLiteral("scaling");

// The height of a container that does not limit the text.
constexpr double kUnlimitedHeight = 10000000.0;
// Pictures larger than this are refused rather than allocated.
constexpr double kMaxPixels = 400.0 * 1000 * 1000;

// One factory serves every text element. Until setEditingViewFactory() fills it, it is empty, and
// newTextViewWithRect_scale() then falls back to the plain EditingView.
QKText::EditingViewFactory& editingViewFactory()
{
    // Being local to the function, it is built at the first call, so it can be used from other
    // static initialisers whatever their order.
    static QKText::EditingViewFactory factory;
    return factory;
}

// Text is measured and drawn at 72 dpi, so that a point is one template unit.
// 2835 dots per metre reads back as 72 dpi.
constexpr int kDotsPerMeter72 = 2835;

QPaintDevice* metricsDevice()
{
    // The one-pixel image is only there to carry a resolution: 2835 dots per metre times 0.0254 is
    // 72.009, which reads back as 72 dpi. It is built once and shared by all layouts.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(kDotsPerMeter72);
        image.setDotsPerMeterY(kDotsPerMeter72);
        return image;
    }();
    return &device;
}

// --- attributed text -------------------------------------------------------

struct RunSpan {
    // Counted from the start of the text. The runs themselves store only a length, so a start
    // exists only as the sum of the lengths before it.
    qsizetype start = 0;
    qsizetype length = 0;
    ArchiveDictionary attributes;
};

// The run holding `index`; a text without runs answers one attribute-less
// run over the whole string.
RunSpan runAt(const AttributedString& text, qsizetype index)
{
    // Walks the runs adding up lengths. With runs of 3 and 4 characters, index 5 skips the first
    // (5 is not below 3), moves start to 3 and lands in the second, giving start 3 and length 4.
    qsizetype start = 0;
    for (const auto& run : text.runs) {
        if (run.length > 0 && index < start + run.length && index >= start)
            return {start, run.length, run.attributes};
        // A negative length counts as nothing, so a damaged run cannot move the later ones
        // backwards.
        start += std::max<qsizetype>(run.length, 0);
    }
    if (text.runs.empty())
        return {0, text.string.size(), {}};
    // An index that the runs do not cover answers a bare run of one character. Its length is not
    // zero, so a caller stepping from run to run still moves forward.
    return {index, 1, {}};
}

ArchiveDictionary attributesAt(const AttributedString& text, qsizetype index)
{
    return runAt(text, index).attributes;
}

platform::Font fontIn(const ArchiveDictionary& attributes)
{
    // A missing font and a value of another type both give the default font, so callers have a
    // font for any set of attributes.
    const ArchiveValue v = attributes.value(QKText::kFontAttribute);
    return v.type() == ArchiveValue::Type::Font ? v.toFont() : QKText::defaultFont();
}

// Gives every character a run, so that run-by-run changes reach all of it.
void materialiseRuns(AttributedString& text)
{
    if (text.runs.empty() && !text.string.isEmpty())
        text.runs.push_back({text.string.size(), {}});
}

void setAttributeEverywhere(AttributedString& text, const QString& key, const ArchiveValue& value)
{
    // Without this step a text that has no runs would have nothing to loop over, and the attribute
    // would be lost. An empty string stays without runs.
    materialiseRuns(text);
    for (auto& run : text.runs)
        run.attributes.insert(key, value);
}

// Splits runs so that `position` starts one.
void splitRunsAt(AttributedString& text, qsizetype position)
{
    // A run of 8 characters split at 3 becomes runs of 3 and 5 with the same attributes. A
    // position already on a boundary, at 0 or at the end of the text matches no run's inside and
    // changes nothing.
    qsizetype start = 0;
    for (size_t i = 0; i < text.runs.size(); ++i) {
        const qsizetype length = text.runs[i].length;
        if (position > start && position < start + length) {
            AttributedString::Run tail{start + length - position, text.runs[i].attributes};
            text.runs[i].length = position - start;
            text.runs.insert(text.runs.begin() + qsizetype(i) + 1, tail);
            // The insertion may have moved the vector's storage, and at most one run can contain
            // the position, so the walk ends here.
            return;
        }
        start += length;
    }
}

void setAttributeInRange(AttributedString& text, qsizetype location, qsizetype length, const QString& key,
                         const ArchiveValue& value)
{
    // The range is cut to the text: location first, then the end, which cannot fall before it. For
    // a text of 5, location 3 with length 10 covers characters 3 and 4. An empty range returns
    // before any run is touched.
    location = std::clamp<qsizetype>(location, 0, text.string.size());
    const qsizetype end = std::clamp<qsizetype>(location + std::max<qsizetype>(length, 0), location,
                                                text.string.size());
    if (end == location)
        return;
    materialiseRuns(text);
    // Both ends are made run boundaries first, so the loop below can take whole runs. One run of 8
    // with location 2 and length 3 becomes 2, 3 and 3, and only the middle one gets the attribute.
    // Unsplit, the run would reach past the range and be passed over.
    splitRunsAt(text, location);
    splitRunsAt(text, end);
    qsizetype start = 0;
    for (auto& run : text.runs) {
        if (start >= location && start + run.length <= end)
            run.attributes.insert(key, value);
        start += run.length;
    }
}

// --- fonts -----------------------------------------------------------------

// "TimesNewRoman" -> "Times New Roman".
QString spacedFamily(const QString& compact)
{
    // A space goes in only where a capital follows a small letter, so a group of capitals stays
    // together: "PTSans" is returned as it is.
    QString out;
    for (qsizetype i = 0; i < compact.size(); ++i) {
        const QChar c = compact[i];
        if (i > 0 && c.isUpper() && compact[i - 1].isLower())
            out += QLatin1Char(' ');
        out += c;
    }
    return out;
}

// --- layout ----------------------------------------------------------------

struct LaidOutLine {
    // An index into TextLayout::paragraphs, with the line's number inside that paragraph. Drawing
    // asks the paragraph for the line again through this pair.
    size_t paragraph = 0;
    int line = 0;
};

// The shared layout engine's work for one drawing: the text broken into
// paragraphs and lines inside a container, the lines that fit kept in order.
struct TextLayout {
    // The lines belong to these layouts, so they have to live until the drawing is done.
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    std::vector<LaidOutLine> lines;
    // Sum of the heights of the lines that were kept. usedWidth is the widest of them with the
    // padding of both sides, and largestFontSize is what drawTextToImage() takes its ink margin
    // from.
    double usedHeight = 0;
    double usedWidth = 0;
    double largestFontSize = 0;
};

Qt::Alignment alignmentIn(const ArchiveDictionary& attributes)
{
    // No paragraph style, or an object of another class, counts as Natural, which ends in the
    // default branch and aligns left.
    const auto style = attributes.value(QKText::kParagraphStyleAttribute).objectAs<TextParagraphStyle>();
    switch (style ? style->alignment() : TextParagraphStyle::Natural) {
    case TextParagraphStyle::Right:
        return Qt::AlignRight;
    case TextParagraphStyle::Center:
        return Qt::AlignHCenter;
    case TextParagraphStyle::Justified:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}

QColor drawingColor(const platform::Color& c)
{
    // Components are forced into 0 to 1, since QColor refuses values outside it: 1.2 becomes 1,
    // and a NaN or infinite component becomes 0.
    auto unit = [](double v) { return std::isfinite(v) ? float(std::clamp(v, 0.0, 1.0)) : 0.f; };
    QColor color;
    color.setRgbF(unit(c.r), unit(c.g), unit(c.b), unit(c.a));
    return color;
}

// Lays `text` out in a container `width` x `height` (text space: y down from
// the container's top). A line that does not fit below the previous ones ends
// the layout: it and everything after it are left out.
TextLayout layoutText(const AttributedString& text, double width, double height)
{
    TextLayout result;
    // The padding is taken from both sides. Written as a negated comparison, the test below also
    // catches NaN; a container without room gives a result with no lines, which drawTextToImage()
    // takes as nothing to draw.
    const double lineWidth = width - 2 * QKText::kLineFragmentPadding;
    if (!(lineWidth > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return result;

    const QString& s = text.string;
    double y = 0;
    qsizetype start = 0;
    bool full = false;
    while (!full) {
        qsizetype end = start;
        while (end < s.size() && s[end] != QLatin1Char('\n') && s[end] != QLatin1Char('\r')
               && s[end] != QChar::ParagraphSeparator)
            ++end;
        // An empty paragraph takes the attributes of the character before it.
        const qsizetype attributeIndex = end > start ? start : std::max<qsizetype>(start - 1, 0);
        // The character that starts a paragraph decides its alignment and its base font; later
        // runs can change only font and colour. For an empty first paragraph the index stays at 0
        // instead of going to -1.
        const ArchiveDictionary paragraphAttributes = attributesAt(text, attributeIndex);
        // A base font without a usable size ends the layout here. Paragraphs already laid out stay
        // in the result.
        const std::optional<QFont> baseFont = QKText::fontForDrawing(fontIn(paragraphAttributes));
        if (!baseFont)
            break;

        // The layout gets its own copy of the paragraph, so positions inside it start at 0, and
        // run positions have to be reduced by start before they are used as formats.
        auto layout = std::make_unique<QTextLayout>(s.mid(start, end - start), *baseFont, metricsDevice());
        QTextOption option(alignmentIn(paragraphAttributes));
        // Lines break between words where they can and inside a word that is wider than the line,
        // so a long word does not run out of the container.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        layout->setTextOption(option);

        QList<QTextLayout::FormatRange> formats;
        for (qsizetype i = start; i < end;) {
            const RunSpan run = runAt(text, i);
            // A run may go on past the separator into the next paragraph, so it is cut at this
            // paragraph's end. A run of 10 from position 0 with a break at 6 gives a format of 6
            // here and is met again in the next paragraph.
            const qsizetype runEnd = std::min(end, run.start + run.length);
            QTextLayout::FormatRange range;
            range.start = int(i - start);
            range.length = int(runEnd - i);
            const platform::Font runFont = fontIn(run.attributes);
            // A run whose font has no usable size keeps the paragraph's base font, and its size
            // does not count towards the largest.
            if (const std::optional<QFont> f = QKText::fontForDrawing(runFont)) {
                range.format.setFont(*f);
                result.largestFontSize = std::max(result.largestFontSize, runFont.size);
            }
            const ArchiveValue color = run.attributes.value(QKText::kColorAttribute);
            range.format.setForeground(color.type() == ArchiveValue::Type::Color ? drawingColor(color.toColor())
                                                                                  : QColor(Qt::black));
            formats.append(range);
            // At least one character is consumed each time, so the loop ends even if a run reports
            // no length.
            i = std::max(runEnd, i + 1);
        }
        layout->setFormats(formats);
        // The base font counts too, so a paragraph without characters, which has no formats, still
        // has a share in the ink margin.
        result.largestFontSize = std::max(result.largestFontSize, baseFont->pointSizeF());

        layout->beginLayout();
        int lineIndex = 0;
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
            // The height is known only once the line has its width, so the check comes after
            // setLineWidth(). In a container 50 high with lines of 20, two are kept (40), and the
            // third would reach 60 and ends the layout.
            if (y + line.height() > height) {
                full = true;
                break;
            }
            line.setPosition(QPointF(QKText::kLineFragmentPadding, y));
            y += line.height();
            result.usedWidth = std::max(result.usedWidth, line.naturalTextWidth() + 2 * QKText::kLineFragmentPadding);
            // The current paragraph is not in the list yet, so the list's size is the index it
            // will get below. It has to be appended even when the container is full, or its kept
            // lines would point past the end.
            result.lines.push_back({result.paragraphs.size(), lineIndex++});
        }
        layout->endLayout();
        result.paragraphs.push_back(std::move(layout));

        if (end >= s.size())
            break;
        // A carriage return followed by a line feed is one break and is stepped over as two
        // characters; otherwise the second would open an extra empty paragraph.
        start = end + ((s[end] == QLatin1Char('\r') && end + 1 < s.size() && s[end + 1] == QLatin1Char('\n')) ? 2 : 1);
        // A separator at the very end opens one more, empty line.
    }
    result.usedHeight = y;
    return result;
}

// True when a shadow of `inkArea` device pixels is blurred so widely that no
// pixel of it reaches half a step of 8-bit alpha: it would draw nothing, yet
// blurring costs time in proportion to the radius for every pixel of the
// layer, and the radius comes from documents. The Gaussian's largest weight is
// 1 / (2 pi sigma^2); the bound keeps a factor of two clear of rounding.
bool shadowLeavesNoMark(const platform::ShadowStyle& style, double inkArea)
{
    // The blur's sigma is half its radius. For an ink area of 100 x 100 pixels the test turns true
    // at a sigma of about 1274, a radius near 2550; below that the shadow is made. A sigma of 1 or
    // less is not skipped, which also keeps zero out of the division.
    const double sigma = style.blurRadius / 2;
    return sigma > 1 && 255 * inkArea / (2 * std::numbers::pi * sigma * sigma) < 0.25;
}

// Degrees toward zero, kept within a turn so that a large angle cannot
// overflow an integer.
int wholeDegrees(double angle)
{
    // 725.9 becomes 725 and then 5, and -370.5 becomes -370 and then -10: the sign stays. NaN or
    // infinity has no integer to become, so drawText() turns such angles away before calling this.
    return int(std::fmod(std::trunc(angle), 360.0));
}

} // namespace

// --- editing view ----------------------------------------------------------

QKText::EditingView::EditingView(const EditingViewSetup& setup) : m_frame(setup.frame), m_text(setup.text) {}

QKText::EditingView::~EditingView() = default;

void QKText::EditingView::setFrame(const platform::Rect& frame)
{
    // The frame is stored before the observer is told, because the element's observer reads it
    // back through frame().
    m_frame = frame;
    frameChanged();
}

void QKText::EditingView::frameChanged()
{
    if (m_frameObserver)
        m_frameObserver();
}

void QKText::EditingView::addToParentView(QObject* parentView)
{
    m_parentView = parentView;
}

void QKText::EditingView::removeFromParentView()
{
    m_parentView = nullptr;
}

AttributedString QKText::EditingView::attributedText() const
{
    return m_text;
}

void QKText::EditingView::setAttributedText(const AttributedString& text)
{
    m_text = text;
    // The selection is pulled inside the new text, location first, since the room left for the
    // length depends on it. Selection 5 with length 4 on a new text of 7 becomes 5 with length 2.
    m_selectionLocation = std::min(m_selectionLocation, text.string.size());
    m_selectionLength = std::min(m_selectionLength, text.string.size() - m_selectionLocation);
}

std::pair<qsizetype, qsizetype> QKText::EditingView::selectedRange() const
{
    return {m_selectionLocation, m_selectionLength};
}

void QKText::EditingView::setSelectedRange(qsizetype location, qsizetype length)
{
    const qsizetype size = attributedText().string.size();
    // A location past the end becomes an empty selection at the end, and a length that is too long
    // is cut there. For a text of 10, location 8 with length 5 selects the last 2 characters.
    m_selectionLocation = std::clamp<qsizetype>(location, 0, size);
    m_selectionLength = std::clamp<qsizetype>(length, 0, size - m_selectionLocation);
}

void QKText::EditingView::setFontOfSelectedRange(const platform::Font& font)
{
    // The selection as the view has it now: a real editor's changes with
    // every click and key, never through setSelectedRange.
    const auto [location, length] = selectedRange();
    AttributedString text = attributedText();
    setAttributeInRange(text, location, length, kFontAttribute, ArchiveValue::font(font));
    // Setting the text may cut or move the selection, depending on the view, so the range read at
    // the start is put back afterwards. With nothing selected the text goes back as it was.
    setAttributedText(text);
    setSelectedRange(location, length);
}

void QKText::setEditingViewFactory(EditingViewFactory factory)
{
    editingViewFactory() = std::move(factory);
}

// --- fonts -----------------------------------------------------------------

platform::Font QKText::defaultFont()
{
    return platform::Font{QStringLiteral("Helvetica"), 12.0, 0};
}

std::optional<QFont> QKText::fontForDrawing(const platform::Font& font)
{
    // Zero, negative, NaN and infinite sizes give no font. layoutText() then ends the text at a
    // paragraph that starts with one, or keeps the base font for a run.
    if (!std::isfinite(font.size) || !(font.size > 0))
        return std::nullopt;
    QString name = font.name.trimmed();
    if (name.isEmpty())
        name = defaultFont().name;

    QStringList families;
    QString style;
    if (name.contains(QLatin1Char(' '))) {
        // A name with a space is already a family name and is used whole; no style is looked for
        // in it.
        families << name;
    } else {
        // Archived names are PostScript names: family, then "-" and the style.
        const qsizetype dash = name.indexOf(QLatin1Char('-'));
        // A dash in first place does not separate anything, so the family cannot become empty.
        // "TimesNewRomanPS-BoldMT" gives the base "TimesNewRomanPS" and the style "boldmt", and
        // the suffix step then leaves "TimesNewRoman".
        QString base = dash > 0 ? name.left(dash) : name;
        style = dash > 0 ? name.mid(dash + 1).toLower() : QString();
        // "PSMT" has to be tried before "MT": otherwise "TimesNewRomanPSMT" would lose only "MT"
        // and keep "PS". A name that is nothing but a suffix is left whole.
        for (const char* suffix : {"PSMT", "PS", "MT"}) {
            const QString sfx = QLatin1String(suffix);
            if (base.size() > sfx.size() && base.endsWith(sfx)) {
                base.chop(sfx.size());
                break;
            }
        }
        // The spaced spelling is preferred and the compact one follows as a second choice, for
        // fonts installed under that name.
        families << spacedFamily(base);
        if (families.first() != base)
            families << base;
    }

    QStringList withStandIns;
    for (const QString& family : families)
        for (const QString& f : FontStandIns::familiesFor(family))
            if (!withStandIns.contains(f))
                withStandIns << f;

    QFont qfont;
    qfont.setFamilies(withStandIns);
    qfont.setPointSizeF(font.size);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    // Styles are compared in small letters by what they contain. "semibold" contains "bold" as
    // well, so it enters this branch and is told apart inside it.
    if (style.contains(QLatin1String("bold")) || style.contains(QLatin1String("black"))
        || style.contains(QLatin1String("heavy")))
        qfont.setWeight(style.contains(QLatin1String("semibold")) || style.contains(QLatin1String("demi"))
                            ? QFont::DemiBold
                            : QFont::Bold);
    else if (style.contains(QLatin1String("light")))
        qfont.setWeight(QFont::Light);
    if (style.contains(QLatin1String("italic")) || style.contains(QLatin1String("oblique")))
        qfont.setItalic(true);
    return qfont;
}

// --- life ------------------------------------------------------------------

QKText::QKText() = default;

QKText::~QKText()
{
    // The observer holds a bare pointer to this element, so it is removed before the view is
    // detached; a frame change during that would otherwise call into an object being destroyed.
    if (_textView) {
        _textView->setFrameObserver({});
        _textView->removeFromParentView();
    }
}

std::shared_ptr<QKText> QKText::initTextMgr(const platform::Rect& rect)
{
    auto text = std::make_shared<QKText>();
    text->_textRc = rect;
    text->_textStr = QStringLiteral("");
    text->_textColor = platform::Color::deviceRGB(0, 0, 0, 1);
    text->_iamgeScaling = 1;
    // A fresh element counts as being edited, so drawText() paints nothing until editing has
    // ended. With _bNewText false, setTextViewFrame_scale() only records the scale and opens no
    // editor. The scale of 1 leaves font sizes as they are.
    text->_bEditingText = true;
    text->_bNewText = false;
    text->_textShadowColor = platform::Color::deviceRGB(0, 0, 0, 1);
    text->_textShadowBlurRadius = 0;
    text->_textShadowOffset = {0, 0};
    return text;
}

std::shared_ptr<QKText> QKText::initWithFilename_resourceType(const QString& path, std::int32_t type)
{
    return makeWithFilename<QKText>(path, type);
}

std::shared_ptr<QKText> QKText::makeEmptyOfSameClass() const
{
    // clone() fills the object returned here, so this decides the class of the copy.
    return std::make_shared<QKText>();
}

// --- editing in place ------------------------------------------------------

void QKText::setFatherView(QObject* view)
{
    if (_textView)
        _textView->addToParentView(view);
}

void QKText::setTextViewFrame_scale(const platform::Rect& rect, double scale)
{
    // The scale is recorded even when no editor is opened, since drawing and measuring divide the
    // font sizes by it.
    _iamgeScaling = scale;
    if (_bNewText)
        newTextViewWithRect_scale(rect, scale);
}

QString QKText::getCurrOSVersion()
{
    return QSysInfo::productVersion();
}

bool QKText::is10_9()
{
    return isVersion10_9(getCurrOSVersion());
}

bool QKText::isVersion10_9(const QString& version)
{
    // Only what follows the first dot is looked at: "10.9.5" gives 9 and answers true, "10.8"
    // gives 8 and answers false. A version without a dot, or one that ends in it, answers false.
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    if (dot < 0 || dot + 1 >= version.size())
        return false;
    // One character read as an integer: anything but a digit reads as 0.
    return version.mid(dot + 1, 1).toInt() > 8;
}

void QKText::newTextViewWithRect_scale(const platform::Rect& rect, double scale)
{
    // An open editor is kept as it is, text and selection included. A second one would replace it
    // and drop what was typed.
    if (_textView)
        return;
    _iamgeScaling = scale;
    _bEditingText = true;

    if (!_textStorage)
        _textStorage = AttributedString{};

    EditingViewSetup setup;
    setup.frame = rect;
    // The system version decides whether the container is as tall as the frame or practically
    // endless, in which case the text can grow below it.
    setup.containerSize = {rect.size.width * 0.9999, is10_9() ? rect.size.height : kUnlimitedHeight};
    if (!_textStorage->string.isEmpty()) {
        // Typing goes on in the font of the first character. An empty text has none, so it starts
        // with the default family at 24 points instead of 12.
        setup.typingFont = fontIn(attributesAt(*_textStorage, 0));
    } else {
        setup.typingFont = defaultFont();
        setup.typingFont.size = 24;
    }
    // The limits are in unscaled units: a frame 300 wide at scale 0.5 gives a width of 600. Both
    // limits have the same width, so only the height is free to change.
    setup.minSize = {rect.size.width / scale, 0};
    setup.maxSize = {rect.size.width / scale, kUnlimitedHeight};
    setup.text = *_textStorage;

    const EditingViewFactory& factory = editingViewFactory();
    // The factory may also answer null; the plain view below then takes its place, so the code
    // after it has a view to work with.
    _textView = factory ? factory(setup) : nullptr;
    if (!_textView)
        _textView = std::make_unique<EditingView>(setup);
    // The observer captures this element. stopEditing() and the destructor both remove it before
    // they let go of the view, and any new way of dropping the view has to do the same.
    _textView->setFrameObserver([this] { textViewFrameChangeNotification(); });
    _textView->setSelectedRange(0, _textView->attributedText().string.size());
}

void QKText::stopEditing()
{
    if (!_textView)
        return;
    // The view is taken out of the member first. From here on the element counts as having no
    // editor, so a late frame notification returns at once and textStorage() no longer asks the
    // view.
    std::unique_ptr<EditingView> view = std::move(_textView);
    view->setFrameObserver({});
    view->removeFromParentView();
    // The view edited the element's own text: what it holds now is the text.
    _textStorage = view->attributedText();
    // The view goes only after its text has been fetched; clearing _bEditingText then lets the
    // element be drawn again.
    view.reset();
    _bEditingText = false;
}

void QKText::textViewFrameChangeNotification()
{
    if (!_textView)
        return;
    // A copy, taken before the delegate runs: whatever the delegate does to the view, the size
    // stored afterwards is the one it was told about. During the call _textContainerSize still has
    // the previous size.
    const platform::Rect frame = _textView->frame();
    if (_delegate)
        _delegate->textViewFrameChange_rectInView(this, frame);
    _textContainerSize = frame.size;
}

std::optional<AttributedString> QKText::textStorage() const
{
    // While an editor is open _textStorage may be behind what was typed, so the view's text wins.
    // Code that has to see the current text goes through here and not to the member.
    if (_textView)
        return _textView->attributedText();
    return _textStorage;
}

void QKText::setTextStorage(const std::optional<AttributedString>& text)
{
    _textStorage = text;
    // The view cannot hold "no text", so an absent value empties it, and textStorage() then
    // answers an empty text until editing ends.
    if (_textView)
        _textView->setAttributedText(text.value_or(AttributedString{}));
}

// --- text changes ----------------------------------------------------------

void QKText::changeTextColor(const platform::Color& color)
{
    // The colour goes to the whole text, also when only a part is selected in an open editor.
    // Reading and writing through the accessors reaches the editor's text as well as the stored
    // one.
    std::optional<AttributedString> text = textStorage();
    if (!text)
        return;
    setAttributeEverywhere(*text, kColorAttribute, ArchiveValue::color(color));
    setTextStorage(text);
}

void QKText::changeTextFont(const FontManager& manager)
{
    if (_textView) {
        // With an editor open only the selection changes, and the rectangle is left alone; the
        // remeasuring below is for a text that is not being edited.
        _textView->setFontOfSelectedRange(manager.convertFont(manager.selectedFont()));
        return;
    }
    if (!_textStorage)
        return;

    // Which attribute did the user change? Convert a font nobody picks, at a
    // size nobody uses, and see what differs.
    const QString probeName = QStringLiteral("GujaratiMT-Bold");
    // The size is the float 0.1 widened to double, about 0.10000000149, so a manager that keeps
    // sizes as floats hands it back unchanged and the small tolerance below is enough.
    const double probeSize = double(0.1f);
    const platform::Font converted = manager.convertFont(platform::Font{probeName, probeSize, 0});
    const bool familyChanged = converted.name != probeName;
    const bool sizeChanged = std::fabs(converted.size - probeSize) > double(0.000001f);
    if (!familyChanged && !sizeChanged)
        return;

    AttributedString& text = *_textStorage;
    // If both differ, the converted font is complete and replaces every run's font. If only one
    // differs, the other half still belongs to the probe and must not reach the text: with only
    // the size changed to 24, Helvetica 12 and Arial 18 become Helvetica 24 and Arial 24.
    if (familyChanged && sizeChanged) {
        setAttributeEverywhere(text, kFontAttribute, ArchiveValue::font(converted));
    } else {
        materialiseRuns(text);
        for (auto& run : text.runs) {
            platform::Font f = fontIn(run.attributes);
            if (sizeChanged)
                f.size = converted.size;
            else
                f.name = converted.name;
            run.attributes.insert(kFontAttribute, ArchiveValue::font(f));
        }
    }

    // A text with nothing to lay out keeps its rectangle rather than
    // collapsing to no height.
    if (text.string.isEmpty())
        return;
    // Measured with the same scaled fonts that drawing uses, and without a height limit, so that
    // all lines count.
    const TextLayout layout = layoutText(conveterFontSize(_iamgeScaling), _textRc.size.width, kUnlimitedHeight);
    const double used = layout.usedHeight;
    // Rectangles are y up, so the origin moves to keep the top edge in place. With y 100, height
    // 50 and a used height of 80, y becomes 100 + 50 - 80 = 70 and the top stays at 150.
    _textRc = platform::Rect(_textRc.origin.x, _textRc.origin.y + _textRc.size.height - used, _textRc.size.width,
                             used);
}

void QKText::changeAttributes(const FontManager& manager)
{
    if (_textView) {
        AttributedString text = _textView->attributedText();
        const auto [location, length] = _textView->selectedRange();
        // The view reports its own selection, so the end is cut to the text. An empty selection
        // changes nothing.
        const qsizetype end = std::min(location + length, text.string.size());
        if (length <= 0 || location >= end)
            return;
        materialiseRuns(text);
        qsizetype start = 0;
        for (auto& run : text.runs) {
            if (start + run.length > location && start < end)
                run.attributes = manager.convertAttributes(run.attributes);
            start += run.length;
        }
        _textView->setAttributedText(text);
        // Put back because replacing the text may have moved the selection, and the next change
        // from the panel should meet the same characters.
        _textView->setSelectedRange(location, length);
        return;
    }
    if (!_textStorage)
        return;
    materialiseRuns(*_textStorage);
    for (auto& run : _textStorage->runs)
        run.attributes = manager.convertAttributes(run.attributes);
}

AttributedString QKText::conveterFontSize(double scaling) const
{
    // Works on a copy, so neither the stored text nor the editor sees the scaled sizes.
    AttributedString copy = textStorage().value_or(AttributedString{});
    if (copy.string.isEmpty())
        return copy;
    // The first character's font is given to the whole text, divided by the scale: 24 points at a
    // scale of 2 become 12 in every run. Colours and paragraph styles stay with their runs.
    platform::Font font = fontIn(attributesAt(copy, 0));
    font.size = font.size / scaling;
    setAttributeEverywhere(copy, kFontAttribute, ArchiveValue::font(font));
    return copy;
}

std::optional<platform::ShadowStyle> QKText::addShadowToBorder() const
{
    // The colour is what switches the shadow on. With a colour, a radius of 0 still gives a sharp
    // shadow at the offset.
    if (!_textShadowColor)
        return std::nullopt;
    const QColor c = drawingColor(*_textShadowColor);
    platform::ShadowStyle style;
    style.offset = QPointF(_textShadowOffset.width, _textShadowOffset.height);
    style.blurRadius = double(_textShadowBlurRadius);
    style.red = c.redF();
    style.green = c.greenF();
    style.blue = c.blueF();
    style.alpha = c.alphaF();
    return style;
}

// --- drawing ---------------------------------------------------------------

void QKText::drawText(platform::YUpCanvas& canvas)
{
    if (_bEditingText)
        return;
    // This has to come before wholeDegrees(), whose conversion to an integer is undefined for NaN.
    if (!std::isfinite(_textAngle))
        return;
    const platform::Rect& r = _textRc;
    // Text lines run downward from the rectangle's top-left corner, then the
    // whole turns about the rectangle's centre.
    const platform::AffineTransform textToUser = platform::AffineTransform::scaling(1, -1)
                                                     .concat(platform::AffineTransform::translation(
                                                         r.origin.x, r.origin.y + r.size.height))
                                                     .concat(rotateTranform_withDegree(r, wholeDegrees(_textAngle)));
    // For a rectangle at (10, 20) of 200 x 50, the flip and shift take text point (0, 0) to (10,
    // 70), the top-left corner, and (0, 50) to (10, 20), the bottom one. The turn has to come
    // last, as its centre is given in canvas units.
    drawTextToImage(canvas, textToUser);
}

QImage QKText::borderImage()
{
    const double w = std::floor(_textRc.size.width);
    const double h = std::floor(_textRc.size.height);
    // The negated tests also refuse NaN. A rectangle narrower or lower than one whole pixel gives
    // a null image.
    if (!(w >= 1) || !(h >= 1) || !(w * h <= kMaxPixels))
        return {};
    QImage picture(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    picture.fill(Qt::transparent);
    // During editing the caller gets a fully transparent picture of the right size, which is
    // different from the null image of a failure.
    if (_bEditingText)
        return picture;
    platform::YUpCanvas canvas(picture);
    // The element's position and angle are left out: the text is only flipped and moved so that
    // its top meets the picture's top.
    drawTextToImage(canvas, platform::AffineTransform::scaling(1, -1).concat(
                                platform::AffineTransform::translation(0, h)));
    return picture;
}

void QKText::drawTextToImage(platform::YUpCanvas& canvas, const platform::AffineTransform& textToUser)
{
    if (_bEditingText)
        return;
    QPainter& painter = canvas.painter();
    if (!painter.isActive())
        return;
    const AttributedString text = conveterFontSize(_iamgeScaling);
    if (text.string.isEmpty())
        return;
    // A rectangle of 200 x 50 gives a container of 198 x 55. The extra tenth of height lets a last
    // line that is slightly too tall still be drawn instead of being dropped by layoutText().
    const double containerWidth = _textRc.size.width * 0.99;
    const double containerHeight = _textRc.size.height * 1.1;
    const TextLayout layout = layoutText(text, containerWidth, containerHeight);
    if (layout.lines.empty())
        return;

    // The glyphs are drawn into a layer in device space, where the shadow is
    // made: a drawing shadow keeps its offset in device space however the
    // text is turned.
    const QTransform textToDevice = platform::toQTransform(textToUser) * painter.transform();
    // Glyphs may reach outside their line boxes, as slanted or accented ones do. At 24 points the
    // margin is 14 on each side; a smaller one could cut them at the layer's edge.
    const double inkMargin = layout.largestFontSize * 0.5 + 2;
    const QRectF inkInText(-inkMargin, -inkMargin, std::max(layout.usedWidth, containerWidth) + 2 * inkMargin,
                           layout.usedHeight + 2 * inkMargin);
    // The upright box around the turned text, in device pixels, so it can be larger than the text
    // itself.
    QRectF inkOnDevice = textToDevice.mapRect(inkInText);

    std::optional<platform::ShadowStyle> shadow = addShadowToBorder();
    if (shadow && shadowLeavesNoMark(*shadow, inkOnDevice.width() * inkOnDevice.height()))
        shadow.reset();
    const QSize deviceSize = painter.device() ? QSize(painter.device()->width(), painter.device()->height()) : QSize();
    double shadowReach = 0;
    if (shadow) {
        // Blur 10 with offset (3, -4) gives 15 + 3 + 4 + 2 = 24 pixels. The signs are dropped and
        // the sum is used on all four sides, which is more than needed but covers every direction.
        shadowReach = std::ceil(1.5 * std::max(0.0, shadow->blurRadius)) + std::ceil(std::fabs(shadow->offset.x()))
                      + std::ceil(std::fabs(shadow->offset.y())) + 2;
        // Beyond the target's own size a shadow's reach changes nothing visible.
        shadowReach = std::min(shadowReach, double(std::max(deviceSize.width(), deviceSize.height())));
    }
    // The target is widened by the same reach, because text lying just outside it can still throw
    // its shadow inside. What lies further out is cut away, so the layer's size is bounded by the
    // target and not by the text.
    const QRectF targetArea = QRectF(QPointF(0, 0), QSizeF(deviceSize)).adjusted(-shadowReach, -shadowReach,
                                                                                   shadowReach, shadowReach);
    const QRectF layerArea = inkOnDevice.adjusted(-shadowReach, -shadowReach, shadowReach, shadowReach)
                                 .intersected(targetArea);
    if (!layerArea.isValid() || layerArea.isEmpty())
        return;
    // Rounded outwards to whole pixels, so the finished layer can be laid down at an integer
    // position without being resampled.
    const QRect layerRect = layerArea.toAlignedRect();
    if (double(layerRect.width()) * double(layerRect.height()) > kMaxPixels)
        return;

    QImage layer(layerRect.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    // The same resolution as metricsDevice(), for which the lines were laid out.
    layer.setDotsPerMeterX(kDotsPerMeter72);
    layer.setDotsPerMeterY(kDotsPerMeter72);
    layer.fill(Qt::transparent);
    {
        // This painter has to be finished before the layer is read or replaced below, hence the
        // block around it.
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing, true);
        lp.setRenderHint(QPainter::TextAntialiasing, true);
        // The layer's corner is subtracted after the device transform, so a glyph at device x 130
        // lands at x 30 in a layer that starts at 100.
        lp.setTransform(textToDevice * QTransform::fromTranslate(-layerRect.x(), -layerRect.y()));
        lp.setPen(Qt::black);
        // The lines already have their places in text space, so they are drawn at offset zero, and
        // lines that did not fit are not in the list.
        for (const LaidOutLine& l : layout.lines)
            layout.paragraphs[l.paragraph]->lineAt(l.line).draw(&lp, QPointF(0, 0));
    }
    if (shadow)
        layer = platform::ImageShadow::withShadow(layer, *shadow);
    if (layer.isNull())
        return;

    painter.save();
    // The layer is already in device pixels. With the canvas transform left on, it would be
    // scaled, flipped and turned a second time.
    painter.resetTransform();
    painter.drawImage(layerRect.topLeft(), layer);
    painter.restore();
}

// --- copies and archives ---------------------------------------------------

std::shared_ptr<QKText> QKText::clone() const
{
    std::shared_ptr<QKText> copy = makeEmptyOfSameClass();
    copyTextFieldsTo(*copy);
    return copy;
}

void QKText::copyTextFieldsTo(QKText& copy) const
{
    // Taken through the accessor, so a copy made during editing gets what has been typed so far.
    // The editing view itself stays with the original.
    copy._textStorage = textStorage();
    copy._textStr = _textStr;
    copy._textColor = _textColor;
    copy._textRc = _textRc;
    copy._textAngle = _textAngle;
    copy._bNewText = _bNewText;
    copy._textShadowColor = _textShadowColor;
    copy._textShadowBlurRadius = _textShadowBlurRadius;
    copy._textShadowOffset = _textShadowOffset;
    copy._delegate = _delegate;
    copy._iamgeScaling = _iamgeScaling;
    copy._resourceIdentify = _resourceIdentify;
    copy._textAttribute = _textAttribute;
    copy._bEditingText = _bEditingText;
    copy._textContainerSize = _textContainerSize;
}

std::shared_ptr<QKTemplateElement> QKText::cloneElement() const
{
    return clone();
}

void QKText::registerArchiveClass()
{
    // The static makes the registration run once however often this is called. The base class and
    // the paragraph style are registered along with it, since an archived text contains fields or
    // objects of both.
    static const bool registered = [] {
        QKResource::registerArchiveClass();
        TextParagraphStyle::registerArchiveClass();
        platform::KeyedArchiveRegistry::registerClass(
            QStringLiteral("QKText"), {QStringLiteral("QKResource")},
            [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Codable> { return initWithCoder(coder); });
        QKResource::registerItemClass(QStringLiteral("QKText"), [](const QString& path, std::int32_t type) {
            return std::static_pointer_cast<QKResource>(initWithFilename_resourceType(path, type));
        });
        return true;
    }();
    Q_UNUSED(registered);
}

std::shared_ptr<QKText> QKText::initWithCoder(platform::KeyedUnarchiver& coder)
{
    auto text = std::make_shared<QKText>();
    if (!text->decodeTextFields(coder))
        return nullptr;
    return text;
}

bool QKText::decodeTextFields(platform::KeyedUnarchiver& coder)
{
    // The base fields come first, and if they fail nothing of the text is read.
    if (!decodeResourceFields(coder))
        return false;
    const ArchiveValue str = coder.decodeObjectOfClass_forKey(QStringLiteral("NSString"), kTextStrKey);
    const ArchiveValue font = coder.decodeObjectOfClass_forKey(QStringLiteral("NSFont"), kTextFontKey);
    const ArchiveValue color = coder.decodeObjectOfClass_forKey(QStringLiteral("NSColor"), kTextColorKey);
    const QRectF rc = coder.decodeRectForKey(kTextRcKey);
    const double angle = double(coder.decodeFloatForKey(kTextAngleKey));
    const ArchiveValue storage = coder.decodeObjectOfClasses_forKey(
        {QStringLiteral("NSAttributedString"), QStringLiteral("NSParagraphStyle")}, kTextStorageKey);
    const bool newText = coder.decodeBoolForKey(kNewTextKey);
    const double radius = double(coder.decodeFloatForKey(kShadowRadiusKey));
    const ArchiveValue shadowColor = coder.decodeObjectOfClass_forKey(QStringLiteral("NSColor"), kShadowColorKey);
    const QSizeF shadowOffset = coder.decodeSizeForKey(kShadowOffsetKey);
    const ArchiveValue scaling = coder.decodeObjectOfClass_forKey(QStringLiteral("NSNumber"), kScalingKey);
    // All values are read into locals and checked here before any is stored, so a broken archive
    // leaves the text's own fields as they were.
    if (coder.failed())
        return false;
    // The radius is truncated to a 64-bit integer: a value no such integer
    // holds is not a radius.
    if (!std::isfinite(radius) || std::fabs(radius) >= 9.2e18) {
        coder.failWithError(QStringLiteral("text shadow radius out of range"));
        return false;
    }

    // From here on a missing or wrongly typed value is no failure: the string becomes null, and
    // the font, the colours and the text become absent.
    _textStr = str.type() == ArchiveValue::Type::String ? str.toString() : QString();
    _textFont.reset();
    if (font.type() == ArchiveValue::Type::Font)
        _textFont = font.toFont();
    _textColor.reset();
    if (color.type() == ArchiveValue::Type::Color)
        _textColor = color.toColor();
    _textRc = platform::fromQRectF(rc);
    _textAngle = angle;
    _textStorage.reset();
    if (storage.type() == ArchiveValue::Type::AttributedString)
        _textStorage = storage.toAttributedString();
    _bNewText = newText;
    _textShadowBlurRadius = qint64(std::trunc(radius));
    _textShadowColor.reset();
    if (shadowColor.type() == ArchiveValue::Type::Color)
        _textShadowColor = shadowColor.toColor();
    _textShadowOffset = platform::fromQSizeF(shadowOffset);
    _iamgeScaling = scaling.isNumber() ? scaling.toDouble() : 0;
    // A loaded text has no editor, so it is drawn at once, unlike one made by initTextMgr().
    _bEditingText = false;
    return true;
}

QString QKText::archiveClassName() const
{
    return QStringLiteral("QKText");
}

QStringList QKText::archiveClassChain() const
{
    // From the class itself up to the root, and the first name has to agree with
    // archiveClassName().
    return {QStringLiteral("QKText"), QStringLiteral("QKResource"), QStringLiteral("NSObject")};
}

void QKText::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    encodeResourceFields(coder);
    // Absent fields are written as empty values under their keys, which decodeTextFields() turns
    // back into absent ones.
    coder.encodeObject_forKey(ArchiveValue(_textStr), kTextStrKey);
    coder.encodeObject_forKey(_textFont ? ArchiveValue::font(*_textFont) : ArchiveValue(), kTextFontKey);
    coder.encodeObject_forKey(_textColor ? ArchiveValue::color(*_textColor) : ArchiveValue(), kTextColorKey);
    coder.encodeRect_forKey(platform::toQRectF(_textRc), kTextRcKey);
    coder.encodeFloat_forKey(_textAngle, kTextAngleKey);
    // Saving during editing writes the editor's current text and does not end the editing.
    const std::optional<AttributedString> storage = textStorage();
    coder.encodeObject_forKey(storage ? ArchiveValue::attributedString(*storage, true) : ArchiveValue(),
                              kTextStorageKey);
    coder.encodeBool_forKey(_bNewText, kNewTextKey);
    coder.encodeFloat_forKey(double(_textShadowBlurRadius), kShadowRadiusKey);
    coder.encodeObject_forKey(_textShadowColor ? ArchiveValue::color(*_textShadowColor) : ArchiveValue(),
                              kShadowColorKey);
    coder.encodeSize_forKey(platform::toQSizeF(_textShadowOffset), kShadowOffsetKey);
    // Narrowed to a float, so a scale such as 0.1 comes back as about 0.10000000149.
    coder.encodeObject_forKey(ArchiveValue::floatNumber(float(_iamgeScaling)), kScalingKey);
}
