#pragma once

#include <QString>

// The text of a shared localisation key in the user's language (English when
// the language has no table). An unknown key answers an empty string, so a
// caller never shows a raw key to the user.
QString QKLocalizedString(const char* key);
QString QKLocalizedString(const QString& key);
