// The built-in language tables, their reset, and the language of a file name.
#include "lang/scanners.h"
#include "lang/tables.h"
#include "platform/pm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string stored_text(const KeywordEntry& row)
{
    // The whole fixed field is returned, zeros included, so a row's padding is compared as well.
    return std::string(row.text, sizeof(row.text));
}

// `text` followed by zeros up to `size` bytes.
std::string padded(const char* text, size_t size = 12)
{
    std::string field(size, '\0');
    // The text must fit in `size`. The bytes after it stay zero, which matches the stored field
    // only when that field is 12 bytes.
    std::memcpy(field.data(), text, std::strlen(text));
    return field;
}

class LanguageTables : public ::testing::Test {
protected:
    // The tests below overwrite the global tables, and every later test needs them as built in.
    void TearDown() override { reset_language_tables(); }
};

// `length` counts only the compared characters, which may be fewer than the stored ones. Row 20
// stores "begin" and three blanks but compares 5; row 74 compares "GO TO" out of "GO TO ". Row 80
// is the end row, with language and length -1.
TEST_F(LanguageTables, KeywordRowsWhoseStoredTextDiffersFromWhatIsCompared)
{
    struct Row {
        int number; // 1-based, as the table is printed
        int32_t language;
        int32_t length;
        int32_t colour;
        const char* text; // as stored
    };
    const Row rows[] = {
        {1, LANG_KVT, 10, CLR_CYAN, " QZKSTACK "},
        {4, LANG_KVT, 7, CLR_PALEGRAY, " SPACE "},
        {6, LANG_ASM, 6, CLR_PINK, " ENTER "},
        {17, LANG_PAS, 3, CLR_DARKPINK, " if "},
        {20, LANG_PAS, 5, CLR_DARKGREEN, "begin   "},
        {22, LANG_PAS, 6, CLR_CYAN, "while "},
        {26, LANG_PAS, 8, CLR_BLACK, "declare "},
        {30, LANG_PAS, 11, CLR_DARKGREEN, "constructor "},
        {35, LANG_PAS, 5, CLR_CYAN, "WHILE "},
        {46, LANG_PAS, 5, CLR_BROWN, "GOTO "},
        {47, LANG_PAS, 3, CLR_DARKGREEN, "END "},
        {48, LANG_SRX, 3, CLR_DARKGREEN, "END "},
        {54, LANG_SRX, 2, CLR_DARKGREEN, "DO "},
        {59, LANG_SRX, 4, CLR_CYAN, "PROC "},
        {60, LANG_C, 4, CLR_DARKPINK, "else "},
        {69, LANG_C, 8, CLR_BROWN, "continue "},
        {71, LANG_FOR, 10, CLR_PINK, "SUBROUTINE "},
        {74, LANG_FOR, 5, CLR_BROWN, "GO TO "},
        {76, LANG_FOR, 4, CLR_RED, "STOP "},
        {79, LANG_FOR, 8, CLR_DARKGREEN, "CONTINUE "},
        {80, -1, -1, CLR_BROWN, " "},
    };
    for (const Row& expected : rows) {
        SCOPED_TRACE("row " + std::to_string(expected.number));
        // The printed numbers are 1-based, hence the index number - 1.
        const KeywordEntry& row = keyword_table[expected.number - 1];
        EXPECT_EQ(row.language, expected.language);
        EXPECT_EQ(row.length, expected.length);
        EXPECT_EQ(row.colour, expected.colour);
        EXPECT_EQ(stored_text(row), padded(expected.text));
    }
}

