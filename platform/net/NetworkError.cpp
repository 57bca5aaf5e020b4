/*
 * Builds the two kinds of error the fetcher reports, told apart by domain: the same integer is a
 * transport code under one and an HTTP status under the other.
 */
#include "platform/net/NetworkError.h"

#include <utility>

namespace platform {

const QString NetworkError::kURLErrorDomain = QStringLiteral("NSURLErrorDomain");
const QString NetworkError::kHTTPStatusDomain = QStringLiteral("HTTPStatus");

NetworkError::NetworkError(int code, QString domain, QString description)
    : m_code(code), m_domain(std::move(domain)), m_description(std::move(description))
{
}

NetworkError NetworkError::transport(int code, const QString& description)
{
    return NetworkError(code, kURLErrorDomain, description);
}

NetworkError NetworkError::httpStatus(int status)
{
    // Status 404 gives code 404 and a text ending in "HTTP status 404."
    return NetworkError(status, kHTTPStatusDomain,
                        QStringLiteral("The server answered with HTTP status %1.").arg(status));
}

} // namespace platform
