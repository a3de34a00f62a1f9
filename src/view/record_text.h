// Where a record's bytes lie. The view reads records through this one helper, so a change in how the
// index keeps them touches one place.
#pragma once

#include "docs/documents.h"

#include <algorithm>
#include <cstdint>

// The first byte of `entry`, a record of the slot's document.
inline const char* record_text(const DocumentSlot* slot, const LineEntry* entry)
{
    return record_start(slot, entry);
}

// The record's length as the scanners count it: a record longer than they can count is cut there.
inline int32_t record_length(const LineEntry* entry)
{
    return static_cast<int32_t>(std::min<uint32_t>(entry->length, INT32_MAX));
}
