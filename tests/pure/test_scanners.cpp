// The line scanners, one table of cases each. Texts are passed as exact-size heap copies so that a
// sanitizer build catches any read past the end.
#include "lang/scanners.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string BUILTIN_TYPES = "KVT,ASM,PAS,SRX,C,FOR,";

std::vector<char> bytes(const std::string& text)
{
    return std::vector<char>(text.begin(), text.end());
}

int32_t size_of(const std::string& text)
{
    return static_cast<int32_t>(text.size());
}

// A KVT record of 80 columns: a statement, a remark whose last character is `remarkEnd` in column 60,
// and `mark` in the continuation column 72.
std::string kvt_record(char remarkEnd, char mark)
{
    std::string record = "LOOP     L     3,A        REMARK";
    record.resize(80, ' ');
    record[59] = remarkEnd;
    record[71] = mark;
    return record;
}

class Scanners : public ::testing::Test {
protected:
    void TearDown() override { reset_language_tables(); }
};

TEST_F(Scanners, FindInList)
{
    const struct {
        std::string text;
        int32_t start, length;
        std::string list;
        int32_t expected;
    } cases[] = {
        {"C", 1, 1, BUILTIN_TYPES, 5},
        {"KVT", 1, 3, BUILTIN_TYPES, 1},
        {"FOR", 1, 3, BUILTIN_TYPES, 6},
        {"FO", 1, 2, BUILTIN_TYPES, 0},
        {"c", 1, 1, BUILTIN_TYPES, 0},
        {"x.PAS", 3, 3, BUILTIN_TYPES, 3},
        {"FOR", 1, 3, "KVT,ASM,PAS,SRX,C,FOR", 0},     // an entry without its comma is never found
        {"FOR", 1, 3, BUILTIN_TYPES.substr(0, 21), 0}, // the list size cuts the comma off
        {"KVTASM", 1, 6, BUILTIN_TYPES, 0},
        {"", 1, 0, "KVT,,ASM,", 2},
        {"", 1, 0, BUILTIN_TYPES, 0},
        {"C", 0, 1, BUILTIN_TYPES, 0},
    };
    for (const auto& c : cases) {
        std::vector<char> text = bytes(c.text), list = bytes(c.list);
        EXPECT_EQ(find_in_list(text.data(), c.start, c.length, list.data(), size_of(c.list)), c.expected)
            << c.text << " in " << c.list;
    }
}

TEST_F(Scanners, FindText)
{
    const struct {
        std::string pattern, text;
        int32_t start, expected;
    } cases[] = {
        // clang-format off
        {"END", "XEND", 1, 2},
        {"END", "XEND", 3, 0},
        {"END", "XEND", 2, 2},
        {"ABC", "xxAB", 1, 0},   // only whole occurrences inside the text
        {"ABC", "xxABC", 1, 3},
        {"end", "END", 1, 0},
        {"ABCD", "ABC", 1, 0},
        {"A", "A", 1, 1},
        {"A", "A", 2, 0},
        {"A", "BA", 0, 2},       // a start before column 1 begins at column 1
        {"", "ABC", 1, 0},       // an empty pattern has no occurrence
        {"A", "", 1, 0},
        {"AAB", "AAAAB", 1, 3},
        // clang-format on
    };
    for (const auto& c : cases) {
        std::vector<char> pattern = bytes(c.pattern), text = bytes(c.text);
        EXPECT_EQ(find_text(pattern.data(), size_of(c.pattern), text.data(), size_of(c.text), c.start),
                  c.expected)
            << c.pattern << " in " << c.text << " from " << c.start;
    }
}

