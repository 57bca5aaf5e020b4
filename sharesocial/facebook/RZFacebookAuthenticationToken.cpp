#include "sharesocial/facebook/RZFacebookAuthenticationToken.h"

#include <algorithm>
#include <cmath>

namespace {
// A hundred years, in seconds.
constexpr double kLongestSpan = 100.0 * 365.25 * 24 * 3600;
} // namespace

std::shared_ptr<RZFacebookAuthenticationToken>
RZFacebookAuthenticationToken::initWithToken_secondsToExpiry_permissions(const QString& token,
                                                                         double secondsToExpiry,
                                                                         const QString& permissions)
{
    auto result = std::make_shared<RZFacebookAuthenticationToken>();
    result->m_authenticationToken = token;
    result->m_permissions = permissions;
    if (std::isnan(secondsToExpiry) || secondsToExpiry == 0)
        return result;
    // The seconds come from a web page: bound them before they become an
    // integer count of milliseconds.
    const double bounded = std::clamp(secondsToExpiry, -kLongestSpan, kLongestSpan);
    result->m_expiry =
        QDateTime::currentDateTimeUtc().addMSecs(static_cast<qint64>(bounded * 1000.0));
    return result;
}

bool RZFacebookAuthenticationToken::hasExpired(const QDateTime& now) const
{
    return m_expiry.isValid() && m_expiry < now;
}