TEST_F(LanguageTables, SeventyNineKeywordsInLanguageOrderThenTheEndRow)
{
    // 79 keywords, the end row at index 79, and one empty row at index 80.
    EXPECT_EQ(keyword_count, 81);
    // The counts sum to 79. In table order they put Pascal on rows 17 to 47 and SRX on rows 48 to
    // 59, agreeing with the rows checked above.
    const int perLanguage[] = {0, 4, 12, 31, 12, 11, 9}; // rows of ids 0 to 6
    int counted[7] = {};
    int32_t previousLanguage = LANG_KVT;
    for (int i = 0; i < 79; ++i) {
        const KeywordEntry& row = keyword_table[i];
        SCOPED_TRACE("row " + std::to_string(i + 1));
        // Languages never decrease, so each language's rows form one run.
        ASSERT_GE(row.language, previousLanguage);
        ASSERT_LE(row.language, LANG_FOR);
        ++counted[row.language];
        previousLanguage = row.language;
        // Every compared character is one of the stored ones.
        EXPECT_GT(row.length, 0);
        // strnlen stops at the first zero or at the field's end, so a compared length never
        // reaches into the zero padding.
        EXPECT_LE(static_cast<size_t>(row.length), strnlen(row.text, sizeof(row.text)));
    }
    for (int id = 0; id <= LANG_FOR; ++id)
        EXPECT_EQ(counted[id], perLanguage[id]) << "language " << id;
    EXPECT_EQ(keyword_table[79].language, -1);
    EXPECT_EQ(keyword_table[80].language, 0) << "rows past the end row are empty";
}

TEST_F(LanguageTables, FileTypesAndCommentDelimitersAsStored)
{
    EXPECT_EQ(std::string(file_types, FILE_TYPES_SIZE), padded("KVT,ASM,PAS,SRX,C,FOR,", FILE_TYPES_SIZE));
    EXPECT_EQ(std::string(comment_starts, COMMENT_TABLE_SIZE), "* ; { /*/*C ");
    EXPECT_EQ(std::string(comment_ends, COMMENT_TABLE_SIZE), "    } */*/  ");
}

TEST_F(LanguageTables, EveryColourNameFindsItsValue)
{
    const struct {
        const char* name;
        int32_t value;
    } colours[] = {
        {"BLUE", 1},     {"DARKCYAN", 13},  {"BLACK", -1}, {"DARKBLUE", 9}, {"DARKPINK", 11}, {"DARKGRAY", 8},
        {"DARKRED", 10}, {"DARKGREEN", 12}, {"BROWN", 14}, {"CYAN", 5},     {"RED", 2},       {"GREEN", 4},
        {"PINK", 3},     {"PALEGRAY", 15},  {"YELLOW", 6}, {"DEFAULT", -3}, {"WHITE", -2},
    };
    // Equal lengths mean the name list holds no zero byte before its stated end.
    EXPECT_EQ(colour_names_size, static_cast<int>(std::strlen(colour_names)));
    for (const auto& colour : colours) {
        // find_in_list gives a 1-based position, hence the index position - 1 into colour_values.
        int32_t position = find_in_list(colour.name, 1, static_cast<int32_t>(std::strlen(colour.name)),
                                        colour_names, colour_names_size);
        ASSERT_GT(position, 0) << colour.name;
        EXPECT_EQ(colour_values[position - 1], colour.value) << colour.name;
    }
    // GRAY lies inside DARKGRAY and PALEGRAY yet gives 0, so only a whole entry matches.
    EXPECT_EQ(find_in_list("GRAY", 1, 4, colour_names, colour_names_size), 0);
}

TEST_F(LanguageTables, UpperTableRanges)
{
    // Byte 0 maps to itself. 1 to 31 and 126 to 255 become blanks, a to z become A to Z, and all
    // other bytes are unchanged.
    for (int c = 0; c < 256; ++c) {
        int expected = c;
        if (c >= 1 && c <= 31)
            expected = ' ';
        else if (c >= 'a' && c <= 'z')
            expected = c - 'a' + 'A';
        else if (c >= 126)
            expected = ' ';
        EXPECT_EQ(upper_table[c], expected) << "byte " << c;
    }
}

