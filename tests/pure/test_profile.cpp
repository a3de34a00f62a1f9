// The profile file parser: fixture files written to a fresh directory, parsed, and the tables and
// settings compared byte for byte.
#include "app/settings.h"
#include "lang/scanners.h"
#include "lang/tables.h"
#include "profile/profile_file.h"

#include "../child_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using namespace std::string_literals;

// The replaceable tables and the settings the parser may touch, as they stand.
struct ParsedState {
    char file_types[FILE_TYPES_SIZE];
    char comment_starts[COMMENT_TABLE_SIZE];
    char comment_ends[COMMENT_TABLE_SIZE];
    KeywordEntry keyword_table[KEYWORD_ROWS];
    int32_t keyword_count;
    char transfer_pgm[8];
    LONG main_x, main_y, main_w, main_h;
    USHORT bad_parameter;
};

ParsedState current_state()
{
    ParsedState state{};
    std::memcpy(state.file_types, file_types, sizeof file_types);
    std::memcpy(state.comment_starts, comment_starts, sizeof comment_starts);
    std::memcpy(state.comment_ends, comment_ends, sizeof comment_ends);
    std::memcpy(state.keyword_table, keyword_table, sizeof keyword_table);
    state.keyword_count = keyword_count;
    std::memcpy(state.transfer_pgm, settings.transfer_pgm, sizeof settings.transfer_pgm);
    state.main_x = settings.main_x;
    state.main_y = settings.main_y;
    state.main_w = settings.main_w;
    state.main_h = settings.main_h;
    state.bad_parameter = settings.bad_parameter;
    return state;
}

// Printable form of a fixed field, so a mismatch shows the zero bytes and line ends.
std::string bytes(const char* data, size_t size)
{
    std::string out;
    for (size_t i = 0; i < size; i++) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        }
    }
    return out;
}

// `value` followed by zero bytes up to `size`.
std::string zero_filled(const std::string& value, size_t size)
{
    std::string out = value.substr(0, size);
    out.resize(size, '\0');
    return out;
}

#define EXPECT_FIELD(field, expected)                                                                        \
    EXPECT_EQ(bytes(field, sizeof(field)), bytes(zero_filled(expected, sizeof(field)).data(), sizeof(field)))

void expect_same_state(const ParsedState& expected, const ParsedState& actual)
{
    EXPECT_EQ(bytes(expected.file_types, FILE_TYPES_SIZE), bytes(actual.file_types, FILE_TYPES_SIZE));
    EXPECT_EQ(bytes(expected.comment_starts, COMMENT_TABLE_SIZE),
              bytes(actual.comment_starts, COMMENT_TABLE_SIZE));
    EXPECT_EQ(bytes(expected.comment_ends, COMMENT_TABLE_SIZE),
              bytes(actual.comment_ends, COMMENT_TABLE_SIZE));
    EXPECT_EQ(0, std::memcmp(expected.keyword_table, actual.keyword_table, sizeof expected.keyword_table));
    EXPECT_EQ(expected.keyword_count, actual.keyword_count);
    EXPECT_EQ(bytes(expected.transfer_pgm, 8), bytes(actual.transfer_pgm, 8));
    EXPECT_EQ(expected.main_x, actual.main_x);
    EXPECT_EQ(expected.main_y, actual.main_y);
    EXPECT_EQ(expected.main_w, actual.main_w);
    EXPECT_EQ(expected.main_h, actual.main_h);
    EXPECT_EQ(expected.bad_parameter, actual.bad_parameter);
}

struct ExpectedRow {
    int32_t language;
    int32_t length;
    int32_t colour;
    std::string text; // the 12 stored bytes, zero-filled
};

void expect_row(int row, const ExpectedRow& expected)
{
    SCOPED_TRACE("row " + std::to_string(row));
    const KeywordEntry& actual = keyword_table[row];
    EXPECT_EQ(expected.language, actual.language);
    EXPECT_EQ(expected.length, actual.length);
    EXPECT_EQ(expected.colour, actual.colour);
    EXPECT_FIELD(actual.text, expected.text);
}

