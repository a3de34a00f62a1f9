// Block nesting over one record.
#include "lang/blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MatchBlock, Cases)
{
    const struct {
        std::string text;
        int32_t len; // -1: the whole text
        int32_t depth, start;
        LanguageId language;
        int32_t expected;
    } cases[] = {
        {"begin x := 1 end", -1, 1, 1, LANG_PAS, 1},
        {"DO WHILE(X); END;", -1, 1, 1, LANG_SRX, 1},
        {"{ a; } }", -1, 1, 1, LANG_C, 0},   // the second brace ends the block
        {"{ a; } } {", -1, 1, 1, LANG_C, 0}, // nothing after the closing brace is scanned
        {"X = ENDING;", -1, 1, 1, LANG_SRX, 1},
        {"A_END;", -1, 1, 1, LANG_PAS, 1}, // the underscore touches END
        {"END_A;", -1, 1, 1, LANG_PAS, 1},
        {"END END", -1, 2, 1, LANG_PAS, 0},
        {"end", -1, 1, 1, LANG_PAS, 0},
        {"x END", -1, 1, 1, LANG_PAS, 0},       // nothing follows the closer
        {"Begin x End", -1, 1, 1, LANG_PAS, 1}, // mixed case is no block word
        {"end", -1, 1, 1, LANG_SRX, 1},         // SRX has no lower-case block words
        {"begin x", -1, 1, 6, LANG_PAS, 1},     // the opening word itself is skipped
        {"BEGIN BEGIN", -1, 1, 1, LANG_PAS, 3},
        {"DO;END", -1, 1, 1, LANG_SRX, 1},
        {"ENDING END", -1, 1, 1, LANG_SRX, 1},    // the invalid first END hides the valid one
        {"ENDING DO END", -1, 1, 1, LANG_SRX, 1}, // once DO moves start past it, END is seen
        {"BEGINNER END", -1, 1, 1, LANG_PAS, 0},
        {"a{b{c}d", -1, 1, 1, LANG_C, 2}, // braces need no boundary
        {"}{", -1, 2, 1, LANG_C, 2},      // the closer comes first, then the opener
        {"END", 2, 1, 1, LANG_PAS, 1},    // only len characters are looked at
        {"END", -1, 0, 1, LANG_PAS, 0},   // depth 0 is not scanned
        {"END", -1, 1, 4, LANG_PAS, 1},   // start past the text
        {"END }", -1, 1, 1, LANG_KVT, 1},
        {"END }", -1, 1, 1, LANG_ASM, 1},
        {"END }", -1, 1, 1, LANG_FOR, 1},
        {"END }", -1, 3, 1, LANG_NONE, 3},
        {"END }", -1, 1, 1, 7, 1},
        {"", -1, 1, 1, LANG_C, 1},
    };
    for (const auto& c : cases) {
        int32_t len = c.len < 0 ? static_cast<int32_t>(c.text.size()) : c.len;
        std::vector<char> text(c.text.begin(), c.text.begin() + len);
        EXPECT_EQ(match_block(text.data(), len, c.depth, c.start, c.language), c.expected)
            << "\"" << c.text << "\" depth " << c.depth << " start " << c.start << " language " << c.language;
    }
}

} // namespace
