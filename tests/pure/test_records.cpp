// Cutting a file block into records, the chained index blocks, and finding records again.
#include "docs/documents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds the index chain of `text` the way the opener does. With `forcedCapacity` above 0 every block
// gets that room instead of the opener's rule, so that block boundaries fall everywhere.
DocumentSlot index_text(const std::string& text, uint32_t forcedCapacity = 0)
{
    DocumentSlot slot{};
    // The slot points into the caller's string, which must outlive the slot; the cast only matches
    // the field's type, and nothing here writes through it.
    slot.text = const_cast<char*>(text.data());
    slot.size = static_cast<uint32_t>(text.size());
    // link always holds the address of the pointer the next block must fill, so the first block
    // and the later ones are appended the same way.
    LineIndexBlock** link = &slot.lines;
    uint32_t remainder = slot.size;
    // split_records returns how many bytes are still to be cut, so the loop ends at 0. Empty text
    // therefore gets no block, and a lone trailing ctrl-Z left after a full block also gives 0.
    while (remainder > 0) {
        // The opener's rule scales with what is left: for 400 000 bytes the first block gets
        // 400000 / 40 + 1024 = 11024 entries.
        const uint32_t capacity = forcedCapacity > 0 ? forcedCapacity : remainder / 40 + 1024;
        // The entries are sized by line_block_bytes after the header. malloc leaves the header
        // unset, so next and count are set before the block joins the chain.
        auto* block = static_cast<LineIndexBlock*>(std::malloc(line_block_bytes(capacity)));
        block->next = nullptr;
        block->count = 0;
        *link = block;
        link = &block->next;
        // The start of this block's cut is the text size less the remainder. For "A\r\nB\r\nC"
        // with room 1, the remainder goes 7, 4, 1, 0, so the blocks start at 0, 3 and 6.
        remainder = split_records(slot.text, block, capacity, slot.size - remainder, slot.size);
        // find_record counts through the blocks, so the slot total must be the sum of every
        // block's count.
        slot.records += block->count;
    }
    return slot;
}

// Frees each block in the chain, including any a test has linked in by hand. The text is left
// alone because it belongs to the caller's string, and lines ends up null.
void free_index(DocumentSlot& slot)
{
    while (slot.lines != nullptr) {
        LineIndexBlock* next = slot.lines->next;
        std::free(slot.lines);
        slot.lines = next;
    }
}

int block_count(const DocumentSlot& slot)
{
    int blocks = 0;
    for (const LineIndexBlock* block = slot.lines; block != nullptr; block = block->next)
        ++blocks;
    return blocks;
}

// Every record through find_record, checked to lie inside the text.
std::vector<std::string> records_of(const DocumentSlot& slot)
{
    std::vector<std::string> records;
    for (int32_t i = 0; i < slot.records; ++i) {
        const LineEntry* entry = find_record(&slot, i);
        // Stopping at the first missing record keeps a broken index from reporting one failure per
        // later index.
        if (entry == nullptr) {
            ADD_FAILURE() << "record " << i << " of " << slot.records << " not found";
            break;
        }
        // The sum is widened to size_t so that offset plus length cannot wrap in 32 bits before it
        // is compared.
        EXPECT_LE(std::size_t(entry->offset) + entry->length, slot.size);
        // Building the string from a pointer and a length keeps NUL bytes inside a record.
        records.emplace_back(record_start(&slot, entry), entry->length);
    }
    // One past the last record must give no entry.
    EXPECT_EQ(find_record(&slot, slot.records), nullptr);
    return records;
}

// What the cutting must give, written the slow and obvious way.
std::vector<std::string> expected_records(const std::string& text)
{
    std::vector<std::string> records;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            records.push_back(text.substr(start, i - start));
            // A carriage return swallows the byte after it, whatever that byte is, while a line
            // feed takes only itself. For "A\rB\r" this gives "A", then skips 'B', then gives an
            // empty record.
            i += text[i] == '\r' ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // When a carriage return is the last byte, i and start pass the size and nothing more is
    // added. A remaining piece is dropped only when it is exactly one ctrl-Z.
    if (start < text.size() && text.substr(start) != "\x1A")
        records.push_back(text.substr(start));
    return records;
}

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> records;
};

// An initializer list keeps embedded zero bytes, which a plain literal passed to std::string would
// cut off.
std::string bytes(std::initializer_list<char> list)
{
    return std::string(list);
}

