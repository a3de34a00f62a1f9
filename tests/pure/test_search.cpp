// The document search through the file block against the rule it stands for: record by record from
// the given one, records no longer than the limit skipped, each record's own bytes (upper-cased
// through upper_table unless the case counts) searched for the pattern.
#include "docs/documents.h"
#include "lang/scanners.h"
#include "view/record_text.h"
#include "view/search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// A document held by the test: its text and an index chain whose blocks hold `capacity` records.
struct Document {
    std::string text;
    DocumentSlot slot{};

    // Builds the index chain as the program's documents have it. Each pass allocates one block,
    // links it at the end of the chain and lets split_records fill it with up to `capacity`
    // records. split_records returns how many bytes are still unsplit, and the loop ends when none
    // are left. Empty text allocates no block and leaves `records` at zero.
    Document(std::string bytes, uint32_t capacity) : text(std::move(bytes))
    {
        slot.text = text.data();
        slot.size = static_cast<uint32_t>(text.size());
        // `link` always points at the field that takes the next block: first slot.lines, then each
        // block's `next`. This lets one assignment append.
        LineIndexBlock** link = &slot.lines;
        for (uint32_t remainder = slot.size; remainder > 0;) {
            auto* block = static_cast<LineIndexBlock*>(std::malloc(line_block_bytes(capacity)));
            // malloc leaves `next` undefined, and the destructor walks the chain until it meets a
            // null.
            block->next = nullptr;
            *link = block;
            link = &block->next;
            // slot.size - remainder is the offset of the first unsplit byte. For 20 bytes the
            // first pass starts at 0; if it leaves 8, the next starts at 12.
            remainder = split_records(slot.text, block, capacity, slot.size - remainder, slot.size);
            slot.records += block->count;
        }
    }
    // Frees the blocks one by one; the text itself belongs to the string member.
    ~Document()
    {
        while (slot.lines != nullptr) {
            LineIndexBlock* next = slot.lines->next;
            std::free(slot.lines);
            slot.lines = next;
        }
    }
    // A copy would keep slot.text pointing into the other object's string, and both destructors
    // would free the same blocks.
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
};

// The rule, one record at a time with a copy of each.
int32_t search_record_by_record(const DocumentSlot* slot, int32_t from, const std::string& pattern,
                                int32_t longerThan, bool exactCase)
{
    // A negative `from` starts at record 0. A `from` at or past the last record reads nothing and
    // gives -1.
    for (int32_t i = std::max(from, 0); i < slot->records; ++i) {
        const LineEntry* entry = find_record(slot, i);
        const int32_t length = record_length(entry);
        // A record exactly as long as the limit is passed over too. With limit 4, "abcd" is
        // skipped and "abcde" is the first that counts.
        if (length <= longerThan)
            continue;
        // The copy keeps the document's bytes untouched when they are upper-cased below.
        std::string bytes(record_text(slot, entry), length);
        if (!exactCase)
            to_upper(bytes.data(), length, bytes.data(), length);
        // A nonzero result from find_text counts as found.
        if (find_text(pattern.data(), static_cast<int32_t>(pattern.size()), bytes.data(), length, 1) != 0)
            return i;
    }
    return -1;
}

// Runs the block search under test on the document's slot, with the same arguments the
// record-by-record rule takes.
int32_t search(const Document& document, int32_t from, const std::string& pattern, int32_t longerThan,
               bool exactCase)
{
    return find_record_holding(&document.slot, from, pattern.data(), static_cast<int32_t>(pattern.size()),
                               longerThan, exactCase);
}

struct Case {
    const char* name;
    std::string text;
    int32_t from;
    std::string pattern;
    int32_t longerThan;
    bool exactCase;
    int32_t expected;
};

