// The document search. Records lie one after another in the file block, so the block is scanned as a
// whole for the pattern, sixteen positions at a time, and only a hit is mapped back to its record; a
// hit that runs over a line end or into a record too short to count sends the scan on to the next
// record. The result is the record a record-by-record search would give.
#include "view/search.h"

#include "lang/tables.h"
#include "view/record_text.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Byte = unsigned char;

// What one search looks for. The anchors are two positions of the pattern whose bytes few text bytes
// compare equal to (one or two each); a position is only verified where both anchors agree.
struct Needle {
    const Byte* pattern;
    int32_t length;
    bool exactCase;
    bool anchored; // false: every text byte at an anchor would need looking at; no filter is used
    int32_t anchorA, anchorB;
    Byte a[2], b[2]; // the text bytes equal to the pattern at anchorA and anchorB
};

// The text bytes that compare equal to pattern byte `c`: itself when the case counts, otherwise
// every byte upper_table turns into `c`. Fills up to two of them; gives how many there are.
int preimages(Byte c, bool exactCase, Byte* out)
{
    if (exactCase) {
        out[0] = out[1] = c;
        return 1;
    }
    int count = 0;
    for (int byte = 0; byte < 256; ++byte) {
        if (upper_table[byte] != c)
            continue;
        if (count < 2)
            out[count] = static_cast<Byte>(byte);
        ++count;
    }
    if (count == 1)
        out[1] = out[0];
    return count;
}

// False when no text can hold the pattern (a byte that nothing compares equal to).
bool prepare_needle(Needle* needle, const char* pattern, int32_t length, bool exactCase)
{
    needle->pattern = reinterpret_cast<const Byte*>(pattern);
    needle->length = length;
    needle->exactCase = exactCase;
    needle->anchored = false;
    needle->anchorA = needle->anchorB = 0;
    for (int32_t i = 0; i < length; ++i) {
        Byte found[2];
        const int count = preimages(needle->pattern[i], exactCase, found);
        if (count == 0)
            return false;
        if (count > 2) // a blank stands for every control byte and every byte from 126 on
            continue;
        if (!needle->anchored) {
            needle->anchorA = i;
            std::memcpy(needle->a, found, 2);
            needle->anchored = true;
        }
        needle->anchorB = i;
        std::memcpy(needle->b, found, 2);
    }
    return true;
}

bool holds_at(const Needle& needle, const Byte* at)
{
    if (needle.exactCase)
        return std::memcmp(at, needle.pattern, needle.length) == 0;
    for (int32_t i = 0; i < needle.length; ++i) {
        if (upper_table[at[i]] != needle.pattern[i])
            return false;
    }
    return true;
}

#if defined(__SSE2__)
inline __m128i either_of(__m128i bytes, __m128i first, __m128i second)
{
    return _mm_or_si128(_mm_cmpeq_epi8(bytes, first), _mm_cmpeq_epi8(bytes, second));
}
#endif

// The first position in [from, last] where the pattern begins, or null. Reads no byte past
// last + the pattern's length.
const Byte* scan(const Needle& needle, const Byte* from, const Byte* last)
{
    const Byte* p = from;
    if (needle.anchored) {
#if defined(__SSE2__)
        const __m128i a0 = _mm_set1_epi8(static_cast<char>(needle.a[0]));
        const __m128i a1 = _mm_set1_epi8(static_cast<char>(needle.a[1]));
        const __m128i b0 = _mm_set1_epi8(static_cast<char>(needle.b[0]));
        const __m128i b1 = _mm_set1_epi8(static_cast<char>(needle.b[1]));
        // Sixteen starting positions at a time; the loads reach at most last + anchorB + 16 bytes.
        for (; last - p >= 15; p += 16) {
            const __m128i atA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + needle.anchorA));
            const __m128i atB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + needle.anchorB));
            uint32_t mask = static_cast<uint32_t>(
                _mm_movemask_epi8(_mm_and_si128(either_of(atA, a0, a1), either_of(atB, b0, b1))));
            while (mask != 0) {
                const Byte* candidate = p + __builtin_ctz(mask);
                if (holds_at(needle, candidate))
                    return candidate;
                mask &= mask - 1;
            }
        }
#endif
        for (; p <= last; ++p) {
            const Byte atA = p[needle.anchorA];
            const Byte atB = p[needle.anchorB];
            if ((atA == needle.a[0] || atA == needle.a[1]) && (atB == needle.b[0] || atB == needle.b[1]) &&
                holds_at(needle, p))
                return p;
        }
        return nullptr;
    }
    for (; p <= last; ++p) {
        if (holds_at(needle, p))
            return p;
    }
    return nullptr;
}

const Byte* start_of(const DocumentSlot* slot, int32_t record)
{
    return reinterpret_cast<const Byte*>(record_text(slot, find_record(slot, record)));
}

// The last record from `known` on that begins at or before `at` (record `known` does). The next
// hit is usually near, so the steps double from `known` before the range is halved.
int32_t record_at(const DocumentSlot* slot, int32_t known, const Byte* at)
{
    int32_t before = known;        // begins at or before `at`
    int32_t after = slot->records; // begins after `at`, or the end
    for (int64_t step = 1; before + step < after; step *= 2) {
        const int32_t probe = static_cast<int32_t>(before + step);
        if (start_of(slot, probe) > at) {
            after = probe;
            break;
        }
        before = probe;
    }
    while (after - before > 1) {
        const int32_t middle = before + (after - before) / 2;
        if (start_of(slot, middle) <= at)
            before = middle;
        else
            after = middle;
    }
    return before;
}

} // namespace

int32_t find_record_holding(const DocumentSlot* slot, int32_t from, const char* pattern,
                            int32_t patternLength, int32_t longerThan, bool exactCase)
{
    if (patternLength <= 0 || from < 0 || from >= slot->records)
        return -1;
    Needle needle;
    if (!prepare_needle(&needle, pattern, patternLength, exactCase))
        return -1;
    const LineEntry* lastEntry = find_record(slot, slot->records - 1);
    if (lastEntry == nullptr)
        return -1;
    const Byte* end = reinterpret_cast<const Byte*>(record_text(slot, lastEntry)) + lastEntry->length;
    int32_t record = from;
    const Byte* p = start_of(slot, record);
    while (end - p >= patternLength) {
        const Byte* hit = scan(needle, p, end - patternLength);
        if (hit == nullptr)
            return -1;
        record = record_at(slot, record, hit);
        const LineEntry* entry = find_record(slot, record);
        const Byte* recordEnd = reinterpret_cast<const Byte*>(record_text(slot, entry)) + entry->length;
        if (recordEnd - hit >= patternLength && static_cast<int64_t>(entry->length) > longerThan)
            return record;
        // No later hit that begins in this record can count either: each would end further right.
        if (++record >= slot->records)
            return -1;
        p = start_of(slot, record);
    }
    return -1;
}
