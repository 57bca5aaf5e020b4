#pragma once

#include <QStringList>

// Collages name the fonts of the system they were made on ("Helvetica",
// "Times New Roman", "Lucida Grande"). Each such name draws with one fixed,
// metric-compatible font that the application installs, whatever other fonts
// the machine has: left to fontconfig, "Helvetica" becomes whichever clone is
// installed, and the same collage would look different from one machine to
// the next.
namespace FontStandIns {

// The families to ask for, in order: the stand-in for `family` first when it
// has one, then `family` itself.
QStringList familiesFor(const QString& family);

} // namespace FontStandIns