const SplitCase split_cases[] = {
    {"cr lf pairs", "A\r\nB\r\n", {"A", "B"}},
    {"empty line between cr lf", "A\r\n\r\nB\r\n", {"A", "", "B"}},
    {"byte after cr skipped whatever it is", "A\rB\r", {"A", ""}},
    {"cr as last byte", "A\r", {"A"}},
    {"cr cr: second cr skipped", "A\r\rB\r\n", {"A", "B"}},
    {"lf only", "A\nB\n", {"A", "B"}},
    {"lf only, last line unended", "A\nB", {"A", "B"}},
    {"cr lf cr", "\r\n\r", {"", ""}},
    {"lf cr", "\n\r", {"", ""}},
    {"cr lf lf: the second lf ends an empty line", "A\r\n\nB", {"A", "", "B"}},
    {"empty lines of lf", "\n\n\n", {"", "", ""}},
    {"last piece kept whole", "A\r\nlast piece", {"A", "last piece"}},
    {"no line end at all", "single", {"single"}},
    {"nul and ctrl-z inside records",
     bytes({'A', 0, 'B', '\r', '\n', 0x1A, 'C', '\n'}),
     {bytes({'A', 0, 'B'}), bytes({0x1A, 'C'})}},
    {"lone ctrl-z after the last cr lf", "A\r\nB\r\n\x1A", {"A", "B"}},
    {"lone ctrl-z after the last lf", "A\n\x1A", {"A"}},
    {"ctrl-z followed by more bytes is kept", "A\r\n\x1A\x1A", {"A", "\x1A\x1A"}},
    {"ctrl-z then a line end is a record", "A\n\x1A\n", {"A", "\x1A"}},
    {"lone ctrl-z file", "\x1A", {}},
    {"lone nul file", bytes({0}), {bytes({0})}},
    {"line ends across the 32-byte scan",
     std::string(31, 'x') + "\r\n" + std::string(30, 'y') + "\r\n\n",
     {std::string(31, 'x'), std::string(30, 'y'), ""}},
    {"cr at the end of a 32-byte chunk",
     std::string(31, 'x') + "\r" + "\nrest",
     {std::string(31, 'x'), "rest"}},
    {"cr at the end of a chunk, then a chunk of line feeds only",
     std::string(31, 'x') + "\r" + "\n" + std::string(31, 'z') + "\n\n",
     {std::string(31, 'x'), std::string(31, 'z'), ""}},
};

// The parameter is the forced block room that is handed to index_text.
class SplitRecords : public ::testing::TestWithParam<uint32_t> {};

// The same records whatever room the blocks have: the opener's rule (0), and tiny blocks that put a
// block boundary after every record or two.
TEST_P(SplitRecords, CasesGiveTheirRecords)
{
    for (const SplitCase& c : split_cases) {
        SCOPED_TRACE(c.name);
        DocumentSlot slot = index_text(c.text, GetParam());
        EXPECT_EQ(records_of(slot), c.records);
        EXPECT_EQ(slot.records, static_cast<int32_t>(c.records.size()));
        free_index(slot);
    }
}

// 0 uses the opener's rule; 1 to 3 put a block boundary after every record or few.
INSTANTIATE_TEST_SUITE_P(BlockRoom, SplitRecords, ::testing::Values(0u, 1u, 2u, 3u));

TEST(SplitRecordsTest, EmptyTextNeedsNoBlock)
{
    DocumentSlot slot = index_text("");
    EXPECT_EQ(slot.lines, nullptr);
    EXPECT_EQ(slot.records, 0);
    EXPECT_EQ(find_record(&slot, 0), nullptr);
}

TEST(SplitRecordsTest, NothingLeftToSplitGivesAnEmptyBlock)
{
    const std::string text = "A\r\n";
    LineIndexBlock* block = static_cast<LineIndexBlock*>(std::malloc(line_block_bytes(4)));
    block->count = 7;
    // A start equal to the size leaves nothing to cut: the call returns 0 and resets the stale
    // count of 7.
    EXPECT_EQ(split_records(text.data(), block, 4, 3, 3), 0u);
    EXPECT_EQ(block->count, 0);
    std::free(block);
}

