#pragma once

#include <QString>

namespace platform {

// Menus and buttons read a lone '&' as the mark of a keyboard mnemonic: "B&W"
// would show as "BW" with an underlined W. A title that comes from data (an
// effect name, a size preset, a user's name) goes through this, so that every
// '&' shows as it stands.
inline QString menuTitle(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The title as it was before menuTitle().
inline QString plainMenuTitle(const QString& text)
{
    QString plain = text;
    return plain.replace(QLatin1String("&&"), QLatin1String("&"));
}

} // namespace platform
