// The document table and the record index: cutting a file block into records and finding them again.
// No window-system calls here, so the pure tests and the fuzz target can link it alone.
#include "docs/documents.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Written by the openers and the document window; a slot is free while its client is 0.
DocumentSlot document_table[DOCUMENT_SLOTS];
// Written by the document window on focus and activation changes; never cleared on destruction.
HWND current_document = 0;

namespace {

constexpr unsigned char CARRIAGE_RETURN = 0x0D;
constexpr unsigned char LINE_FEED = 0x0A;
constexpr unsigned char END_OF_FILE_MARK = 0x1A;
// Text is read a page ahead of the cutting: a file's pages may be small (mapped from the page
// cache), and the processor does not fetch ahead across a page boundary by itself.
constexpr std::size_t READ_AHEAD_BYTES = 4096;

// Where the cutting stands: the text, the next record's first byte (an offset into the text) and the
// entries left.
struct Cutter {
    const unsigned char* text;
    std::size_t recordStart;
    LineEntry* out;
    LineEntry* full;
};

// Ends the record at the line end in position `end`. The byte after a carriage return is skipped
// whatever it is; a line feed with no carriage return before it ends a record on its own.
// Returns true when the block has no room left.
inline bool end_record(Cutter& cut, std::size_t end)
{
    cut.out->offset = static_cast<uint32_t>(cut.recordStart);
    cut.out->length = static_cast<uint32_t>(end - cut.recordStart);
    ++cut.out;
    cut.recordStart = end + 1 + (cut.text[end] == CARRIAGE_RETURN);
    return cut.out == cut.full;
}

// A line end at `position` counts unless it is the byte skipped after a carriage return.
inline bool take_line_end(Cutter& cut, std::size_t position)
{
    return position >= cut.recordStart && end_record(cut, position);
}

#if defined(__SSE2__)
// Bit i set where byte i of the 16 at p equals c.
inline uint32_t byte_mask(const unsigned char* p, __m128i c)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, c)));
}

// The carriage returns and the line feeds among the 32 bytes at p, a bit a byte.
inline void line_end_masks(const unsigned char* p, uint32_t& returns, uint32_t& feeds)
{
    const __m128i cr = _mm_set1_epi8(static_cast<char>(CARRIAGE_RETURN));
    const __m128i lf = _mm_set1_epi8(static_cast<char>(LINE_FEED));
    returns = byte_mask(p, cr) | (byte_mask(p + 16, cr) << 16);
    feeds = byte_mask(p, lf) | (byte_mask(p + 16, lf) << 16);
}

// The common case of 32 bytes without a carriage return, which the last record did not reach into,
// with room for a record at every byte and one more, so that the block is never filled here: each
// line feed ends a record.
inline void cut_at_line_feeds(Cutter& cut, std::size_t at, uint32_t feeds)
{
    std::size_t start = cut.recordStart;
    LineEntry* out = cut.out;
    while (feeds != 0) {
        const std::size_t position = at + static_cast<std::size_t>(__builtin_ctz(feeds));
        feeds &= feeds - 1;
        out->offset = static_cast<uint32_t>(start);
        out->length = static_cast<uint32_t>(position - start);
        ++out;
        start = position + 1;
    }
    cut.out = out;
    cut.recordStart = start;
}
#endif

// Scans text[from, to) for line ends and cuts records until the block is full. Returns true when it
// filled up; cut.recordStart is then the first byte of the next record (possibly past `to`).
bool cut_records(Cutter& cut, std::size_t from, std::size_t to)
{
    std::size_t i = from;
#if defined(__SSE2__)
    for (; i + 32 <= to; i += 32) {
        __builtin_prefetch(cut.text + i + READ_AHEAD_BYTES);
        uint32_t returns, feeds;
        line_end_masks(cut.text + i, returns, feeds);
        if (returns == 0 && cut.recordStart <= i && cut.full - cut.out > 32) {
            cut_at_line_feeds(cut, i, feeds);
            continue;
        }
        uint32_t mask = returns | feeds;
        while (mask != 0) {
            const std::size_t position = i + static_cast<std::size_t>(__builtin_ctz(mask));
            mask &= mask - 1;
            if (take_line_end(cut, position))
                return true;
        }
    }
#endif
    for (; i < to; ++i) {
        const unsigned char c = cut.text[i];
        if ((c == CARRIAGE_RETURN || c == LINE_FEED) && take_line_end(cut, i))
            return true;
    }
    return false;
}

// The bytes after `start` that a further block must split. A lone end-of-file mark that follows the
// last line end is no record, so it needs no block.
uint32_t bytes_left(const unsigned char* text, std::size_t start, std::size_t size)
{
    if (start >= size || (size - start == 1 && text[start] == END_OF_FILE_MARK))
        return 0;
    return static_cast<uint32_t>(size - start);
}

// The last piece of data has no line end: it is kept whole, unless it is a lone end-of-file mark.
// The caller has left room for it.
void take_last_piece(const unsigned char* text, LineIndexBlock* block, std::size_t start, std::size_t size)
{
    if (bytes_left(text, start, size) == 0)
        return;
    block->entries[block->count].offset = static_cast<uint32_t>(start);
    block->entries[block->count].length = static_cast<uint32_t>(size - start);
    ++block->count;
}

} // namespace

std::size_t line_block_bytes(uint32_t capacity)
{
    return offsetof(LineIndexBlock, entries) + static_cast<std::size_t>(capacity) * sizeof(LineEntry);
}

uint32_t split_records(const char* text, LineIndexBlock* block, uint32_t capacity, uint32_t offset,
                       uint32_t size)
{
    block->count = 0;
    if (offset >= size)
        return 0;
    if (capacity == 0)
        return size - offset;

    const auto* data = reinterpret_cast<const unsigned char*>(text);
    Cutter cut{data, offset, block->entries, block->entries + capacity};
    const bool full = cut_records(cut, offset, size);
    block->count = static_cast<int32_t>(cut.out - block->entries);
    if (full)
        return bytes_left(data, cut.recordStart, size);
    take_last_piece(data, block, cut.recordStart, size);
    return 0;
}

const LineEntry* find_record(const DocumentSlot* slot, int32_t index)
{
    if (slot == nullptr || index < 0)
        return nullptr;
    for (const LineIndexBlock* block = slot->lines; block != nullptr; block = block->next) {
        if (index < block->count)
            return &block->entries[index];
        index -= block->count;
    }
    return nullptr;
}

DocumentSlot* find_slot(HWND client)
{
    // A free slot's client is 0 too; no window has the handle 0.
    if (client == 0)
        return nullptr;
    for (DocumentSlot& slot : document_table) {
        if (slot.client == client)
            return &slot;
    }
    return nullptr;
}

DocumentSlot* find_free_slot()
{
    for (DocumentSlot& slot : document_table) {
        if (slot.client == 0)
            return &slot;
    }
    return nullptr;
}