TEST_F(Scanners, FindCommentStart)
{
    const struct {
        std::string text;
        LanguageId language;
        int32_t expected;
        const char* starts; // replacement for comment_starts, or null for the built-in one
    } cases[] = {
        {"LOOP     L     3,A    remark", LANG_KVT, 19, nullptr},
        {"         L     3,A    remark", LANG_KVT, 19, nullptr},
        {" BR", LANG_KVT, 0, nullptr},    // no blank after the operation
        {" BR 14", LANG_KVT, 0, nullptr}, // no blank after the operands
        {"LABEL", LANG_KVT, 0, nullptr},
        {"LABEL    ", LANG_KVT, 0, nullptr},
        {"     ", LANG_KVT, 0, nullptr},
        {"mov ax,1 ; set", LANG_ASM, 10, nullptr},
        {"mov ax,1", LANG_ASM, 0, nullptr},
        {"x := 1; { note }", LANG_PAS, 9, nullptr},
        {"(* note *)", LANG_PAS, 0, nullptr},
        {"x = a / b; /* note */", LANG_C, 0, nullptr}, // only the first slash is examined
        {"// note", LANG_C, 1, nullptr},
        {"a /* b", LANG_C, 3, nullptr},
        {"x = a /", LANG_C, 0, nullptr}, // the slash ends the record: nothing follows it
        {"/", LANG_C, 0, nullptr},
        {"", LANG_C, 0, nullptr},
        {"DO; /* x */", LANG_SRX, 5, nullptr},
        {"a // b", LANG_SRX, 3, nullptr},
        {"C     COMMENT", LANG_FOR, 0, nullptr},
        {"; x", LANG_NONE, 0, nullptr},
        {"/* x", 7, 0, nullptr},
        {"x := (* note *)", LANG_PAS, 6, "* ; (*/*/*C "},
        {"x := (/ note", LANG_PAS, 6, "* ; (*/*/*C "},
        {"x := (a) (* note *)", LANG_PAS, 0, "* ; (*/*/*C "},
        {"x = 1; # note", LANG_C, 8, "* ; { /*# C "},
    };
    for (const auto& c : cases) {
        reset_language_tables();
        if (c.starts != nullptr)
            std::memcpy(comment_starts, c.starts, COMMENT_TABLE_SIZE);
        std::vector<char> text = bytes(c.text);
        EXPECT_EQ(find_comment_start(text.data(), size_of(c.text), c.language), c.expected)
            << "\"" << c.text << "\" language " << c.language;
    }
}

TEST_F(Scanners, FindCommentEnd)
{
    std::string shortKvt = kvt_record('K', 'X').substr(0, 71);
    const struct {
        std::string text;
        int32_t start;
        LanguageId language;
        int32_t expected;
        const char* ends; // replacement for comment_ends, or null for the built-in one
    } cases[] = {
        {"/* a */ b", 1, LANG_C, 6, nullptr},
        {"// note", 1, LANG_C, 7, nullptr},
        {"x = 1; // note", 8, LANG_C, 14, nullptr},
        {"/*/", 1, LANG_C, 2, nullptr}, // the search begins at the comment's own first column
        {"/* a", 1, LANG_C, 0, nullptr},
        {"/* a *", 1, LANG_C, 0, nullptr}, // an asterisk in the last column has no slash after it
        {"x /* a */", 3, LANG_C, 8, nullptr},
        {"/", 1, LANG_C, 0, nullptr},
        {"/* a */", 7, LANG_SRX, 0, nullptr},
        {"{ x", 1, LANG_PAS, 0, nullptr},
        {"{ x } y", 1, LANG_PAS, 5, nullptr},
        {"x }", 3, LANG_PAS, 3, nullptr}, // a one-character end may stand in the last column
        {"x", 3, LANG_PAS, 0, nullptr},
        {"(* x *) y", 1, LANG_PAS, 6, "    *)*/*/  "},
        {"mov ; x", 5, LANG_ASM, 7, nullptr},
        {std::string(40, 'A'), 1, LANG_KVT, 40, nullptr},
        {shortKvt, 30, LANG_KVT, 71, nullptr},
        {kvt_record('K', 'X'), 30, LANG_KVT, 0, nullptr}, // continued in the next record
        {kvt_record(',', 'X'), 30, LANG_KVT, 80, nullptr},
        {kvt_record('K', ' '), 30, LANG_KVT, 80, nullptr},
        {kvt_record('K', 'X'), 30, LANG_NONE, 0, nullptr},
        {std::string(15, 'A') + std::string(56, ' ') + "X", 1, LANG_KVT, 72,
         nullptr}, // column 15 is not looked at
        {std::string(15, 'A') + "B" + std::string(55, ' ') + "X", 1, LANG_KVT, 0, nullptr},
        {"C     COMMENT", 1, LANG_FOR, 0, nullptr},
        {"/* a */", 1, 7, 0, nullptr},
    };
    for (const auto& c : cases) {
        reset_language_tables();
        if (c.ends != nullptr)
            std::memcpy(comment_ends, c.ends, COMMENT_TABLE_SIZE);
        std::vector<char> text = bytes(c.text);
        EXPECT_EQ(find_comment_end(text.data(), c.start, size_of(c.text), c.language), c.expected)
            << "\"" << c.text << "\" from " << c.start << " language " << c.language;
    }
}

