/*
 * Turns JSON descriptions into templates and text styles in two stages. load gathers the raw
 * objects of a folder without checking their contents, and makeTemplate later converts one at a
 * time, so a mistake inside a description surfaces only then. Picture names are resolved through
 * maps the caller supplies. fillTextStyle serves both stand-alone text styles and the text
 * elements inside templates. Each failure is a false or null result with a message, to which the
 * outer caller adds where it happened. load should run before makeTemplate, because it may change
 * the year given to calendars.
 */
#include "library/mklib/TemplateDescriptions.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "model/QKCalendar/QKCalendar.h"
#include "model/QKTemplate.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "model/TextParagraphStyle.h"

namespace {

// Needs exactly four JSON numbers; a missing value reads as an empty array and fails on the count.
// The origin may be negative, but width and height must be above zero. The rectangle is written
// before that last test, so [10, 20, 0, 50] returns false with *rect already changed.
bool parseRect(const QJsonValue& value, platform::Rect* rect)
{
    const QJsonArray a = value.toArray();
    if (a.size() != 4)
        return false;
    for (const QJsonValue& v : a)
        if (!v.isDouble())
            return false;
    *rect = platform::Rect(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
    return rect->size.width > 0 && rect->size.height > 0;
}

// Holds a parsed shadow until it is known whether a slot or a text receives it.
struct Shadow {
    platform::Color color;
    platform::Size offset;
    qint64 blur = 0;
};

// An absent shadow is not an error: the result is true and the optional stays empty. A shadow that
// is present needs a valid colour and a two-entry offset, while blur may be left out. The optional
// is assigned only after these checks, so false leaves it as it was.
bool parseShadow(const QJsonObject& element, std::optional<Shadow>* shadow)
{
    if (!element.contains(QLatin1String("shadow")))
        return true;
    const QJsonObject s = element.value(QLatin1String("shadow")).toObject();
    Shadow out;
    if (!TemplateDescriptions::parseColor(s.value(QLatin1String("color")).toString(), &out.color))
        return false;
    const QJsonArray offset = s.value(QLatin1String("offset")).toArray();
    if (offset.size() != 2)
        return false;
    out.offset = platform::Size{offset[0].toDouble(), offset[1].toDouble()};
    // toInt falls back to 0 for a missing value and for a number with a fraction, so a blur of 2.5
    // becomes 0.
    out.blur = s.value(QLatin1String("blur")).toInt();
    *shadow = out;
    return true;
}

// Any other name, including the empty string of a missing "align", means left.
TextParagraphStyle::Alignment alignmentOf(const QString& name)
{
    if (name == QLatin1String("center"))
        return TextParagraphStyle::Center;
    if (name == QLatin1String("right"))
        return TextParagraphStyle::Right;
    return TextParagraphStyle::Left;
}

// One font, colour and alignment over the whole text.
bool attributedText(const QJsonObject& d, platform::AttributedString* text, QString* error)
{
    platform::Color colour;
    // The default applies only when "color" is missing or not a string. An empty or malformed
    // string is an error, and it is found before *text is touched.
    if (!TemplateDescriptions::parseColor(d.value(QLatin1String("color")).toString(QStringLiteral("#000000")),
                                          &colour)) {
        *error = QStringLiteral("bad text colour");
        return false;
    }
    const QString font = d.value(QLatin1String("font")).toString(QStringLiteral("ArialMT"));
    const double size = d.value(QLatin1String("size")).toDouble(24);
    text->string = d.value(QLatin1String("text")).toString();
    platform::ArchiveDictionary attributes;
    attributes.insert(QKText::kFontAttribute, platform::ArchiveValue::font(platform::Font{font, size, 0}));
    attributes.insert(QKText::kColorAttribute, platform::ArchiveValue::color(colour));
    attributes.insert(QKText::kParagraphStyleAttribute,
                      platform::ArchiveValue(std::make_shared<TextParagraphStyle>(
                          alignmentOf(d.value(QLatin1String("align")).toString()))));
    // The single run spans the whole string. Empty text still gets one run, of length 0, which
    // fillTextStyle depends on when it reads runs.front().
    text->runs = {{text->string.size(), attributes}};
    return true;
}

} // namespace

// Writes *color only on success, so callers can preset a default and keep it when parsing fails.
bool TemplateDescriptions::parseColor(const QString& text, platform::Color* color)
{
    if (!text.startsWith(QLatin1Char('#')) || (text.size() != 7 && text.size() != 9))
        return false;
    bool ok = false;
    const uint value = text.mid(1).toUInt(&ok, 16);
    if (!ok)
        return false;
    const bool alpha = text.size() == 9;
    // In the long form alpha is the lowest byte, so the colour is shifted down past it. For
    // #ff800040 the rgb part becomes 0xff8000 and alpha 0x40, which is 64 / 255, about 0.25. The
    // short form is fully opaque.
    const uint rgb = alpha ? value >> 8 : value;
    const uint a = alpha ? (value & 0xff) : 255;
    *color = platform::Color::deviceRGB(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
                                        a / 255.0);
    return true;
}

// Appends to what is already held, so a second call adds to the first. When a file fails, the
// entries of the files before it stay.
bool TemplateDescriptions::load(const QString& folder, QString* error)
{
    // Sorting by name fixes the order of the templates and styles, and also which file's
    // calendarYear wins.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        *error = QStringLiteral("no template descriptions in %1").arg(folder);
        return false;
    }
    for (const QString& name : files) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1: %2").arg(name, file.errorString());
            return false;
        }
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
        // Catches both a parse error, which leaves a null document, and valid JSON whose top level
        // is an array.
        if (!doc.isObject()) {
            *error = QStringLiteral("%1: %2").arg(name, parseError.errorString());
            return false;
        }
        const QJsonObject root = doc.object();
        // The last file that has a whole number here decides the year; any other value keeps the
        // current one.
        if (root.contains(QLatin1String("calendarYear")))
            m_calendarYear = root.value(QLatin1String("calendarYear")).toInt(m_calendarYear);
        // An entry that is not an object becomes an empty one, which makeTemplate then rejects for
        // its missing identify.
        for (const QJsonValue& v : root.value(QLatin1String("templates")).toArray())
            m_templates.push_back(v.toObject());
        for (const QJsonValue& v : root.value(QLatin1String("textStyles")).toArray())
            m_textStyles.push_back(v.toObject());
    }
    return true;
}