void expect_end_row(int rows)
{
    EXPECT_EQ(rows, keyword_count);
    EXPECT_EQ(-1, keyword_table[rows].language) << "no end row after " << rows << " rows";
}

class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> serial{0};
        directory_ = fs::temp_directory_path() /
                     ("zorva-profile-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        fs::create_directories(directory_);
        reset_language_tables();
        reset_settings();
        built_in_ = current_state();
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
    }

    // Writes `contents` byte for byte and returns the file's path.
    std::string write(const std::string& contents, const std::string& name = "ZORVA.PRF")
    {
        const fs::path path = directory_ / name;
        std::ofstream out(path, std::ios::binary);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        return path.string();
    }

    void parse(const std::string& contents) { parse_profile_file(write(contents).c_str()); }

    fs::path directory_;
    ParsedState built_in_;
};

TEST_F(ProfileFile, ExampleFileFillsEveryTable)
{
    parse("File_type=\"KVT,ASM,PAS,SRX,C,FOR,\"\n"
          "Comment_start=\"* ; { /*/*C \"\n"
          "Comment_end=\"    } */*/  \"\n"
          "Transfer_pgm=\"HOSTXFR\"\n"
          "Window= 0,60,635,420\n"
          "Language_colour\n"
          "* language,keyword,colour,\n"
          "ASM, PROC ,CYAN,\n"
          "ASM, RET ,BROWN,\n"
          "C,while ,CYAN,\n"
          "C,return,BROWN,\n"
          "FOR,CALL,PINK,\n"
          ".END\n");

    // The closing quote and the line end follow the last comma and belong to no entry.
    EXPECT_FIELD(file_types, "KVT,ASM,PAS,SRX,C,FOR,\"\n"s);
    EXPECT_FIELD(comment_starts, "* ; { /*/*C "s);
    EXPECT_FIELD(comment_ends, "    } */*/  "s);
    EXPECT_FIELD(settings.transfer_pgm, "HOSTXFR"s);
    EXPECT_EQ(0, settings.main_x);
    EXPECT_EQ(60, settings.main_y);
    EXPECT_EQ(635, settings.main_w);
    EXPECT_EQ(420, settings.main_h);
    EXPECT_EQ(0, settings.bad_parameter);

    const ExpectedRow rows[] = {
        {LANG_ASM, 6, CLR_CYAN, " PROC ,CYAN,"}, {LANG_ASM, 5, CLR_BROWN, " RET ,BROWN,"},
        {LANG_C, 6, CLR_CYAN, "while ,CYAN,"},   {LANG_C, 6, CLR_BROWN, "return,BROWN"},
        {LANG_FOR, 4, CLR_PINK, "CALL,PINK,\n"},
    };
    for (int i = 0; i < 5; i++) {
        expect_row(i, rows[i]);
    }
    expect_end_row(5);
}

TEST_F(ProfileFile, SectionRowsAreSplitAtTheirCommas)
{
    parse("Language_colour\n"
          "c,while ,cyan,\n"               // lower case: no such type, no such colour
          "XYZ,foo,GREEN,\n"               // unknown type: language 0
          "C,x,RED\n"                      // no third comma
          "C,x,,RED,\n"                    // the colour's first character is never its comma
          "C,averyveryverylongword,RED,\n" // cut to the 12 bytes of text
          "FOR,y,WHITE,\n"                 // the last colour name
          "PAS,z,DEFAULT,\n"
          "SRX,,BLUE,\n" // empty keyword
          "\n"           // cannot be split: skipped
          "C only one comma,\n"
          "nocomma\n"
          "* remark, with, commas,\n"
          "KVT,a,b,c,DARKRED,\n"
          ".END\n");

    const ExpectedRow rows[] = {
        {LANG_NONE, 6, -1, "while ,cyan,"},
        {LANG_NONE, 3, CLR_GREEN, "foo,GREEN,\n"},
        {LANG_C, 1, -1, "x,RED\n"},
        {LANG_C, 1, -1, "x,,RED,\n"},
        {LANG_C, 12, CLR_RED, "averyveryver"},
        {LANG_FOR, 1, CLR_WHITE, "y,WHITE,\n"},
        {LANG_PAS, 1, CLR_DEFAULT, "z,DEFAULT,\n"},
        {LANG_SRX, 0, CLR_BLUE, ",BLUE,\n"},
        {LANG_KVT, 1, -1, "a,b,c,DARKRE"}, // the colour is the b
    };
    const int count = sizeof rows / sizeof rows[0];
    for (int i = 0; i < count; i++) {
        expect_row(i, rows[i]);
    }
    expect_end_row(count);
}

