// The document table and the record index: cutting a file block into records and finding them again.
// No window-system calls here, so the pure tests and the fuzz target can link it alone.
#include "docs/documents.h"

#include <algorithm>
#include <cstddef>
#include <latch>
#include <thread>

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
// Bit i set where byte i of the 32 is a carriage return (`cr`) or a line feed (`lf`).
struct LineEndMasks {
    uint32_t cr;
    uint32_t lf;
};

inline LineEndMasks line_end_masks(const unsigned char* p)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i cr = _mm_set1_epi8(static_cast<char>(CARRIAGE_RETURN));
    const __m128i lf = _mm_set1_epi8(static_cast<char>(LINE_FEED));
    const auto mask = [](__m128i bytes, __m128i wanted) {
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
    };
    return {mask(low, cr) | (mask(high, cr) << 16), mask(low, lf) | (mask(high, lf) << 16)};
}
#endif

// Scans text[from, to) for line ends and cuts records until the block is full. Returns true when it
// filled up; cut.recordStart is then the first byte of the next record (possibly past `to`).
bool cut_records(Cutter& cut, std::size_t from, std::size_t to)
{
    std::size_t i = from;
#if defined(__SSE2__)
    for (; i + 32 <= to; i += 32) {
        const LineEndMasks masks = line_end_masks(cut.text + i);
        uint32_t mask = masks.cr | masks.lf;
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

// The count of one byte: `skip` is 1 while the byte follows a counted carriage return.
inline void count_byte(unsigned char c, std::size_t& records, uint32_t& skip)
{
    if (skip != 0) {
        skip = 0;
    } else if (c == CARRIAGE_RETURN) {
        ++records;
        skip = 1;
    } else if (c == LINE_FEED) {
        ++records;
    }
}

// Carries the count on byte by byte from text[i] until `skip` agrees with the byte before: from
// there on a carriage return is known to count when its own byte is one. Returns where it stopped.
std::size_t count_until_settled(const unsigned char* text, std::size_t i, std::size_t to,
                                std::size_t& records, uint32_t& skip)
{
    while (i < to && (text[i - 1] == CARRIAGE_RETURN) != (skip != 0))
        count_byte(text[i++], records, skip);
    return i;
}

#if defined(__SSE2__)
// Steps of 64 bytes a byte lane can take before it could pass 255.
constexpr int LANE_STEPS = 63;

// -1 in each byte of p[0, 16) that is a line end not right after a carriage return; `crAfterCr` gets
// the bytes where a carriage return follows another.
inline __m128i counted_ends(const unsigned char* p, __m128i& crAfterCr)
{
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
    const __m128i cr = _mm_cmpeq_epi8(here, _mm_set1_epi8(static_cast<char>(CARRIAGE_RETURN)));
    const __m128i lf = _mm_cmpeq_epi8(here, _mm_set1_epi8(static_cast<char>(LINE_FEED)));
    const __m128i afterCr = _mm_cmpeq_epi8(before, _mm_set1_epi8(static_cast<char>(CARRIAGE_RETURN)));
    crAfterCr = _mm_or_si128(crAfterCr, _mm_and_si128(cr, afterCr));
    return _mm_andnot_si128(afterCr, _mm_or_si128(cr, lf));
}

// The counts held in byte lanes that each went down by one per record.
inline std::size_t lane_total(__m128i lanes)
{
    const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(_mm_setzero_si128(), lanes), _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si64(sums) +
                                    _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}
#endif

// How many records cutting text[from, to) from the first byte of a record ends: its line ends, less
// those skipped after a carriage return. Writes nothing. Where no carriage return follows another,
// every carriage return counts, so the count is a sum over bytes, 64 at a step in byte lanes as a
// line count does; the rare bytes where one does are counted one by one.
std::size_t count_records(const unsigned char* text, std::size_t from, std::size_t to)
{
    std::size_t records = 0;
    uint32_t skip = 0;
    if (from >= to)
        return 0;
    count_byte(text[from], records, skip);
    std::size_t i = count_until_settled(text, from + 1, to, records, skip);
#if defined(__SSE2__)
    while (i + 64 <= to) {
        __m128i lanes = _mm_setzero_si128();
        __m128i crAfterCr = _mm_setzero_si128();
        int steps = 0;
        for (; steps < LANE_STEPS && i + 64 <= to; ++steps, i += 64) {
            const __m128i ends = _mm_add_epi8(
                _mm_add_epi8(counted_ends(text + i, crAfterCr), counted_ends(text + i + 16, crAfterCr)),
                _mm_add_epi8(counted_ends(text + i + 32, crAfterCr), counted_ends(text + i + 48, crAfterCr)));
            if (_mm_movemask_epi8(crAfterCr) != 0)
                break;
            lanes = _mm_add_epi8(lanes, ends);
        }
        records += lane_total(lanes);
        skip = text[i - 1] == CARRIAGE_RETURN;
        if (steps < LANE_STEPS && i + 64 <= to) {
            for (const std::size_t end = i + 64; i < end; ++i)
                count_byte(text[i], records, skip);
            i = count_until_settled(text, i, to, records, skip);
        }
    }
#endif
    for (; i < to; ++i)
        count_byte(text[i], records, skip);
    return records;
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

// ---- sharing the cutting among threads ----------------------------------------------------------

constexpr unsigned MAX_PIECES = 8;
// A piece boundary is looked for this far past its ideal place; lines longer than that near it
// merge two pieces.
constexpr std::size_t BOUNDARY_REACH = std::size_t(1) << 20;
// The first piece's thread cuts at once; every other thread first counts the records of the piece
// before its own, and counting costs about half of cutting. The first piece is twice the others.
constexpr std::size_t FIRST_PIECE_SHARES = 2;
constexpr std::size_t OTHER_PIECE_SHARES = 1;

// One piece of a shared cutting: text[from, to), which starts with a record, and what became of it.
struct Piece {
    std::size_t from;
    std::size_t to;
    std::size_t records;     // counted before the cutting, for the pieces after it
    std::size_t recordStart; // after the cutting: the next record's first byte
    std::size_t end;         // after the cutting: the entry after its last record
    bool filled;             // the block filled up inside this piece
};

// Where a piece may start at or after `from`: just after a line end that follows no carriage return,
// which ends a record whatever came before it. 0 when there is none within reach.
std::size_t piece_start(const unsigned char* text, std::size_t from, std::size_t size)
{
    const std::size_t reach = std::min(size, from + BOUNDARY_REACH);
    for (std::size_t q = from; q < reach; ++q) {
        const unsigned char c = text[q];
        if ((c == CARRIAGE_RETURN || c == LINE_FEED) && text[q - 1] != CARRIAGE_RETURN)
            return std::min(size, q + 1 + (c == CARRIAGE_RETURN));
    }
    return 0;
}

// Cuts text[offset, size) into `count` pieces, the first larger than the others. A boundary with no
// line end in reach leaves the piece before it empty.
void place_pieces(const unsigned char* text, Piece* pieces, unsigned count, std::size_t offset,
                  std::size_t size)
{
    const std::size_t shares = FIRST_PIECE_SHARES + (count - 1) * OTHER_PIECE_SHARES;
    const std::size_t share = (size - offset) / shares;
    std::size_t from = offset;
    for (unsigned k = 0; k < count; ++k) {
        pieces[k] = Piece{from, size, 0, from, 0, false};
        if (k + 1 < count) {
            const std::size_t ideal = offset + share * (FIRST_PIECE_SHARES + k * OTHER_PIECE_SHARES);
            const std::size_t next = piece_start(text, std::max(ideal, from + 1), size);
            if (next != 0) {
                pieces[k].to = next;
                from = next;
            } else {
                pieces[k].to = from;
            }
        }
    }
}

// Cuts one piece into the block from entry `first` on; a piece that starts past the block's room is
// left alone (the block filled before it).
void cut_piece(const unsigned char* text, LineIndexBlock* block, uint32_t capacity, Piece* piece,
               std::size_t first)
{
    piece->end = first;
    if (first >= capacity)
        return;
    Cutter cut{text, piece->from, block->entries + first, block->entries + capacity};
    piece->filled = cut_records(cut, piece->from, piece->to);
    piece->recordStart = cut.recordStart;
    piece->end = static_cast<std::size_t>(cut.out - block->entries);
}

// The entry where piece k's first record goes: every piece before it counted.
std::size_t first_entry(const Piece* pieces, unsigned k)
{
    std::size_t first = 0;
    for (unsigned j = 0; j < k; ++j)
        first += pieces[j].records;
    return first;
}

// What the thread of piece k (k >= 1) does: count the piece before it, wait for every count, then cut
// its own piece in the entries after those of the pieces before.
struct PieceJob {
    const unsigned char* text;
    LineIndexBlock* block;
    uint32_t capacity;
    Piece* pieces;
    std::latch* counted;
};

void count_previous_piece(const PieceJob& job, unsigned k)
{
    Piece& previous = job.pieces[k - 1];
    previous.records = count_records(job.text, previous.from, previous.to);
    job.counted->count_down();
}

void cut_after_counts(const PieceJob& job, unsigned k)
{
    job.counted->wait();
    cut_piece(job.text, job.block, job.capacity, &job.pieces[k], first_entry(job.pieces, k));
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

// Every piece boundary is a record start of the cutting from `offset`, so each thread cuts exactly
// the records the single cutting would put there, and the pieces after a full block write nothing.
uint32_t split_records_shared(const char* text, LineIndexBlock* block, uint32_t capacity, uint32_t offset,
                              uint32_t size, unsigned workers, uint32_t minPiece)
{
    const std::size_t n = offset < size ? size - offset : 0;
    unsigned count = std::min(workers, MAX_PIECES);
    if (minPiece > 0 && n / minPiece < count)
        count = static_cast<unsigned>(n / minPiece);
    if (count < 2 || capacity == 0)
        return split_records(text, block, capacity, offset, size);

    const auto* data = reinterpret_cast<const unsigned char*>(text);
    Piece pieces[MAX_PIECES];
    place_pieces(data, pieces, count, offset, size);
    std::latch counted(count - 1);
    const PieceJob job{data, block, capacity, pieces, &counted};
    std::thread helpers[MAX_PIECES];
    bool alone[MAX_PIECES] = {}; // pieces whose thread could not be started: cut by this one
    for (unsigned k = 1; k < count; ++k) {
        try {
            helpers[k] = std::thread([&job, k] {
                count_previous_piece(job, k);
                cut_after_counts(job, k);
            });
        } catch (...) {
            alone[k] = true;
            count_previous_piece(job, k);
        }
    }
    cut_piece(data, block, capacity, &pieces[0], 0);
    for (unsigned k = 1; k < count; ++k) {
        if (alone[k])
            cut_after_counts(job, k);
    }
    for (unsigned k = 1; k < count; ++k) {
        if (helpers[k].joinable())
            helpers[k].join();
    }

    for (unsigned k = 0; k < count; ++k) {
        if (pieces[k].filled) {
            block->count = static_cast<int32_t>(capacity);
            return bytes_left(data, pieces[k].recordStart, size);
        }
    }
    block->count = static_cast<int32_t>(pieces[count - 1].end);
    take_last_piece(data, block, pieces[count - 1].recordStart, size);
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
