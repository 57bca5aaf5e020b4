/*
 * Parses and prints dates through one ICU format object that the constructor builds and both
 * conversions share. If ICU reports a failure while building it, the object stays null, and from
 * then on parsing gives nullopt and printing an empty string. Text passes between Qt and ICU as
 * UTF-16 and instants as milliseconds since 1970 UTC, so neither needs converting.
 */
#include "platform/net/DateFormatter.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace platform {

namespace {

icu::UnicodeString toUnicode(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

QString fromUnicode(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

struct DateFormatter::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter(const QString& pattern, const QString& localeIdentifier)
    : d(std::make_unique<Impl>())
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = localeIdentifier.isEmpty()
                                   ? icu::Locale::getDefault()
                                   : icu::Locale(localeIdentifier.toUtf8().constData());
    auto format = std::make_unique<icu::SimpleDateFormat>(toUnicode(pattern), locale, status);
    if (U_FAILURE(status))
        return;
    // Lenient parsing would roll 32 January over to 1 February instead of failing.
    format->setLenient(false);
    d->format = std::move(format);
}

DateFormatter::~DateFormatter() = default;

std::optional<QDateTime> DateFormatter::dateFromString(const QString& text) const
{
    if (!d->format || text.isEmpty())
        return std::nullopt;
    const icu::UnicodeString input = toUnicode(text);
    icu::ParsePosition position(0);
    const UDate date = d->format->parse(input, position);
    // ICU stops without an error at trailing text, so the end index is checked too: under the
    // pattern yyyy, "2024x" ends at 4 of 5 and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(date), Qt::UTC);
}

QString DateFormatter::stringFromDate(const QDateTime& date) const
{
    if (!d->format || !date.isValid())
        return {};
    icu::UnicodeString out;
    d->format->format(static_cast<UDate>(date.toMSecsSinceEpoch()), out);
    return fromUnicode(out);
}

} // namespace platform