TEST(SplitRecordsTest, RecordsPointIntoTheText)
{
    const std::string text = "ab\r\ncd\nef";
    DocumentSlot slot = index_text(text);
    ASSERT_EQ(slot.records, 3);
    EXPECT_EQ(record_start(&slot, find_record(&slot, 0)), text.data());
    // "ab\r\n" takes four bytes, so "cd" starts at 4, and "cd\n" ends at 7, where "ef" starts.
    EXPECT_EQ(record_start(&slot, find_record(&slot, 1)), text.data() + 4);
    EXPECT_EQ(record_start(&slot, find_record(&slot, 2)), text.data() + 7);
    free_index(slot);
}

// A full block stops after the byte that follows the carriage return, so the next block starts at
// the next record, not at the line feed.
TEST(SplitRecordsTest, FullBlockAfterCarriageReturnSkipsItsLineFeed)
{
    const std::string text = "A\r\nB\r\nC";
    LineIndexBlock* block = static_cast<LineIndexBlock*>(std::malloc(line_block_bytes(1)));
    // A return of 4 means the next start is 7 - 4 = 3, just past the line feed.
    EXPECT_EQ(split_records(text.data(), block, 1, 0, 7), 4u);
    ASSERT_EQ(block->count, 1);
    EXPECT_EQ(text.substr(block->entries[0].offset, block->entries[0].length), "A");

    EXPECT_EQ(split_records(text.data(), block, 1, 3, 7), 1u);
    ASSERT_EQ(block->count, 1);
    EXPECT_EQ(text.substr(block->entries[0].offset, block->entries[0].length), "B");

    // The unended last record still fills the block, and a return of 0 says nothing is left.
    EXPECT_EQ(split_records(text.data(), block, 1, 6, 7), 0u);
    ASSERT_EQ(block->count, 1);
    EXPECT_EQ(text.substr(block->entries[0].offset, block->entries[0].length), "C");
    std::free(block);
}

TEST(SplitRecordsTest, FullBlockBeforeALoneCtrlZNeedsNoFurtherBlock)
{
    const std::string text = "A\r\n\x1A";
    DocumentSlot slot = index_text(text, 1);
    // After "A" fills the one-entry block, only the lone ctrl-Z remains. It makes no record, so no
    // second block is needed.
    EXPECT_EQ(block_count(slot), 1);
    EXPECT_EQ(records_of(slot), std::vector<std::string>{"A"});
    free_index(slot);
}

// A block with room for as many records as one 32-byte chunk holds line feeds is filled by that chunk
// and no further.
TEST(SplitRecordsTest, ChunkOfLineFeedsFillsTheBlockExactly)
{
    // Rooms just below, at and just above the 32 line feeds a chunk holds.
    for (uint32_t room : {31u, 32u, 33u}) {
        SCOPED_TRACE(room);
        // 96 line feeds are three full 32-byte chunks, followed by an unended record.
        const std::string text = std::string(96, '\n') + "x";
        DocumentSlot slot = index_text(text, room);
        for (const LineIndexBlock* block = slot.lines; block != nullptr; block = block->next)
            ASSERT_LE(block->count, static_cast<int32_t>(room));
        std::vector<std::string> expected(96, "");
        expected.push_back("x");
        EXPECT_EQ(records_of(slot), expected);
        free_index(slot);
    }
}

TEST(SplitRecordsTest, HundredThousandShortLinesTakeChainedBlocks)
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "ab\r\n";
    DocumentSlot slot = index_text(text);
    EXPECT_EQ(slot.records, 100000);
    EXPECT_GT(block_count(slot), 2);
    ASSERT_NE(slot.lines, nullptr);
    // The whole text is 100 000 × 4 = 400 000 bytes.
    EXPECT_EQ(slot.lines->count, 11024); // 400 000 / 40 + 1024

    const LineEntry* first_of_second = find_record(&slot, 11024);
    ASSERT_NE(first_of_second, nullptr);
    // find_record returns the entry inside its block, not a copy.
    EXPECT_EQ(first_of_second, &slot.lines->next->entries[0]);
    EXPECT_EQ(std::string(record_start(&slot, first_of_second), first_of_second->length), "ab");

    const std::vector<std::string> records = records_of(slot);
    ASSERT_EQ(records.size(), 100000u);
    for (std::size_t i = 0; i < records.size(); ++i)
        ASSERT_EQ(records[i], "ab") << "record index " << i;
    free_index(slot);
}

