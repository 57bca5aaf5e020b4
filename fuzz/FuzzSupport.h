#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a Qt application object for the readers that
// need one, private folders for the files a reader takes from the disk, and a
// quiet log (a reader logs every input it refuses; at thousands of inputs a
// second that would be all the fuzzer does).
namespace tessaly::fuzz {

// Creates the application object (offscreen) and points the user folders and
// the bundle resources at a private scratch folder. Call once, from
// LLVMFuzzerInitialize.
void startApplication(int* argc, char*** argv);

// The private scratch folder (in memory where the system offers one).
QString scratchPath();

// The input as bytes without a copy; valid while the input is.
inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Replaces the file's contents with `bytes`; false when it cannot.
bool writeFile(const QString& path, const QByteArray& bytes);

} // namespace tessaly::fuzz
