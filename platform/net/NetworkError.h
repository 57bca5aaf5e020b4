#pragma once

#include <QString>

namespace platform {

// An error of the HTTP fetcher. A transport failure carries its code in the
// NSURLErrorDomain numbering, which the sharing services map to messages; an
// answer with HTTP status 300 or more carries that status.
class NetworkError {
public:
    enum Code : int {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        UnsupportedURL = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        DNSLookupFailed = -1006,
        NotConnectedToInternet = -1009,
        BadServerResponse = -1011,
        CannotDecodeContentData = -1016,
        DataLengthExceedsMaximum = -1103,
        SecureConnectionFailed = -1200,
        ServerCertificateUntrusted = -1202,
    };

    // Domain of the transport codes above.
    static const QString kURLErrorDomain;
    // Domain of an error that is an HTTP status.
    static const QString kHTTPStatusDomain;

    NetworkError() = default;
    NetworkError(int code, QString domain, QString description);

    static NetworkError transport(int code, const QString& description);
    static NetworkError httpStatus(int status);

    int code() const { return m_code; }
    const QString& domain() const { return m_domain; }
    const QString& localizedDescription() const { return m_description; }

private:
    int m_code = Unknown;
    QString m_domain;
    QString m_description;
};

} // namespace platform