TEST_F(Scanners, FindInclude)
{
    const struct {
        std::string text;
        LanguageId language;
        int32_t expected;
    } cases[] = {
        {"#include \"x.h\"", LANG_C, 10},
        {"#include <x.h>", LANG_C, 10},
        {"#include<x.h>", LANG_C, 9},
        {"  #include   \"a\"", LANG_C, 14},
        {"# include \"x.h\"", LANG_C, 0},
        {"#include", LANG_C, 0},
        {"#include   ", LANG_C, 0},
        {"#INCLUDE \"x.h\"", LANG_C, 0},
        {"#includ", LANG_C, 0},
        {"%INCLUDE ABC;", LANG_SRX, 9},
        {"%INCLUDEABC;", LANG_SRX, 8}, // no blank: the keyword's last letter
        {"%include abc;", LANG_SRX, 0},
        {"%INCLUDE", LANG_SRX, 0},
        {"  INCLUDE f.inc", LANG_ASM, 10},
        {"include f.inc", LANG_ASM, 8},
        {"Include f.inc", LANG_ASM, 0},
        {"INCLUDE", LANG_ASM, 0},
        {"INCLUD", LANG_ASM, 0},
        {"{$INCLUDE: 'a.inc'}", LANG_PAS, 12},
        {"{ $INCLUDE : 'a.inc'}", LANG_PAS, 14},
        {"{$include: 'a.inc'}", LANG_PAS, 0},
        {"{$INCLUDE 'a.inc'}", LANG_PAS, 0},
        {"{$INCLUDE:", LANG_PAS, 0},
        {"{$INCLUDE:   ", LANG_PAS, 0},
        {"{   ", LANG_PAS, 0},
        {"{$INCLU", LANG_PAS, 0},
        {"#include \"x.h\"", LANG_SRX, 0},
        {"#include \"x.h\"", LANG_KVT, 0},
        {"#include \"x.h\"", LANG_FOR, 0},
        {"#include \"x.h\"", LANG_NONE, 0},
        {"    ", LANG_C, 0},
        {"", LANG_C, 0},
    };
    for (const auto& c : cases) {
        std::vector<char> text = bytes(c.text);
        EXPECT_EQ(find_include(text.data(), size_of(c.text), c.language), c.expected)
            << "\"" << c.text << "\" language " << c.language;
    }
}

TEST_F(Scanners, SkipBlanksAndFindBlank)
{
    const struct {
        std::string text;
        int32_t firstNonBlank, firstBlank;
    } cases[] = {
        {"   x", 4, 1}, {"x y", 1, 2}, {"   ", 0, 1}, {"", 0, 0}, {"\tx", 1, 0}, {"xyz", 1, 0},
    };
    for (const auto& c : cases) {
        std::vector<char> text = bytes(c.text);
        EXPECT_EQ(skip_blanks(text.data(), size_of(c.text)), c.firstNonBlank) << "\"" << c.text << "\"";
        EXPECT_EQ(find_blank(text.data(), size_of(c.text)), c.firstBlank) << "\"" << c.text << "\"";
    }
}

TEST_F(Scanners, IsolateWord)
{
    const struct {
        std::string text, delimiters;
        int32_t column, start, end;
    } cases[] = {
        {"a=b+cd", "=+", 5, 5, 6}, {"a=b+cd", "=+", 6, 5, 6},
        {"a=b+cd", "=+", 1, 1, 1}, {"a=b+cd", "=+", 4, 5, 3}, // on a delimiter: the word is empty
        {"abc", "", 2, 1, 3},      {"abc def", " ", 7, 5, 7},
        {"abc", " ", 0, 0, -1}, // outside the text: nothing is isolated
        {"abc", " ", 4, 4, 3},
    };
    for (const auto& c : cases) {
        std::vector<char> text = bytes(c.text), delimiters = bytes(c.delimiters);
        int32_t start = c.column, end = -99;
        int32_t result = isolate_word(&start, &end, text.data(), size_of(c.text), delimiters.data(),
                                      size_of(c.delimiters));
        EXPECT_EQ(result, c.start) << c.text << " at " << c.column;
        EXPECT_EQ(start, c.start) << c.text << " at " << c.column;
        EXPECT_EQ(end, c.end) << c.text << " at " << c.column;
    }
}

TEST_F(Scanners, WordBefore)
{
    const struct {
        std::string text;
        int32_t column, length, first;
    } cases[] = {
        {"  procedure foo", 12, 9, 3},
        {"  procedure foo", 11, 9, 3},
        {"  procedure foo", 5, 3, 3},
        {"  ", 2, 0, 2}, // only blanks: the column stays
        {"abc", 0, 0, 0},
        {"abc", 3, 3, 1},
        {"a  b", 3, 1, 1},
    };
    for (const auto& c : cases) {
        // Only the columns up to the one given may be read.
        std::vector<char> text(c.text.begin(), c.text.begin() + (c.column > 0 ? c.column : 0));
        int32_t column = c.column;
        EXPECT_EQ(word_before(text.data(), &column), c.length) << c.text << " at " << c.column;
        EXPECT_EQ(column, c.first) << c.text << " at " << c.column;
    }
}

