#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// How a pasteboard fuzz input carries several formats at once: a run of
// chunks, each a format number (an index into pasteboardFormats(), taken
// modulo its size), a 16-bit little-endian length and that many bytes. A
// chunk cut short keeps the bytes that are there.
namespace tessaly::fuzz {

const QList<QString>& pasteboardFormats();
QList<std::pair<QString, QByteArray>> splitPayload(const QByteArray& input);
QByteArray joinPayload(const QList<std::pair<QString, QByteArray>>& formats);

} // namespace tessaly::fuzz