TEST_F(LanguageTables, ResetRestoresEveryReplaceableTable)
{
    // Each replaceable table is spoiled, so the reset must restore every one of them.
    std::memcpy(file_types, "ASM,KVT,", 8);
    std::memset(comment_starts, 'x', COMMENT_TABLE_SIZE);
    std::memset(comment_ends, 'y', COMMENT_TABLE_SIZE);
    keyword_table[0] = KeywordEntry{LANG_C, 2, CLR_RED, {'i', 'f'}};
    keyword_table[1] = KeywordEntry{-1, 0, 0, {}};
    keyword_count = 1;

    reset_language_tables();

    // The 23 bytes are the 22 characters and the literal's terminating zero, so the zero after the
    // last comma is checked too.
    EXPECT_EQ(std::string(file_types, 23), std::string("KVT,ASM,PAS,SRX,C,FOR,", 23));
    EXPECT_EQ(std::string(comment_starts, COMMENT_TABLE_SIZE), "* ; { /*/*C ");
    EXPECT_EQ(std::string(comment_ends, COMMENT_TABLE_SIZE), "    } */*/  ");
    EXPECT_EQ(stored_text(keyword_table[0]), padded(" QZKSTACK "));
    EXPECT_EQ(keyword_table[1].language, LANG_KVT);
    EXPECT_EQ(keyword_table[79].language, -1);
    EXPECT_EQ(keyword_count, 81);
}

TEST_F(LanguageTables, LanguageOfName)
{
    const struct {
        const char* name;
        LanguageId expected;
    } cases[] = {
        {"PROG.C", LANG_C},
        {"PROG.c", LANG_NONE},
        {"PROG.C.BAK", LANG_NONE},
        {"MAKEFILE", LANG_NONE},
        {"A.KVT", LANG_KVT},
        {"LONG.NAME.FOR", LANG_NONE},
        {"X.FOR", LANG_FOR},
        {"PROG.", LANG_NONE},
        {".PAS", LANG_PAS},
        {"PROG.CC", LANG_NONE},
        {"PROG.FO", LANG_NONE},
        // The type is taken from the file's own name, never from a directory on its path.
        {"./STDIO.C", LANG_C},
        {"../src/STDIO.C", LANG_C},
        {"src.old/STDIO.C", LANG_C},
        {"/src.d/PROG.C", LANG_C},
        {"a.b/c.d/X.FOR", LANG_FOR},
        {"src.old/MAKEFILE", LANG_NONE},
        {"dir.C/", LANG_NONE},
        {"./.PAS", LANG_PAS},
        {"../STDIO.C.BAK", LANG_NONE},
    };
    // Only an upper-case type taken from the last dot of the file's own name counts. "PROG.C.BAK"
    // has type BAK and "PROG." has an empty one.
    for (const auto& c : cases)
        EXPECT_EQ(language_of_name(c.name), c.expected) << c.name;
    EXPECT_EQ(language_of_name(nullptr), LANG_NONE);

    char upper[7];
    // The length 7 includes the terminating zero, so `upper` holds a terminated "PROG.C".
    to_upper("PROG.c", 7, upper, sizeof(upper));
    EXPECT_EQ(language_of_name(upper), LANG_C);
}

TEST_F(LanguageTables, LanguageFollowsThePositionInAReplacedList)
{
    std::memset(file_types, 0, FILE_TYPES_SIZE);
    // The language follows the position in the list: S, first, now gives LANG_KVT, and KVT, no
    // longer listed, gives none. FOR, the last entry and without a comma, is not recognised.
    std::memcpy(file_types, "S,ASM,PAS,SRX,C,FOR", 19); // last entry without its comma
    EXPECT_EQ(language_of_name("A.S"), LANG_KVT);
    EXPECT_EQ(language_of_name("A.KVT"), LANG_NONE);
    EXPECT_EQ(language_of_name("A.FOR"), LANG_NONE);

    // With no comma or zero anywhere the list holds no entry, so even a type made of X's finds no
    // language.
    std::memset(file_types, 'X', FILE_TYPES_SIZE); // no comma, no zero anywhere
    EXPECT_EQ(language_of_name("A.XXXX"), LANG_NONE);
}

} // namespace