TEST_F(ProfileFile, SectionEndsAtItsLastFreeRowAndTheRestIsReadAsOrdinaryLines)
{
    std::string text = "Language_colour\n";
    for (int i = 1; i <= 130; i++) {
        // Line 128 would be a row; once the table is full it is read as a Window line.
        text += i == 128 ? "Window= 7,8,9,10\n" : "C,k" + std::to_string(i) + ",RED,\n";
    }
    text += ".END\n";
    parse(text);

    for (int i = 0; i < 127; i++) {
        const std::string keyword = std::string("k").append(std::to_string(i + 1));
        expect_row(i, {LANG_C, static_cast<int32_t>(keyword.size()), CLR_RED, keyword + ",RED,\n"});
    }
    expect_end_row(127);
    EXPECT_EQ(7, settings.main_x);
    EXPECT_EQ(10, settings.main_h);
}

TEST_F(ProfileFile, RemarksDoNotCountTowardsTheRowLimit)
{
    std::string text = "Language_colour\n";
    for (int i = 0; i < 10000; i++) {
        text += "* remark line, not a row,\n";
    }
    text += "C,if ,RED,\nC,else,RED,\nC,for ,RED,\n.END\nWindow= 1,2,3,4\n";
    parse(text);

    expect_row(0, {LANG_C, 3, CLR_RED, "if ,RED,\n"});
    expect_row(2, {LANG_C, 4, CLR_RED, "for ,RED,\n"});
    expect_end_row(3);
    EXPECT_EQ(4, settings.main_h);
}

TEST_F(ProfileFile, EmptySectionEmptiesTheKeywordTable)
{
    parse("Language_colour\n.END\n");
    expect_end_row(0);
}

TEST_F(ProfileFile, SectionEndsAtTheEndOfTheFile)
{
    parse("Language_colour\nC,if ,RED,");
    expect_row(0, {LANG_C, 3, CLR_RED, "if ,RED,"});
    expect_end_row(1);
}

TEST_F(ProfileFile, LaterOccurrencesWinAndASecondSectionStartsAtRowZero)
{
    parse("Window= 1,2,3,4\n"
          "Language_colour\nC,if ,RED,\nC,for ,RED,\n.END\n"
          "Window= 5,6,7,8\n"
          "Language_colour\nFOR,DO ,PINK,\n.END\n");
    EXPECT_EQ(5, settings.main_x);
    EXPECT_EQ(8, settings.main_h);
    expect_row(0, {LANG_FOR, 3, CLR_PINK, "DO ,PINK,\n"});
    expect_end_row(1);
}

TEST_F(ProfileFile, KeywordsInAnotherCaseOrColumnAreIgnored)
{
    parse("file_type=\"A,\"\n"
          "comment_start=\"xxxxxxxxxxxx\"\n"
          "COMMENT_END=\"xxxxxxxxxxxx\"\n"
          "transfer_pgm=\"X\"\n"
          "window= 1,2,3,4\n"
          " Window= 1,2,3,4\n"
          "language_colour\n"
          "C,while ,CYAN,\n"
          ".END\n");
    expect_same_state(built_in_, current_state());
}

TEST_F(ProfileFile, FileTypesChooseLanguagesByPosition)
{
    parse("File_type=\"S,ASM,PAS,SRX,C,FOR,\"\n"
          "Language_colour\nS,x,RED,\nKVT,y,RED,\n.END\n");
    EXPECT_EQ(LANG_KVT, language_of_name("PROG.S"));
    EXPECT_EQ(LANG_NONE, language_of_name("PROG.KVT"));
    EXPECT_EQ(LANG_KVT, keyword_table[0].language);
    EXPECT_EQ(LANG_NONE, keyword_table[1].language);
}