// Colour and shadow are both parsed before the first setter runs, so a false result leaves the
// item unchanged.
bool TemplateDescriptions::fillTextStyle(QKText& text, const QJsonObject& d, QString* error)
{
    platform::AttributedString storage;
    if (!attributedText(d, &storage, error))
        return false;
    std::optional<Shadow> shadow;
    if (!parseShadow(d, &shadow)) {
        *error = QStringLiteral("bad shadow");
        return false;
    }
    text.setTextStorage(storage);
    text.setTextStr(storage.string);
    // Font and colour are read back from the run rather than from the JSON, so the item's own
    // fields agree with its storage, defaults included.
    text.setTextFont(storage.runs.front().attributes.value(QKText::kFontAttribute).toFont());
    text.setTextColor(storage.runs.front().attributes.value(QKText::kColorAttribute).toColor());
    // A starting rectangle for stand-alone styles; makeTemplate replaces it with the element's
    // own.
    text.setResourcePos(platform::Rect(0, 0, 300, 80));
    text.setImageScaling(1);
    text.setBEditingText(false);
    // Without a shadow the item keeps the shadow settings it came with, so a caller that wants
    // none must clear them.
    if (shadow) {
        text.setTextShadowColor(shadow->color);
        text.setTextShadowOffset(shadow->offset);
        text.setTextShaowBlurRadius(shadow->blur);
    }
    return true;
}

