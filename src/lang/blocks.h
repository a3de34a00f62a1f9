#pragma once

#include "lang/tables.h"

#include <cstdint>

// The nesting depth after scanning text from column start, beginning at depth; 0 as soon as the
// block's closer is reached.
int32_t match_block(const char* text, int32_t len, int32_t depth, int32_t start, LanguageId language);
