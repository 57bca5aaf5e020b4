#pragma once

// Shape checks run on untrusted property-list bytes before libplist parses
// them. Not part of the public API.

#include <QByteArray>
#include <QString>

namespace platform::keyedarchive {

// Bounds of the trailer, offsets and references, no cycles, nesting at most
// maxDepth and a parsed size linear in the input.
bool checkBinaryPlistShape(const QByteArray& data, int maxDepth, QString* error);
// Element nesting at most maxDepth.
bool checkXmlPlistShape(const QByteArray& data, int maxDepth, QString* error);

} // namespace platform::keyedarchive
