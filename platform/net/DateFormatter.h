#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

// A date formatter over ICU with a Unicode date pattern, in the process's
// default time zone. The locale is an ICU identifier; empty means the process's
// default locale. Answers from web services carry English month and day names
// and must be read with "en_US_POSIX" whatever the user's language.
class DateFormatter {
public:
    DateFormatter(const QString& pattern, const QString& localeIdentifier = {});
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    // Strict: the whole text must match the pattern.
    std::optional<QDateTime> dateFromString(const QString& text) const;
    // Empty for an invalid date.
    QString stringFromDate(const QDateTime& date) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
