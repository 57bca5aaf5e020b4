#pragma once

#include <QString>

// The text of a shared localisation key in the user's language (English when
// the language has no table). A key the table lacks answers the key itself, as
// a strings-table lookup with an empty default value does: a missing text then
// shows up as its key instead of as a blank title or button. A null or empty
// key answers an empty string.
QString QKLocalizedString(const char* key);
QString QKLocalizedString(const QString& key);