// Random mixes of line ends, end-of-file marks and NULs, long enough to cross the 32-byte scan
// steps, against the obvious cutting, with blocks of every size. Texts without a carriage return
// take the quick path of the cutting, and blocks of about 32 entries fill up inside it.
TEST(SplitRecordsTest, RandomTextMatchesTheObviousCutting)
{
    // The fixed seed makes a failing round reproducible.
    std::mt19937 random(12345);
    // The first four bytes are line ends, the end-of-file mark and NUL; the rest are ordinary
    // letters.
    const char alphabet[] = {'\r', '\n', 0x1A, 0, 'a', 'b', 'c', 'd', 'e', 'f'};
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 400, ' ');
        // Some texts are mostly line ends, others mostly long records.
        const unsigned lineEndWeight = 1 + random() % 9;
        // Every fourth round starts its picks at index 1 and so never draws a carriage return.
        const unsigned firstLineEnd = round % 4 == 0 ? 1 : 0; // no carriage return
        for (char& c : text)
            c = random() % 10 < lineEndWeight ? alphabet[firstLineEnd + random() % (4 - firstLineEnd)]
                                              : alphabet[4 + random() % 6];
        // The capacity cycles through the opener's rule, tiny blocks of 1 to 5, and blocks of 28
        // to 37 around the 32-byte chunk.
        const uint32_t capacity = round % 3 == 0   ? 0
                                  : round % 3 == 1 ? 1 + random() % 5
                                                   : 28 + random() % 10;
        SCOPED_TRACE("round " + std::to_string(round) + ", capacity " + std::to_string(capacity));
        DocumentSlot slot = index_text(text, capacity);
        ASSERT_EQ(records_of(slot), expected_records(text));
        free_index(slot);
    }
}

TEST(FindRecordTest, OutsideTheIndexIsNone)
{
    const std::string text = "A\nB\nC\n";
    // With room 2, "A" and "B" fill the first block and "C" goes into a second one.
    DocumentSlot slot = index_text(text, 2);
    ASSERT_EQ(block_count(slot), 2);
    EXPECT_EQ(find_record(&slot, -1), nullptr);
    EXPECT_EQ(find_record(&slot, 3), nullptr);
    EXPECT_EQ(std::string(record_start(&slot, find_record(&slot, 2)), 1), "C");
    EXPECT_EQ(find_record(nullptr, 0), nullptr);
    free_index(slot);
}

// Blocks that ended up with no entries are passed over.
TEST(FindRecordTest, SkipsEmptyBlocks)
{
    const std::string text = "A\nB\n";
    DocumentSlot slot = index_text(text, 1);
    ASSERT_EQ(block_count(slot), 2);
    // The empty block is linked between the two real ones. free_index frees it with the rest
    // because it is in the chain.
    auto* empty = static_cast<LineIndexBlock*>(std::malloc(line_block_bytes(1)));
    empty->count = 0;
    empty->next = slot.lines->next;
    slot.lines->next = empty;
    EXPECT_EQ(std::string(record_start(&slot, find_record(&slot, 1)), 1), "B");
    free_index(slot);
}

// document_table is shared by all tests, so it is zeroed before and after each test to keep slot
// state from leaking between them.
class SlotTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (DocumentSlot& slot : document_table)
            slot = DocumentSlot{};
    }
    void TearDown() override { SetUp(); }
};

TEST_F(SlotTable, FindSlotTakesTheFirstMatchAndNeverAFreeSlot)
{
    // The duplicate client at index 9 shows that find_slot returns the first match.
    document_table[3].client = 77;
    document_table[9].client = 77;
    EXPECT_EQ(find_slot(77), &document_table[3]);
    EXPECT_EQ(find_slot(78), nullptr);
    // A zeroed slot has client 0, so looking for 0 must not return a free slot.
    EXPECT_EQ(find_slot(0), nullptr);
}

TEST_F(SlotTable, FreeSlotIsTheLowestFreeIndex)
{
    EXPECT_EQ(find_free_slot(), &document_table[0]);
    document_table[0].client = 5;
    // A reserved slot counts as taken even though it has no client.
    document_table[1].client = SLOT_RESERVED;
    EXPECT_EQ(find_free_slot(), &document_table[2]);
    // With every slot taken, there is no free one to return.
    for (DocumentSlot& slot : document_table)
        slot.client = 9;
    EXPECT_EQ(find_free_slot(), nullptr);
}

} // namespace
