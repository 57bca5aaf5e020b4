#pragma once

#include <cstddef>
#include <string>

#include "iphotoreader/RZIphotoReaderExport.h"

// The size of the buffer that receives the database path.
constexpr size_t kRZIphotoPathBufferSize = 1024;

// Reads a string preference of another application from
// $XDG_CONFIG_HOME/<applicationId>.plist (XML or binary property list;
// XDG_CONFIG_HOME defaults to ~/.config). False when the file, the key or a
// string value is missing.
bool copyAppPreferenceString(const char* applicationId, const char* key, std::string& value);

// Writes the path of the photo library's AlbumData.xml, with its terminating
// zero, into `buffer`. False when the photo application names no library, when
// a leading "~" cannot be expanded because HOME is not set, or when the path
// does not fit in `bufferSize` bytes (nothing is written then).
RZIPHOTOREADER_EXPORT bool getIphotoResourceConfigFilePath(char* buffer, size_t bufferSize = kRZIphotoPathBufferSize);
