#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace tessaly::test {

// Writes album databases and the photo application's preference for reader
// tests.
struct FixturePhoto {
    std::string id;
    std::optional<std::string> path; // no "ImagePath" entry when empty
};

struct FixtureAlbum {
    std::optional<std::string> type; // no "Album Type" entry when empty
    std::optional<std::string> name; // no "AlbumName" entry when empty
    std::optional<std::vector<std::string>> keys; // no "KeyList" when empty
};

// An AlbumData.xml: whitespace between every element when `pretty`, none at
// all otherwise. Texts are written as given (no escaping), so that tests can
// place raw bytes and entity references.
QByteArray albumDatabase(const std::vector<FixturePhoto>& photos, const std::vector<FixtureAlbum>& albums,
                         bool pretty = true, const QByteArray& doctype = {});

// The preference file with the given "LibraryPath" (XML form), or none.
void writeLibraryPathPreference(const std::optional<std::string>& libraryPath);
void writePreferenceFile(const QByteArray& bytes);
QString preferenceFilePath();

// A fresh library folder holding `database`; answers the folder.
QString writeLibrary(const QString& name, const QByteArray& database);

} // namespace tessaly::test