// Stops at the first problem and returns null, dropping the half-built template. Elements are
// added in the order of the description.
std::shared_ptr<QKTemplate> TemplateDescriptions::makeTemplate(const QJsonObject& d, const Identifies& ids,
                                                               QString* error) const
{
    const QString identify = d.value(QLatin1String("identify")).toString();
    const QString category = d.value(QLatin1String("category")).toString();
    // Puts the identify in front, giving messages such as "Themes_Baby_LittleStar: element 2: bad
    // shadow".
    auto fail = [&](const QString& why) {
        *error = QStringLiteral("%1: %2").arg(identify, why);
        return nullptr;
    };
    // With category Themes_Baby, Themes_Baby_LittleStar passes, but Themes_BabyStar fails for want
    // of the underscore after the category.
    if (identify.isEmpty() || category.isEmpty() || !identify.startsWith(category + QLatin1Char('_')))
        return fail(QStringLiteral("identify must be the category string, \"_\" and a name"));
    auto t = QKTemplate::initWithID_withName_withCategory(identify, d.value(QLatin1String("name")).toString(), category);
    if (!t)
        return fail(QStringLiteral("cannot be made"));

    const QJsonArray size = d.value(QLatin1String("size")).toArray();
    // Entries that are not numbers read as 0, so this test rejects them too.
    if (size.size() != 2 || size[0].toDouble() <= 0 || size[1].toDouble() <= 0)
        return fail(QStringLiteral("bad size"));
    const platform::Size canvas{size[0].toDouble(), size[1].toDouble()};
    t->setCanvasSize(canvas);
    t->setChangeCanvasSize(canvas);
    // Theme templates are frame templates (frames and clip art panels); the others arrange plain slots.
    t->setCategory(category.startsWith(QLatin1String("Themes")) ? 1 : 2);

    // A pattern takes precedence over a background and ignores "expand". Having neither is allowed
    // and leaves the background unset.
    if (d.contains(QLatin1String("pattern"))) {
        // value() gives an empty string for a name the map lacks, so the emptiness test below is
        // the lookup check.
        const QString id = ids.patterns.value(d.value(QLatin1String("pattern")).toString());
        if (id.isEmpty())
            return fail(QStringLiteral("unknown pattern"));
        t->setBackgroundID(id);
        t->setExpandType(QKTemplate::kExpandPattern);
    } else if (d.contains(QLatin1String("background"))) {
        const QString id = ids.backgrounds.value(d.value(QLatin1String("background")).toString());
        if (id.isEmpty())
            return fail(QStringLiteral("unknown background"));
        t->setBackgroundID(id);
        t->setExpandType(d.value(QLatin1String("expand")).toInt(QKTemplate::kExpandCutToFill));
    }
    if (d.contains(QLatin1String("fill"))) {
        platform::Color fill;
        if (!parseColor(d.value(QLatin1String("fill")).toString(), &fill))
            return fail(QStringLiteral("bad fill colour"));
        t->setFillColor(fill);
    }

    int index = 0;
    for (const QJsonValue& v : d.value(QLatin1String("elements")).toArray()) {
        const QJsonObject e = v.toObject();
        // Element numbers in messages count from 0.
        const QString where = QStringLiteral("element %1: ").arg(index++);
        std::optional<Shadow> shadow;
        if (!parseShadow(e, &shadow))
            return fail(where + QStringLiteral("bad shadow"));
        platform::Rect rect;
        const double angle = e.value(QLatin1String("angle")).toDouble();

        // The first key that matches decides the kind, in the order of this chain: an element with
        // both "slot" and "text" becomes a slot, and its text is not read.
        if (e.contains(QLatin1String("frame")) || e.contains(QLatin1String("clipArt")) || e.contains(QLatin1String("slot"))) {
            // Plain slots keep this identify; frames and clip art replace it with the looked-up
            // one.
            QString id = QStringLiteral("Frame_1");
            if (e.contains(QLatin1String("frame")))
                id = ids.frames.value(e.value(QLatin1String("frame")).toString());
            else if (e.contains(QLatin1String("clipArt")))
                id = ids.clipArt.value(e.value(QLatin1String("clipArt")).toString());
            if (id.isEmpty())
                return fail(where + QStringLiteral("unknown frame or clip art"));
            if (!parseRect(e.contains(QLatin1String("slot")) ? e.value(QLatin1String("slot")) : e.value(QLatin1String("rect")), &rect))
                return fail(where + QStringLiteral("bad rectangle"));
            if (!t->addBorderToTemplateWithID_withPos(id, rect))
                return fail(where + QStringLiteral("slot cannot be made"));
            // The border just added is taken to be the last one, so nothing may add another in
            // between.
            auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(t->getBorderLayoutAtIndex(t->borderCount() - 1));
            slot->setResourceRotateDegree(angle);
            // Only plain slots get a colour border. It is white unless given, and width and radius
            // fall back to 0.
            if (e.contains(QLatin1String("slot"))) {
                platform::Color border = platform::Color::deviceRGB(1, 1, 1);
                if (e.contains(QLatin1String("border")) && !parseColor(e.value(QLatin1String("border")).toString(), &border))
                    return fail(where + QStringLiteral("bad border colour"));
                slot->setBorderCategory(TSYBorderLayout::kColourBorder);
                slot->setBorderColor(border);
                slot->setBorderWidth(e.value(QLatin1String("width")).toInt());
                slot->setCornersRadius(e.value(QLatin1String("radius")).toDouble());
            }
            if (shadow) {
                slot->setBorderShadowColor(shadow->color);
                slot->setBorderShadowOffset(shadow->offset);
                slot->setBorderShaowBlurRadius(shadow->blur);
            }
        } else if (e.contains(QLatin1String("text"))) {
            if (!parseRect(e.value(QLatin1String("rect")), &rect))
                return fail(where + QStringLiteral("bad rectangle"));
            auto text = QKText::initTextMgr(rect);
            QString why;
            if (!fillTextStyle(*text, e, &why))
                return fail(where + why);
            // Must follow fillTextStyle, which sets the rectangle to 300 by 80 at the origin.
            text->setResourcePos(rect);
            text->setResourceRotateDegree(angle);
            // fillTextStyle leaves the shadow alone when none is described, so it is switched off
            // here.
            if (!shadow)
                text->setTextShadowColor(std::nullopt);
            t->addTextToTemplateLickBorder(text);
        } else if (e.contains(QLatin1String("calendar"))) {
            if (!parseRect(e.value(QLatin1String("calendar")), &rect))
                return fail(where + QStringLiteral("bad rectangle"));
            auto calendar = QKCalendar::init();
            // The year comes from the loaded files, not from the element; first month and month
            // count both default to 1.
            calendar->setYear(quint64(m_calendarYear));
            calendar->setFirstMonth(quint64(e.value(QLatin1String("firstMonth")).toInt(1)));
            calendar->setVisibleMonth(quint64(e.value(QLatin1String("months")).toInt(1)));
            calendar->setResourcePos(rect);
            calendar->setResourceRotateDegree(angle);
            // Only the font name can be chosen; the size is fixed at 24.
            if (e.contains(QLatin1String("font")))
                calendar->setFontYear(platform::Font{e.value(QLatin1String("font")).toString(), 24, 0});
            platform::Color c;
            // The && order matters: c is used only after a successful parse. It is shared by the
            // colour keys below, each of which sets it afresh before use.
            if (e.contains(QLatin1String("color")) && parseColor(e.value(QLatin1String("color")).toString(), &c)) {
                calendar->setColorYear(c);
                calendar->setColorMonth(c);
            }
            // Day boxes: weekdays, weekends and the neighbouring months' days.
            if (e.contains(QLatin1String("boxes")) && parseColor(e.value(QLatin1String("boxes")).toString(), &c)) {
                // Weekend boxes have their own key, so "boxes" alone does not colour them.
                calendar->setBackColorWeek(c);
                calendar->setBackColorAdjacent(c);
            }
            if (e.contains(QLatin1String("weekendBoxes")) && parseColor(e.value(QLatin1String("weekendBoxes")).toString(), &c))
                calendar->setBackColorWeekend(c);
            if (e.contains(QLatin1String("dayColor")) && parseColor(e.value(QLatin1String("dayColor")).toString(), &c)) {
                calendar->setColorWeek(c);
                calendar->setColorWeekend(c);
            }
            // Giving a paper colour is also what turns the background drawing on.
            if (e.contains(QLatin1String("paper")) && parseColor(e.value(QLatin1String("paper")).toString(), &c)) {
                calendar->setBackGroundColor(c);
                calendar->setDrawBackGround(true);
            }
            t->addCalendarToTemplateLickBorder(calendar);
        } else {
            // An unrecognised element fails the whole template instead of being skipped.
            return fail(where + QStringLiteral("unknown element kind"));
        }
    }
    return t;
}
