// Cutting a fuzzed file into records through a chain of index blocks, as the opener does, then
// reaching every record again with find_record.
#include "fuzz_support.h"

#include "docs/documents.h"

namespace {

// The opener's room per block, or a small one so that block boundaries fall everywhere.
uint32_t block_capacity(uint32_t remainder, uint32_t smallCapacity)
{
    return smallCapacity > 0 ? smallCapacity : remainder / 40 + 1024;
}

void index_and_check(const Piece& file, uint32_t smallCapacity)
{
    DocumentSlot slot{};
    slot.text = file.data();
    slot.size = static_cast<uint32_t>(file.size);
    LineIndexBlock** link = &slot.lines;
    uint32_t remainder = slot.size;
    while (remainder > 0) {
        const uint32_t capacity = block_capacity(remainder, smallCapacity);
        auto* block = static_cast<LineIndexBlock*>(std::malloc(line_block_bytes(capacity)));
        block->next = nullptr;
        block->count = 0;
        *link = block;
        link = &block->next;
        const uint32_t left = split_records(slot.text, block, capacity, slot.size - remainder, slot.size);
        FUZZ_REQUIRE(block->count >= 0 && static_cast<uint32_t>(block->count) <= capacity);
        FUZZ_REQUIRE(left < remainder || (left == 0 && remainder == 0));
        remainder = left;
        slot.records += block->count;
    }

    // Every entry lies inside the text, after the one before it.
    std::size_t previousEnd = 0;
    int32_t entries = 0;
    for (const LineIndexBlock* block = slot.lines; block != nullptr; block = block->next) {
        for (int32_t i = 0; i < block->count; ++i, ++entries) {
            const LineEntry& entry = block->entries[i];
            FUZZ_REQUIRE(entry.offset >= previousEnd);
            FUZZ_REQUIRE(std::size_t(entry.offset) + entry.length <= slot.size);
            previousEnd = std::size_t(entry.offset) + entry.length;
        }
    }
    FUZZ_REQUIRE(entries == slot.records);

    // find_record reaches exactly those entries.
    int32_t reached = 0;
    while (find_record(&slot, reached) != nullptr)
        ++reached;
    FUZZ_REQUIRE(reached == entries);
    FUZZ_REQUIRE(find_record(&slot, -1) == nullptr);

    while (slot.lines != nullptr) {
        LineIndexBlock* next = slot.lines->next;
        std::free(slot.lines);
        slot.lines = next;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Piece file(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    index_and_check(file, 0);
    // The first byte also picks a small block capacity for a second indexing of the same text.
    if (size > 0)
        index_and_check(file, 1 + data[0] % 8);
    return 0;
}