TEST_F(Scanners, ExpandTabs)
{
    const struct {
        std::string text;
        int32_t size, columns;
        std::string expected; // the whole buffer
    } cases[] = {
        {"a\tb", 255, 9, "a       b" + std::string(246, ' ')},
        {"a\t\tb", 20, 17, "a               b   "},
        {"abcdefg\t", 10, 8, "abcdefg   "},
        {"ab\tc", 8, 8, "ab      "},    // the tab reaches the end: c is not written
        {"abcdefg\t", 4, 4, "abcd"},    // never more than the buffer
        {"abcdef\tx", 7, 7, "abcdef "}, // a tab near the end reports the size, not 8
        {"abc", 2, 2, "ab"},
        {"", 5, 0, "     "},
        {"\x01x\r", 5, 3, "\x01x\r  "},
    };
    for (const auto& c : cases) {
        std::vector<char> text = bytes(c.text);
        std::vector<char> buffer(c.size, 'Z');
        EXPECT_EQ(expand_tabs(text.data(), size_of(c.text), buffer.data(), c.size), c.columns) << c.text;
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.expected) << c.text;
    }
}

TEST_F(Scanners, ToUpper)
{
    const struct {
        std::string text;
        int32_t size;
        std::string expected; // the whole buffer, prefilled with Z
    } cases[] = {
        {"az{}~\x7f\x01\xff", 8, "AZ{}    "},
        {"abc", 2, "AB"},
        {"ab", 4, "ABZZ"},
        {"", 3, "ZZZ"},
        {std::string("a\0b", 3), 3, std::string("A\0B", 3)},
    };
    for (const auto& c : cases) {
        std::vector<char> text = bytes(c.text);
        std::vector<char> buffer(c.size, 'Z');
        to_upper(text.data(), size_of(c.text), buffer.data(), c.size);
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.expected) << c.text;
    }
}

TEST_F(Scanners, AppendFileType)
{
    // The name lives in a heap buffer of exactly `capacity` bytes, so a sanitizer build catches a
    // look or a write past it.
    const struct {
        std::string name; // the buffer's first bytes, its zero included when it has one
        int32_t capacity;
        std::string list;
        int32_t n;
        int32_t result;
        std::string expected; // the buffer afterwards, to its zero
    } cases[] = {
        {std::string("ABC", 4), 32, BUILTIN_TYPES, 4, 0, "ABC.SRX"},
        {std::string("ABC", 4), 32, BUILTIN_TYPES, 5, 0, "ABC.C"},
        {std::string("ABC", 4), 32, BUILTIN_TYPES, 7, 1, "ABC"},
        {std::string("ABC", 4), 32, BUILTIN_TYPES, 0, 1, "ABC"},
        {std::string("ABC", 4), 32, "KVT,ASM,PAS,SRX,C,FOR", 6, 1, "ABC"},
        {std::string("", 1), 32, BUILTIN_TYPES, 1, 0, ".KVT"},
        {std::string("ABC", 4), 8, BUILTIN_TYPES, 4, 0, "ABC.SRX"}, // dot, entry and zero just fit
        {std::string("ABC", 4), 7, BUILTIN_TYPES, 4, 1, "ABC"},     // one byte short
        {std::string("ABC", 4), 4, BUILTIN_TYPES, 4, 1, "ABC"},     // a buffer far shorter than the list
        {std::string("", 1), 1, BUILTIN_TYPES, 5, 1, ""},
    };
    for (const auto& c : cases) {
        std::vector<char> list = bytes(c.list);
        std::vector<char> name(static_cast<size_t>(c.capacity), 'Z');
        std::memcpy(name.data(), c.name.data(), c.name.size());
        EXPECT_EQ(append_file_type(name.data(), c.capacity, list.data(), size_of(c.list), c.n), c.result)
            << c.name << " in " << c.capacity << " bytes, entry " << c.n;
        EXPECT_EQ(std::string(name.data()), c.expected);
    }

    // A name without its zero within its buffer is left alone.
    std::vector<char> list = bytes(BUILTIN_TYPES);
    std::vector<char> name(3, 'N');
    EXPECT_EQ(append_file_type(name.data(), 3, list.data(), size_of(BUILTIN_TYPES), 4), 1);
    EXPECT_EQ(std::string(name.begin(), name.end()), "NNN");
}

} // namespace
