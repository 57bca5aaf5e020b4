/*
 * Checks that a formatter given a fixed pattern and locale turns date text into UTC instants and
 * back, whatever ICU's process-wide default locale is.
 */
#include <gtest/gtest.h>

#include <unicode/locid.h>

#include "platform/net/DateFormatter.h"

using platform::DateFormatter;

namespace {
const QString kPattern = QStringLiteral("eee MMM dd HH:mm:ss ZZZZ yyyy");

// The process's default ICU locale, changed for one test.
class DefaultLocale {
public:
    // The member initialiser saves the old default before the body replaces it, so the destructor
    // has the earlier locale to put back, even when an assertion leaves the test early.
    explicit DefaultLocale(const char* name) : m_saved(icu::Locale::getDefault())
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
    }
    ~DefaultLocale()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_saved, status);
    }

private:
    icu::Locale m_saved;
};
} // namespace

TEST(DateFormatter, ReadsServiceDatesWhateverTheUsersLanguage)
{
    const QDateTime expected(QDate(2008, 8, 27), QTime(13, 8, 45), Qt::UTC);
    for (const char* language : {"en_US", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(language);
        // Declared before the formatter, so the formatter is built and used under the foreign
        // default.
        DefaultLocale locale(language);
        const DateFormatter posix(kPattern, QStringLiteral("en_US_POSIX"));
        EXPECT_EQ(posix.dateFromString("Wed Aug 27 13:08:45 +0000 2008"), expected);
        // 15:08:45 at +0200 is 13:08:45 UTC, the same instant as the line above, so the offset
        // must be applied.
        EXPECT_EQ(posix.dateFromString("Wed Aug 27 15:08:45 +0200 2008"), expected);
    }
}

TEST(DateFormatter, WholeTextMustMatch)
{
    const DateFormatter posix(kPattern, QStringLiteral("en_US_POSIX"));
    // In turn: empty text, another layout, trailing text, hour 25 and a missing offset.
    for (const char* text : {"", "2008-08-27T13:08:45Z", "Wed Aug 27 13:08:45 +0000 2008 extra",
                             "Wed Aug 27 25:08:45 +0000 2008", "Wed Aug 27 13:08:45 2008"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(posix.dateFromString(text));
    }
}

TEST(DateFormatter, FormatsWithThePattern)
{
    const DateFormatter posix(QStringLiteral("yyyy-MM-dd eee"), QStringLiteral("en_US_POSIX"));
    const QDateTime noon(QDate(2008, 8, 27), QTime(12, 0), Qt::UTC);
    // Noon UTC is the same day in every time zone a test machine may have.
    EXPECT_EQ(posix.stringFromDate(noon), "2008-08-27 Wed");
    EXPECT_TRUE(posix.stringFromDate(QDateTime()).isEmpty());
}