TEST(BlockSearch, CasesWhereTheBlockAndTheRecordsDiffer)
{
    // The needle begins after 290 bytes, at column 291. That puts the whole match past column 255,
    // in a record 306 bytes long.
    const std::string longRecord = std::string(290, 'x') + "needle" + std::string(10, 'x');
    // clang-format off
    const Case cases[] = {
        {"any case", "one\r\ntwo\r\nsome Needle here\r\n", 0, "NEEDLE", 7, false, 2},
        {"as typed", "one\r\nsome Needle here\r\nsome needle\r\n", 0, "needle", 7, true, 2},
        {"from the given record on", "needle x\r\nneedle y\r\n", 1, "NEEDLE", 7, false, 1},
        {"line ends fold to blanks but a match never spans them", "abc\r\nxyz\r\n", 0, "C  X", 0, false, -1},
        {"a line feed alone ends a record too", "abc\nxyz\n", 0, "C X", 0, false, -1},
        {"the byte after a carriage return belongs to no record", "ab\rXcd\r\n", 0, "Xcd", 0, true, -1},
        {"a record no longer than the limit is passed over", "abc\r\nabcd\r\nabcde\r\n", 0, "ABC", 4, false, 2},
        {"a record past column 255 is compared in full", longRecord + "\r\n", 0, "NEEDLE", 7, false, 0},
        {"control bytes and bytes from 126 on fold to blanks", std::string("a\x01\xe9z\r\n", 6), 0, "A  Z", 0,
         false, 0},
        {"lower case in the pattern never matches an upper-cased record", "abc\r\n", 0, "abc", 0, false, -1},
        {"a pattern of blanks only", "abc\r\nab  c\r\n", 0, "  ", 0, false, 1},
        {"the last record without a line end", "x\r\nlast needle", 0, "NEEDLE", 7, false, 1},
        {"an empty pattern is in no record", "abc\r\n", 0, "", 0, false, -1},
        {"from past the last record", "abc\r\n", 1, "ABC", 0, false, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With capacity 1 every record sits in a block of its own, so the search crosses a block
        // boundary at each record. With 1024 all the records share one block.
        for (uint32_t capacity : {1u, 1024u}) {
            Document document(c.text, capacity);
            // The rule is checked against the expected record as well, so the table pins the rule
            // and not only the agreement of the two searches.
            EXPECT_EQ(search_record_by_record(&document.slot, c.from, c.pattern, c.longerThan, c.exactCase),
                      c.expected)
                << "the rule itself";
            EXPECT_EQ(search(document, c.from, c.pattern, c.longerThan, c.exactCase), c.expected);
        }
    }
}

// Random documents of few distinct bytes, so that patterns are found often, near line ends and in
// records too short to count; random patterns, taken from the text or made up, upper-cased or not.
TEST(BlockSearch, GivesTheRecordTheRecordByRecordRuleGives)
{
    // The explicit length 16 is needed because the literal holds a zero byte, which would
    // otherwise end the string early.
    const std::string alphabet("aAbB{_1 \t\x00\x01\x1a\x7e\x7f\x80\xe9\xff", 16);
    // A fixed seed makes a failing round repeat on every run.
    std::mt19937 random(20240611);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int found = 0;
    int notFound = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        const int records = pick(40);
        for (int r = 0; r < records; ++r) {
            // About one record in twelve is 250 to 309 bytes long, reaching past column 255. The
            // rest are 0 to 11 bytes.
            const int length = pick(12) == 0 ? 250 + pick(60) : pick(12);
            for (int i = 0; i < length; ++i)
                text += alphabet[pick(static_cast<int>(alphabet.size()))];
            const int end = pick(4);
            // A line feed alone and a carriage return alone each come a quarter of the time, and
            // CR LF half of the time.
            text += end == 0 ? "\n" : end == 1 ? "\r" : "\r\n";
        }
        if (pick(2) == 0) // sometimes the last record has no line end
            text.append(std::string(pick(5), 'a'));
        // A capacity of 1 to 6 records per block puts block boundaries at varied records.
        Document document(text, 1 + pick(6));
        for (int query = 0; query < 8; ++query) {
            std::string pattern;
            const int length = 1 + pick(5);
            // Two queries in three take a slice of the text. Such a slice may span a line end or,
            // through substr, be cut short at the end of the text.
            if (!text.empty() && pick(3) != 0) {
                const int at = pick(static_cast<int>(text.size()));
                pattern = text.substr(at, length);
            } else {
                for (int i = 0; i < length; ++i)
                    pattern += alphabet[pick(static_cast<int>(alphabet.size()))];
            }
            const bool exactCase = pick(2) == 0;
            // In any-case queries, three in four upper-case the pattern so that it can match. The
            // rest keep any lower case, and lower case never matches an upper-cased record.
            if (!exactCase && pick(4) != 0)
                to_upper(pattern.data(), static_cast<int32_t>(pattern.size()), pattern.data(),
                         static_cast<int32_t>(pattern.size()));
            // `from` ranges over 0 to `records`, the last value being one past the last record.
            const int32_t from = pick(document.slot.records + 1);
            // The limit runs from 0 to two above the pattern's length, so sometimes every record
            // able to hold the pattern is still too short to count.
            const int32_t longerThan = pick(static_cast<int>(pattern.size()) + 3);
            const int32_t expected =
                search_record_by_record(&document.slot, from, pattern, longerThan, exactCase);
            // ASSERT ends the test at the first disagreement rather than repeating it over
            // thousands of queries.
            ASSERT_EQ(search(document, from, pattern, longerThan, exactCase), expected)
                << "round " << round << " from " << from << " longer than " << longerThan
                << (exactCase ? " as typed" : " any case") << " pattern of " << pattern.size() << " bytes";
            ++(expected >= 0 ? found : notFound);
        }
    }
    // Both outcomes must be common for the comparison to mean something.
    EXPECT_GT(found, 5000);
    // 4000 rounds of 8 queries make 32000 searches, and each outcome must be more than 5000 of
    // them.
    EXPECT_GT(notFound, 5000);
}

} // namespace