TEST_F(ProfileFile, ShortValuesTakeTheQuoteAndLineEndAndAreZeroFilled)
{
    parse("Comment_start=\"* ;\"\r\n"
          "Comment_end="); // the file ends before the value
    EXPECT_FIELD(comment_starts, "* ;\"\r\n"s);
    EXPECT_FIELD(comment_ends, ""s);
}

TEST_F(ProfileFile, TransferProgrammeEndsAtAQuoteAndAlwaysInsideItsField)
{
    const struct {
        const char* line;
        std::string expected; // all 8 bytes
    } cases[] = {
        {"Transfer_pgm=\"XFER\"\n", "XFER\0\n\0\0"s}, // the name ends at the quote
        {"Transfer_pgm=\"SEVENCH\"\n", "SEVENCH\0"s},
        {"Transfer_pgm=\"EIGHTCHR\"\n", "EIGHTCH\0"s}, // cut to 7
        {"Transfer_pgm= XFER\n", "XFER\n\0\0\0"s},     // without quotes the line end stays
        {"Transfer_pgm=\"A\"B\"\n", "A\0B\0\n\0\0\0"s},
        {"Transfer_pgm=", "\0\0\0\0\0\0\0\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        reset_settings();
        parse(c.line);
        EXPECT_EQ(bytes(c.expected.data(), 8), bytes(settings.transfer_pgm, 8));
    }
}

TEST_F(ProfileFile, WindowNumbersAreReadByPosition)
{
    const struct {
        const char* line;
        LONG x, y, w, h;
    } cases[] = {
        {"Window= 10,20,700,500\n", 10, 20, 700, 500},
        {"Window=10,20,700,500\n", 0, 20, 700, 500}, // x is read from the column after the 1
        {"Window= -5,+7,  700 , 500\n", -5, 7, 700, 500},
        {"Window= \t3,\r4,5,6\n", 3, 4, 5, 6},
        {"Window= 1 2 3 4\n", 1, 2, 2, 2}, // no commas: each number from where the last began
        {"Window= 1,,5,6\n", 1, 0, 5, 6},
        {"Window= 99999999999,1,2,3\n", INT32_MAX, 1, 2, 3},
        {"Window= -99999999999,1,2,3\n", INT32_MIN, 1, 2, 3},
        // The first comma lies beyond the 12 columns, so y, width and height start at column 10.
        {"Window= 1234567890123456,5,6,7\n", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {"Window= 1,2", 1, 2, 2, 2},
        {"Window=\n", 0, 0, 0, 0},
        {"Window", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        parse(c.line);
        EXPECT_EQ(c.x, settings.main_x);
        EXPECT_EQ(c.y, settings.main_y);
        EXPECT_EQ(c.w, settings.main_w);
        EXPECT_EQ(c.h, settings.main_h);
    }
}

TEST_F(ProfileFile, MissingFileSetsBadParameterAndChangesNothingElse)
{
    parse_profile_file((directory_ / "NONE.PRF").string().c_str());
    ParsedState expected = built_in_;
    expected.bad_parameter = 1;
    expect_same_state(expected, current_state());
}

// Only a regular file is a profile file: anything else is one that cannot be opened. Opening and
// reading must not wait, as they would on a FIFO without a writer or on /dev/zero, which never ends;
// each parse runs in a child process so that a hang fails the test. A file of more than a megabyte
// is no profile file either.
TEST_F(ProfileFile, OnlyARegularFileCanBeOpened)
{
    const std::string fifo = (directory_ / "FIFO.PRF").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = write("Window= 1,2,3,4\n", "HUGE.PRF");
    fs::resize_file(huge, (1 << 20) + 1);
    for (const std::string& name : {std::string("/dev/zero"), fifo, directory_.string(), huge}) {
        const int code = exit_code_in_child([&] {
            parse_profile_file(name.c_str());
            ParsedState expected = built_in_;
            expected.bad_parameter = 1;
            expect_same_state(expected, current_state());
            return ::testing::Test::HasFailure() ? 2 : 0;
        });
        EXPECT_EQ(code, 0) << name
                           << (code == -1 ? ": still reading after 10 s" : ": not refused as it should be");
    }
    // The largest file still read.
    const std::string largest = write("Window= 1,2,3,4\n", "LARGEST.PRF");
    fs::resize_file(largest, 1 << 20);
    parse_profile_file(largest.c_str());
    EXPECT_EQ(0, settings.bad_parameter);
    EXPECT_EQ(4, settings.main_h);
}

TEST_F(ProfileFile, EmptyFileChangesNothing)
{
    parse("");
    expect_same_state(built_in_, current_state());
}

TEST_F(ProfileFile, LongLinesAreReadInPiecesOf79Bytes)
{
    // 79 bytes, then the rest of the line is a line of its own.
    parse(std::string(79, 'x') + "Window= 5,6,7,8\n");
    EXPECT_EQ(5, settings.main_x);
    EXPECT_EQ(8, settings.main_h);

    reset_settings();
    parse("Comment_start=\"" + std::string(100000, 'a') + "\"\nWindow= 1,2,3,4\n");
    EXPECT_FIELD(comment_starts, std::string(12, 'a'));
    EXPECT_EQ(1, settings.main_x);

    // 100008 bytes: only the last piece, 67 k's and ",RED,\n", holds two commas.
    parse("Language_colour\nC," + std::string(100000, 'k') + ",RED,\n.END\n");
    expect_row(0, {LANG_NONE, 3, -1, "RED,\n"});
    expect_end_row(1);
}

TEST_F(ProfileFile, NulBytesInALineAreOrdinaryBytes)
{
    parse("File_type=\"KVT\0ASM,C,\"\n"s
          "Transfer_pgm=\"A\0B\"\n"s
          "Window= 1\0,2,3,4\n"s
          "Language_colour\nC,i\0f,RED,\n.END\n"s);
    EXPECT_FIELD(file_types, "KVT\0ASM,C,\"\n"s);
    EXPECT_FIELD(settings.transfer_pgm, "A\0B\0\n"s);
    EXPECT_EQ(1, settings.main_x);
    EXPECT_EQ(2, settings.main_y);
    EXPECT_EQ(4, settings.main_h);
    expect_row(0, {2, 3, CLR_RED, "i\0f,RED,\n"s}); // "C" is now the second type
}

TEST_F(ProfileFile, FileWithoutLineEnds)
{
    parse("Window= 10,20,700,500");
    EXPECT_EQ(10, settings.main_x);
    EXPECT_EQ(500, settings.main_h);
}

TEST_F(ProfileFile, BinaryDataLeavesWellFormedTables)
{
    std::string all_bytes;
    for (int i = 0; i < 256; i++) {
        all_bytes += static_cast<char>(i);
    }
    // No piece of this begins with a keyword.
    parse(all_bytes + all_bytes);
    expect_same_state(built_in_, current_state());

    std::mt19937 random(12345);
    std::string noise;
    const char* starts[] = {"Language_colour\n", "Window", "File_type", "Transfer_pgm", "Comment_end", "\n"};
    for (int i = 0; i < 20000; i++) {
        noise += static_cast<char>(random());
        if (random() % 16 == 0) {
            noise += starts[random() % 6];
        }
    }
    parse(noise);
    EXPECT_GE(keyword_count, 0);
    EXPECT_LE(keyword_count, 127);
    EXPECT_EQ(-1, keyword_table[keyword_count].language);
    EXPECT_EQ('\0', settings.transfer_pgm[7]);
}

TEST_F(ProfileFile, SecondFileOverridesWhatBothSet)
{
    parse_profile_file(write("Window= 1,2,3,4\nTransfer_pgm=\"FIRST\"\n", "A.PRF").c_str());
    parse_profile_file(write("Window= 5,6,7,8\n", "B.PRF").c_str());
    EXPECT_EQ(5, settings.main_x);
    EXPECT_EQ(8, settings.main_h);
    EXPECT_STREQ("FIRST", settings.transfer_pgm);
    EXPECT_EQ(0, settings.bad_parameter);
}

} // namespace
