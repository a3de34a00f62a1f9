// The search of a document for a string, through its file block rather than record by record.
#pragma once

#include "docs/documents.h"

#include <cstdint>

// 0-based index of the first record from `from` on that is longer than `longerThan` bytes and holds
// `pattern` within its own bytes; -1 when none does. Without `exactCase` a record's bytes are compared
// through upper_table (the pattern as given, already upper-cased by the caller), in full whatever the
// record's length. An empty pattern is in no record.
int32_t find_record_holding(const DocumentSlot* slot, int32_t from, const char* pattern,
                            int32_t patternLength, int32_t longerThan, bool exactCase);
