#pragma once

#include <QString>
#include <QStringList>

// The text of a shared localisation key in the user's language (English when
// the language has no table). An unknown key answers an empty string, so a
// caller never shows a raw key to the user.
QString QKLocalizedString(const char* key);
QString QKLocalizedString(const QString& key);

// Where the strings tables are looked for, in order: the installed folder
// beside the bundle resources (share/tessaly/translations), so that a table
// dropped in there wins, then the tables built into the program.
QStringList QKStringsTableFolders();
