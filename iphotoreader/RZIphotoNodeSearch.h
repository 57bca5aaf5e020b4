#pragma once

#include <libxml/tree.h>

#include "iphotoreader/RZIphotoReaderExport.h"

// Sibling walks over the album database's tree. Whitespace between elements is
// a text node named "text" and counts as a sibling like any other node.

// The first node named `name` among the siblings after `node` (from `node`
// itself when includeSelf is set); null when there is none.
RZIPHOTOREADER_EXPORT xmlNode* getNextNodeForKey(xmlNode* node, const char* name, bool includeSelf);

// The first child named `name` whose text equals `content` (any text when
// `content` is null). For a text node the children searched are those of its
// next sibling, so that the first child of the root reaches the top-level
// dictionary whether or not whitespace precedes it.
RZIPHOTOREADER_EXPORT xmlNode* getChildNodeByInfo(xmlNode* node, const char* content, const char* name);
