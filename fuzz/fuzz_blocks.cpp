// Block matching on a fuzzed record, depth, start column and language.
#include "fuzz_support.h"

#include "lang/blocks.h"

#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    const LanguageId language = provider.ConsumeIntegralInRange<int32_t>(-1, 8);
    const int32_t depth = provider.ConsumeBool() ? INT32_MAX - provider.ConsumeIntegralInRange<int32_t>(0, 2)
                                                 : provider.ConsumeIntegralInRange<int32_t>(-2, 100);
    const int32_t start = provider.ConsumeIntegralInRange<int32_t>(-2, 600);
    Piece text(provider.ConsumeRemainingBytesAsString());

    const int32_t result = match_block(text.data(), text.size, depth, start, language);
    // Every step takes one block word and moves at least one column on.
    const int64_t steps = static_cast<int64_t>(result) - depth;
    FUZZ_REQUIRE(steps <= text.size && -steps <= text.size);
    if (depth <= 0 || start > text.size || language < LANG_PAS || language > LANG_C)
        FUZZ_REQUIRE(result == depth);
    else
        FUZZ_REQUIRE(result >= 0);
    return 0;
}
