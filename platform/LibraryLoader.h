#pragma once

#include <QString>
#include <QStringList>

class QLibrary;

namespace platform {

// Loads a library that ships beside the one holding `symbolInCaller` (as in
// the build), or in the private "tessaly" folder below it (where the install
// puts the libraries that only the program and its two public libraries
// load), else wherever the dynamic linker finds it. A loaded library stays loaded for the life of the
// process: what it made may outlive every caller. Null when it cannot be
// loaded, with each attempt's reason added to `errors`.
QLibrary* loadLibraryBeside(const void* symbolInCaller, const QString& fileName, QStringList* errors);

} // namespace platform
