#pragma once

// The library is built with hidden visibility; only what carries this mark is
// part of its interface.
#define RZIPHOTOREADER_EXPORT __attribute__((visibility("default")))
