/*
 * Finds and replaces headers by scanning an ordered list without regard to case, so a replaced
 * header keeps its position and the spelling of its name.
 */
#include "platform/net/HttpRequest.h"

namespace platform {

HttpRequest::HttpRequest(const QUrl& url) : m_url(url) {}

QByteArray HttpRequest::valueForHTTPHeaderField(const QByteArray& name) const
{
    for (const auto& header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    // An absent header and one with an empty value both read as empty; hasHTTPHeaderField tells
    // them apart.
    return {};
}

bool HttpRequest::hasHTTPHeaderField(const QByteArray& name) const
{
    for (const auto& header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void HttpRequest::setValue_forHTTPHeaderField(const QByteArray& value, const QByteArray& name)
{
    bool placed = false;
    for (auto it = m_headers.begin(); it != m_headers.end();) {
        if (it->first.compare(name, Qt::CaseInsensitive) != 0) {
            ++it;
            continue;
        }
        // The first match takes the value and later ones go: setting a to 9 in A=1, B=2, a=3
        // leaves A=9, B=2.
        if (placed) {
            it = m_headers.erase(it);
        } else {
            it->second = value;
            placed = true;
            ++it;
        }
    }
    if (!placed)
        m_headers.append({name, value});
}

} // namespace platform
