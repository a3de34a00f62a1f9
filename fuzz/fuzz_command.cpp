// The Command dialog's store of a typed command into CommandState, on fuzzed text of any length.
#include "fuzz_support.h"

#include "dialogs/command_text.h"
#include "lang/scanners.h"

namespace {

constexpr int32_t TEXT_SIZE = static_cast<int32_t>(sizeof(CommandRecord::text));
constexpr int32_t SEARCH_SIZE = static_cast<int32_t>(sizeof(CommandRecord::searchText));

// The record sits between guard bytes so that a write past any of its fields shows.
struct Guarded {
    unsigned char before[16];
    CommandRecord state;
    unsigned char after[16];
};

void check_guards(const Guarded& block)
{
    for (unsigned char byte : block.before)
        FUZZ_REQUIRE(byte == 0xA5);
    for (unsigned char byte : block.after)
        FUZZ_REQUIRE(byte == 0xA5);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    // A length the caller claims may exceed what the buffer holds; the function reads no further
    // than the cut, so the piece only needs the cut's worth.
    const int32_t claimed = provider.ConsumeIntegralInRange<int32_t>(-4, 64);
    const std::string typed = provider.ConsumeRemainingBytesAsString();
    const int32_t readable = claimed < 0 ? 0 : (claimed < TEXT_SIZE - 1 ? claimed : TEXT_SIZE - 1);
    if (static_cast<int32_t>(typed.size()) < readable)
        return 0;
    Piece piece(typed.data(), readable);

    Guarded block;
    std::memset(&block, 0xA5, sizeof block);
    block.state.length = 7;
    block.state.searchLength = 5;
    block.state.pending = 0;
    block.state.exactCase = 0;
    const CommandRecord before = block.state;

    const CommandOutcome outcome = store_command(piece.data(), claimed, &block.state);
    check_guards(block);
    const CommandRecord& state = block.state;

    // The text is always the cut copy, zero-terminated.
    FUZZ_REQUIRE(std::memcmp(state.text, piece.data(), static_cast<size_t>(readable)) == 0);
    FUZZ_REQUIRE(state.text[readable] == 0);
    FUZZ_REQUIRE(std::strlen(state.text) <= static_cast<size_t>(TEXT_SIZE - 1));
    FUZZ_REQUIRE(state.exactCase == before.exactCase);

    if (readable == 0) {
        FUZZ_REQUIRE(outcome == CommandOutcome::Empty);
    } else {
        const char command = piece.data()[0];
        const bool known = command == SEARCH_ANY_CASE || command == SEARCH_AS_TYPED || command == GOTO_RECORD;
        FUZZ_REQUIRE(outcome == (known ? CommandOutcome::Accepted : CommandOutcome::Rejected));
    }
    FUZZ_REQUIRE(state.length == (readable == 0 ? before.length : readable));
    if (outcome != CommandOutcome::Accepted) {
        FUZZ_REQUIRE(state.searchLength == before.searchLength);
        FUZZ_REQUIRE(state.pending == before.pending);
        FUZZ_REQUIRE(std::memcmp(state.searchText, before.searchText, sizeof state.searchText) == 0);
        return 0;
    }

    FUZZ_REQUIRE(state.pending == 1);
    FUZZ_REQUIRE(state.length >= 1 && state.length <= TEXT_SIZE - 1);
    const char command = state.text[0];
    if (command == GOTO_RECORD) {
        FUZZ_REQUIRE(state.searchLength == before.searchLength);
        FUZZ_REQUIRE(std::memcmp(state.searchText, before.searchText, sizeof state.searchText) == 0);
        return 0;
    }
    FUZZ_REQUIRE(state.searchLength == readable - 1);
    FUZZ_REQUIRE(state.searchLength >= 0 && state.searchLength < SEARCH_SIZE);
    if (command == SEARCH_AS_TYPED) {
        FUZZ_REQUIRE(
            std::memcmp(state.searchText, piece.data() + 1, static_cast<size_t>(state.searchLength)) == 0);
    } else {
        char upper[SEARCH_SIZE];
        to_upper(piece.data() + 1, state.searchLength, upper, SEARCH_SIZE);
        FUZZ_REQUIRE(std::memcmp(state.searchText, upper, static_cast<size_t>(state.searchLength)) == 0);
        // Upper-casing is settled: a second pass changes nothing.
        char again[SEARCH_SIZE];
        to_upper(upper, state.searchLength, again, SEARCH_SIZE);
        FUZZ_REQUIRE(std::memcmp(again, upper, static_cast<size_t>(state.searchLength)) == 0);
    }
    // The bytes past the search text are the ones there before.
    FUZZ_REQUIRE(std::memcmp(state.searchText + state.searchLength, before.searchText + state.searchLength,
                             static_cast<size_t>(SEARCH_SIZE - state.searchLength)) == 0);
    return 0;
}
