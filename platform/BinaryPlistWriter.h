#pragma once

#include <QByteArray>

#include <plist/plist.h>

namespace platform::keyedarchive {

// The tree as a binary property list ("bplist00"), in time linear in its
// nodes; libplist 2.2's own writer slows down with the square of the object
// count, and a clipboard payload of forty thousand objects took seconds.
// Equal strings, numbers and references are written once, as other writers
// of the format do. Answers empty for a node kind a keyed archive never
// holds (dates).
QByteArray writeBinaryPlist(plist_t root);

} // namespace platform::keyedarchive
