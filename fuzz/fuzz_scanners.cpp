// Every line scanner on fuzzed text, pattern and list pieces, each an exact-size heap copy. Results
// are checked against their contract and, where it is short to state, against a plain reference.
#include "fuzz_support.h"

#include "lang/scanners.h"
#include "lang/tables.h"

#include <algorithm>

namespace {

// Caps the pattern and list pieces and sets the range of the fuzzed column and output buffer size.
constexpr size_t PIECE_BYTES = 300;

// One input's decoded values; each piece owns an exact-size heap copy, so any scanner read past it
// is caught.
struct Inputs {
    LanguageId language;
    int32_t column; // a column to start from, somewhere around the text
    int32_t size;   // an output buffer size
    int32_t n;      // an entry number
    Piece pattern;
    Piece list;
    Piece text;
};

// Column of the first occurrence of pattern at or after start, found the slow way.
int32_t reference_find(const Piece& pattern, const Piece& text, int32_t start)
{
    // Columns are 1-based and a start below 1 counts as 1; the loop stops once the pattern would
    // run past the text. An empty pattern always gives 0. Example: pattern "ab", text "xab", start
    // 0: column 1 compares "xa", column 2 matches, result 2.
    for (int32_t column = std::max(start, 1); column + pattern.size - 1 <= text.size; ++column)
        if (pattern.size > 0 && std::memcmp(text.data() + column - 1, pattern.data(), pattern.size) == 0)
            return column;
    return 0;
}

// The n-th comma-ended entry of list, counted the slow way.
std::string reference_entry(const Piece& list, int32_t n)
{
    std::string entry;
    for (int32_t i = 0; i < list.size; ++i) {
        if (list.data()[i] != ',') {
            entry += list.data()[i];
            continue;
        }
        if (--n == 0)
            return entry;
        entry.clear();
    }
    return "<none>";
}

// Tests find_in_list against reference_entry and find_text against reference_find.
void check_lists(const Inputs& in)
{
    // The word lies inside the text, as every caller guarantees.
    const int32_t start = in.text.size == 0 ? 1 : 1 + in.column % (in.text.size + 1);
    // Keeps the word within the text. Example: text size 5, column 7 gives start 2; n 9 gives
    // length 9 % 5 = 4, columns 2 to 5.
    const int32_t length = in.text.size - start + 1 > 0 ? in.n % (in.text.size - start + 2) : 0;
    const int32_t entry = find_in_list(in.text.data(), start, length, in.list.data(), in.list.size);
    FUZZ_REQUIRE(entry >= 0);
    // A result of 0 means no match and is not checked further; a nonzero result must be an entry
    // spelled exactly like the word.
    if (entry > 0)
        FUZZ_REQUIRE(reference_entry(in.list, entry) == std::string(in.text.data() + start - 1, length));

    const int32_t found =
        find_text(in.pattern.data(), in.pattern.size, in.text.data(), in.text.size, in.column);
    // The two must agree on every case, including 0 when there is no match.
    FUZZ_REQUIRE(found == reference_find(in.pattern, in.text, in.column));
}

void check_comments_and_includes(const Inputs& in)
{
    const int32_t len = in.text.size;
    const int32_t start = find_comment_start(in.text.data(), len, in.language);
    FUZZ_REQUIRE(start >= 0 && start <= len);
    // Only range is checked; the end scan starts at the comment start, or at the fuzzed column
    // when no comment was found.
    const int32_t end = find_comment_end(in.text.data(), start > 0 ? start : in.column, len, in.language);
    FUZZ_REQUIRE(end >= 0 && end <= len);
    const int32_t include = find_include(in.text.data(), len, in.language);
    FUZZ_REQUIRE(include >= 0 && include <= len);
}

void check_blanks_and_words(const Inputs& in)
{
    const int32_t len = in.text.size;
    const char* text = in.text.data();
    const int32_t nonBlank = skip_blanks(text, len);
    FUZZ_REQUIRE(nonBlank >= 0 && nonBlank <= len);
    // The result must be the 1-based column of the first non-blank, with only blanks before it.
    if (nonBlank > 0)
        FUZZ_REQUIRE(text[nonBlank - 1] != ' ' && std::count(text, text + nonBlank - 1, ' ') == nonBlank - 1);
    const int32_t blank = find_blank(text, len);
    // The first blank's 1-based column, or 0 when there is none: with length 4 and no blank, (4 +
    // 1) % 5 = 0.
    FUZZ_REQUIRE(blank == (std::find(text, text + len, ' ') - text + 1) % (len + 1));

    int32_t first = in.column;
    // Preset to a value the scanner must overwrite, so a last it never sets fails the lower bound
    // below.
    int32_t last = -99;
    const int32_t result = isolate_word(&first, &last, text, len, in.pattern.data(), in.pattern.size);
    FUZZ_REQUIRE(result == first);
    if (in.column >= 1 && in.column <= len) {
        FUZZ_REQUIRE(first >= 1 && first <= in.column + 1);
        FUZZ_REQUIRE(last <= len && last >= in.column - 1);
    }

    // word_before is given no length: only the columns up to the one given exist.
    const int32_t column = std::clamp(in.column, -1, len);
    // A head of exactly the given columns makes any read past the column an AddressSanitizer
    // error.
    Piece head(text, std::max(column, 0));
    int32_t wordStart = column;
    const int32_t wordLength = word_before(head.data(), &wordStart);
    FUZZ_REQUIRE(wordLength >= 0 && wordLength <= std::max(column, 0));
    if (wordLength > 0)
        FUZZ_REQUIRE(wordStart >= 1 && wordStart + wordLength - 1 <= column);
}

void check_buffers(const Inputs& in)
{
    // Prefilled with 'Z': every byte the text does not supply as a 'Z' must be overwritten, so the
    // expansion has to fill the whole buffer.
    Piece expanded(std::string(static_cast<size_t>(in.size), 'Z'));
    const int32_t columns = expand_tabs(in.text.data(), in.text.size, expanded.data(), in.size);
    FUZZ_REQUIRE(columns >= 0 && columns <= in.size);
    FUZZ_REQUIRE(std::count(expanded.data(), expanded.data() + in.size, 'Z') <=
                 std::count(in.text.data(), in.text.data() + in.text.size, 'Z'));

    Piece upper(std::string(static_cast<size_t>(in.size), 'Z'));
    to_upper(in.text.data(), in.text.size, upper.data(), in.size);
    // Only the bytes both text and buffer hold are compared with upper_table.
    for (int32_t i = 0; i < std::min(in.text.size, in.size); ++i)
        FUZZ_REQUIRE(upper.data()[i] ==
                     static_cast<char>(upper_table[static_cast<unsigned char>(in.text.data()[i])]));

    // The name buffer is the name, its zero and a few bytes more: often too short for the entry.
    const int32_t listSize = in.list.size;
    std::string name(in.pattern.data(), in.pattern.size);
    name.push_back('\0');
    // The buffer is the pattern, a zero and 0 to 15 'N' bytes.
    name.resize(name.size() + static_cast<size_t>(in.size % 16), 'N');
    Piece nameBuffer(name);
    const int32_t appended =
        append_file_type(nameBuffer.data(), nameBuffer.size, in.list.data(), listSize, in.n);
    const size_t stem = name.find('\0');
    const bool listHasEntry =
        in.n >= 1 && std::count(in.list.data(), in.list.data() + listSize, ',') >= static_cast<long>(in.n);
    const std::string entry = listHasEntry ? reference_entry(in.list, in.n) : std::string();
    // It fits when stem, dot, entry and zero fit. Example: stem 3, entry "C", 2 extra bytes: 3 + 2
    // + 1 = 6 bytes, buffer 6, so "ABC.C" is written.
    const bool fits = listHasEntry && stem + 2 + entry.size() <= name.size();
    FUZZ_REQUIRE(appended == (fits ? 0 : 1));
    if (appended == 0) {
        const std::string expected = name.substr(0, stem) + "." + entry;
        FUZZ_REQUIRE(std::memcmp(nameBuffer.data(), expected.c_str(), expected.size() + 1) == 0);
    } else {
        // A failed append must leave the buffer as it was.
        FUZZ_REQUIRE(std::memcmp(nameBuffer.data(), name.data(), name.size()) == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    const LanguageId language = provider.ConsumeIntegralInRange<int32_t>(-1, 8);
    const int32_t column = provider.ConsumeIntegralInRange<int32_t>(-2, PIECE_BYTES + 2);
    const int32_t bufferSize = provider.ConsumeIntegralInRange<int32_t>(0, PIECE_BYTES);
    const int32_t n = provider.ConsumeIntegralInRange<int32_t>(-1, 12);
    const bool ownDelimiters = provider.ConsumeBool();
    // Fuzzed bytes go into the delimiter tables, and a short input is padded with blanks.
    if (ownDelimiters) {
        // The profile file may put any bytes into the delimiter tables.
        std::string starts = provider.ConsumeBytesAsString(COMMENT_TABLE_SIZE);
        std::string ends = provider.ConsumeBytesAsString(COMMENT_TABLE_SIZE);
        starts.resize(COMMENT_TABLE_SIZE, ' ');
        ends.resize(COMMENT_TABLE_SIZE, ' ');
        std::memcpy(comment_starts, starts.data(), COMMENT_TABLE_SIZE);
        std::memcpy(comment_ends, ends.data(), COMMENT_TABLE_SIZE);
    }
    Piece pattern(provider.ConsumeRandomLengthString(PIECE_BYTES));
    Piece list(provider.ConsumeRandomLengthString(PIECE_BYTES));
    Piece text(provider.ConsumeRemainingBytesAsString());
    const Inputs in{language, column, bufferSize, n, std::move(pattern), std::move(list), std::move(text)};

    check_lists(in);
    check_comments_and_includes(in);
    check_blanks_and_words(in);
    check_buffers(in);

    // Restores the tables so the next input starts from the defaults.
    if (ownDelimiters)
        reset_language_tables();
    return 0;
}
