// Block nesting over one record: the words that open and close blocks in PAS, SRX and C.
#include "lang/blocks.h"

#include "lang/scanners.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int MAX_BLOCK_WORDS = 2;

struct BlockWords {
    LanguageId language;
    const char* openers[MAX_BLOCK_WORDS]; // null past the last word
    const char* closers[MAX_BLOCK_WORDS];
    bool wholeWords; // an occurrence touched by a letter, digit or underscore does not count
};

// Case matters: mixed-case Begin or End is no block word.
constexpr BlockWords block_words[] = {
    {LANG_PAS, {"BEGIN", "begin"}, {"END", "end"}, true},
    {LANG_SRX, {"DO", "BEGIN"}, {"END", nullptr}, true},
    {LANG_C, {"{", nullptr}, {"}", nullptr}, false},
};

const BlockWords* block_words_of(LanguageId language)
{
    for (const BlockWords& words : block_words)
        if (words.language == language)
            return &words;
    return nullptr;
}

// Unlike keywords, block words also count the underscore as part of a word.
bool touches_word(unsigned char c)
{
    return is_word_char(c) || c == '_';
}

bool stands_alone(const char* text, int32_t len, int32_t column, int32_t wordLength)
{
    if (column > 1 && touches_word(text[column - 2]))
        return false;
    int32_t after = column + wordLength;
    return after > len || !touches_word(text[after - 1]);
}

// The first column at or after start where one of the words occurs, 0 when none. Each word is
// looked up once: when its first occurrence is not a whole word, it is absent for this step.
int32_t first_block_word(const char* const* words, bool wholeWords, const char* text, int32_t len,
                         int32_t start)
{
    int32_t first = 0;
    for (int i = 0; i < MAX_BLOCK_WORDS && words[i] != nullptr; ++i) {
        int32_t wordLength = static_cast<int32_t>(std::strlen(words[i]));
        int32_t column = find_text(words[i], wordLength, text, len, start);
        if (column == 0 || (wholeWords && !stands_alone(text, len, column, wordLength)))
            continue;
        if (first == 0 || column < first)
            first = column;
    }
    return first;
}

} // namespace

int32_t match_block(const char* text, int32_t len, int32_t depth, int32_t start, LanguageId language)
{
    const BlockWords* words = block_words_of(language);
    if (words == nullptr)
        return depth;
    if (start < 1)
        start = 1;
    // Each step moves start one column past the word it takes, so no word is counted twice.
    while (start <= len && depth > 0) {
        int32_t opener = first_block_word(words->openers, words->wholeWords, text, len, start);
        int32_t closer = first_block_word(words->closers, words->wholeWords, text, len, start);
        if (opener == 0 && closer == 0)
            break;
        if (opener != 0 && (closer == 0 || opener < closer)) {
            if (depth == INT32_MAX)
                break;
            ++depth;
            start = opener + 1;
        } else {
            --depth;
            start = closer + 1;
        }
    }
    return depth;
}
