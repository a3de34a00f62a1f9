// Label and include windows: where each language defines a label, the windows that open at the
// definition, include files found through the current directory and INCLUDE, the slots held while
// they are searched, and the include statements that lead nowhere.
#include "view_trace.h"

#include "docs/labels.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using view_test::ViewTest;

// Sentinel for "no record defines the label". defining_record maps find_label's result 1 to it. It
// stays distinct from -2 (an include window was claimed) and -3 (the record index could not be
// built), so a case expecting NOT_FOUND never passes on those.
constexpr int32_t NOT_FOUND = -1;

// Copies the label into the global IsolatedLabel that find_label and open_label_window read. There
// is no size check, so the caller must keep the label within IsolatedLabel.text. The longest label
// these tests pass is the 32-character LABEL_32.
void isolate(const std::string& label)
{
    // Resetting the whole record first means a shorter label leaves no bytes behind from a longer
    // earlier one, such as "R3" after "LOOP".
    IsolatedLabel = IsolatedLabelRecord{};
    IsolatedLabel.length = static_cast<int32_t>(label.size());
    std::memcpy(IsolatedLabel.text, label.data(), label.size());
}

// Ends every record with CR LF, the last one included, so {"a", "b"} becomes "a\r\nb\r\n". An
// empty vector gives an empty text.
std::string lines(const std::vector<std::string>& records)
{
    std::string text;
    for (const std::string& record : records)
        text += record + "\r\n";
    return text;
}

// find_label over the records in `language` without a window: the defining record's index,
// NOT_FOUND, or -2 when it claims an include window.
int32_t defining_record(const std::vector<std::string>& records, LanguageId language,
                        const std::string& label)
{
    // The slot is a local with no window. It only points into `text`, which must outlive the
    // find_label call below.
    std::string text = lines(records);
    DocumentSlot slot{};
    slot.text = text.data();
    slot.size = static_cast<uint32_t>(text.size());
    slot.language = language;
    // Gives -3 when indexing fails, a value no case expects, so the failure shows up as a mismatch
    // rather than a skipped case.
    if (!build_record_index(&slot))
        return -3;
    isolate(label);
    // Preset to 99 so that a success which never writes the index cannot pass as record 0.
    int32_t record = 99;
    const int result = find_label(&slot, &record);
    // Clearing the pointer keeps free_document_memory from being handed the std::string's buffer;
    // only the record index built above is left for it to release.
    slot.text = nullptr; // the test's own memory
    free_document_memory(&slot);
    // Example: find_label returning 0 with record 2 gives 2, returning 1 gives NOT_FOUND, and any
    // other result gives -2.
    return result == 0 ? record : result == 1 ? NOT_FOUND : -2;
}

struct LabelCase {
    const char* what;
    std::vector<std::string> records;
    const char* label;
    int32_t defining; // 0-based record, or NOT_FOUND
};

// Uses EXPECT, not ASSERT, so every case of a language is checked even after one fails. Each
// failure is labelled with its `what`.
void expect_cases(LanguageId language, const std::vector<LabelCase>& cases)
{
    for (const LabelCase& c : cases)
        EXPECT_EQ(defining_record(c.records, language, c.label), c.defining) << c.what;
}

// Used at length boundaries. As a whole record it is exactly as long as the label, which the KVT
// rules skip; in C and Fortran it ends the record.
const std::string LABEL_32 = "abcdefghijklmnopqrstuvwxyz_01234"; // 32 characters

// The buffer is zeroed, so the result runs up to the first zero byte WinQueryWindowText leaves.
std::string title_of(HWND frame)
{
    char title[4096] = {};
    WinQueryWindowText(frame, sizeof title, title);
    return title;
}

std::string record_text(const DocumentSlot* slot, int32_t index)
{
    const LineEntry* entry = find_record(slot, index);
    return entry == nullptr ? "<none>" : std::string(record_start(slot, entry), entry->length);
}

// Texts of the message boxes recorded so far, in the order shown. Tests clear recorded_boxes()
// between steps so that each check sees only its own boxes.
std::vector<std::string> box_texts()
{
    std::vector<std::string> texts;
    for (const RecordedBox& box : recorded_boxes())
        texts.push_back(box.text);
    return texts;
}

// Each slot as the tests read the table: "free", "reserved", or "window", with what it holds.
std::vector<std::string> slot_states()
{
    // Entry i describes document_table[i], so tests can build an expected vector and set just the
    // slots that should hold a window.
    std::vector<std::string> states;
    for (const DocumentSlot& slot : document_table) {
        // A reserved slot is one held while include files are searched. The include tests check
        // that none remains reserved afterwards.
        if (slot.client == SLOT_RESERVED)
            states.push_back("reserved");
        else if (slot.client == 0)
            states.push_back(slot.text == nullptr && slot.lines == nullptr ? "free"
                                                                           : "free, still holding memory");
        else
            states.push_back(title_of(slot.frame));
    }
    return states;
}

// Runs in a folder of its own, which is the current directory, with INCLUDE unset unless set.
class Labels : public ViewTest {
protected:
    void SetUp() override
    {
        // The base setup runs first. The current directory and INCLUDE are then saved before
        // either is changed, so TearDown can put back exactly what was there.
        ViewTest::SetUp();
        previous_dir = std::filesystem::current_path();
        const char* include = std::getenv("INCLUDE");
        // Kept apart from previous_include because an empty string cannot tell "unset" from "set
        // to nothing".
        had_include = include != nullptr;
        previous_include = include ? include : "";
        // Unset so that an INCLUDE from the environment running the tests cannot make include
        // files be found. Tests set it only where they need it.
        unsetenv("INCLUDE");
        // Relative names in open_file, make_file and INCLUDE entries all resolve against the test
        // folder from here on.
        std::filesystem::current_path(test_dir());
    }
    void TearDown() override
    {
        // Restores the directory and INCLUDE before the base TearDown, in the reverse order of
        // SetUp.
        std::filesystem::current_path(previous_dir);
        if (had_include)
            setenv("INCLUDE", previous_include.c_str(), 1);
        else
            unsetenv("INCLUDE");
        ViewTest::TearDown();
    }

    // Writes the file (relative to the test folder) and opens it by that name.
    DocumentSlot* open_file(const std::string& name, const std::vector<std::string>& records,
                            LanguageId language)
    {
        // The file is written before it is opened. Its name is relative, so it resolves against
        // the test folder set as the current directory.
        make_file(name, records);
        // Taken before open_document so the test knows which slot the document should land in.
        // This relies on open_document using the first free slot.
        DocumentSlot* slot = find_free_slot();
        open_document(name.c_str(), main_client, language);
        // Returns nullptr when that slot got no window, so callers' ASSERT_NE catches an open that
        // failed.
        return slot != nullptr && slot->client != 0 ? slot : nullptr;
    }
    static void make_file(const std::string& name, const std::vector<std::string>& records)
    {
        std::filesystem::path path = std::filesystem::path(test_dir()) / name;
        // Parent folders are created first, so names such as "inc/sub/deep.h" can be written.
        std::filesystem::create_directories(path.parent_path());
        write_file(name, lines(records));
    }
    // The slots other than `except` that hold a window.
    static std::vector<const DocumentSlot*> windows_besides(const DocumentSlot* except)
    {
        // Slots holding a window other than `except`, in table order. Tests expect exactly one
        // after a successful label search.
        std::vector<const DocumentSlot*> found;
        for (const DocumentSlot& slot : document_table)
            if (&slot != except && slot.client != 0)
                found.push_back(&slot);
        return found;
    }

    std::filesystem::path previous_dir;
    bool had_include = false;
    std::string previous_include;
};

// ---- where each language defines a label ---------------------------------------------------------

TEST(LabelRules, Kvt)
{
    // KVT defines a label only in column 1 and only when the record is longer than the label.
    // "LOOP" alone is skipped, and "LOOPX" does not match "LOOP".
    expect_cases(
        LANG_KVT,
        {
            {"label in column 1, used in its own operand", {"LOOP     BCT  R3,LOOP"}, "LOOP", 0},
            {"LOOPX does not define LOOP",
             {"LOOPX    L    R1,0", "         BCT  R3,LOOP", "LOOP     DS   0H"},
             "LOOP",
             2},
            {"only LOOPX", {"LOOPX    L    R1,0", "         B    LOOP"}, "LOOP", NOT_FOUND},
            {"a label elsewhere than column 1 is a use",
             {"         B    LOOP", "X        DC   C'LOOP'"},
             "LOOP",
             NOT_FOUND},
            {"in the remarks only", {"X        B    Y       LOOP here"}, "LOOP", NOT_FOUND},
            {"a record no longer than the label is skipped", {"LOOP", "LOOP     DS   0H"}, "LOOP", 1},
            {"32 characters filling the record: no longer than the label",
             {LABEL_32, LABEL_32 + " DS 0H"},
             LABEL_32.c_str(),
             1},
            {"an empty label is found nowhere", {"LOOP     BCT  R3,LOOP"}, "", NOT_FOUND},
        });
}

TEST(LabelRules, Asm)
{
    // Assembler needs the label in column 1, followed by a colon or blank rather than a word
    // character. Comment records are passed over.
    expect_cases(LANG_ASM,
                 {
                     {"label and colon in column 1", {"        jmp start", "start:  mov ax,1"}, "start", 1},
                     {"a label further right is a use", {"restart: nop", "  start: nop"}, "start", NOT_FOUND},
                     {"in a comment record", {"; start here", "start   proc"}, "start", 1},
                     {"followed by a word character", {"starts: nop"}, "start", NOT_FOUND},
                 });
}

TEST(LabelRules, Pas)
{
    // Pascal defines a name through a procedure or function heading in any letter case, or by the
    // name followed by a blank and a colon. Comments and longer names do not count.
    expect_cases(LANG_PAS,
                 {
                     {"procedure heading after a use", {"  Draw;", "procedure Draw;"}, "Draw", 1},
                     {"upper-case heading", {"PROCEDURE Draw(x: integer);"}, "Draw", 0},
                     {"function heading", {"  x := Area(r);", "function Area(r: real): real;"}, "Area", 1},
                     {"blank then colon", {"  x := Draw;", "  Draw : integer;"}, "Draw", 1},
                     {"a heading inside a comment", {"{ procedure Draw; }"}, "Draw", NOT_FOUND},
                     {"a longer name", {"procedure Drawing;"}, "Draw", NOT_FOUND},
                     {"another word before it", {"  begin Draw; end"}, "Draw", NOT_FOUND},
                 });
}

TEST(LabelRules, Srx)
{
    expect_cases(LANG_SRX, {
                               {"label, colon, PROC", {"CALL LABEL;", "LABEL: PROC;"}, "LABEL", 1},
                               {"blank before the colon", {"LABEL : PROC;"}, "LABEL", 0},
                               {"column 1, blank and no colon", {"LABEL PROC;"}, "LABEL", NOT_FOUND},
                               {"inside a comment", {"/* LABEL: */ X = 1;"}, "LABEL", NOT_FOUND},
                           });
}

TEST(LabelRules, C)
{
    // C defines a name by a type before it or by "name:". Calls, gotos, comments and longer names
    // do not count.
    expect_cases(
        LANG_C,
        {
            {"definition before a call and a goto", {"int foo(void)", "x = foo(1);", "goto foo;"}, "foo", 0},
            {"a call and a goto only", {"x = foo(1);", "goto foo;"}, "foo", NOT_FOUND},
            {"jump target", {"  goto foo;", "foo:"}, "foo", 1},
            {"type, blanks, name", {"static int foo (int a)"}, "foo", 0},
            {"a commented-out definition", {"// int foo(void)", "int foo(void) /* foo */"}, "foo", 1},
            {"a longer name", {"int food(void)"}, "foo", NOT_FOUND},
            {"32 characters at the end of the record", {"int " + LABEL_32}, LABEL_32.c_str(), 0},
        });
}

TEST(LabelRules, For)
{
    // Fortran defines statement labels in column 1 and names after SUBROUTINE or FUNCTION. "1000"
    // does not define "100".
    expect_cases(
        LANG_FOR,
        {
            {"statement label in column 1", {"      GOTO 100", "100   CONTINUE"}, "100", 1},
            {"subroutine", {"      CALL FOO(X)", "      SUBROUTINE FOO(X)"}, "FOO", 1},
            {"function", {"      REAL FUNCTION FOO(X)"}, "FOO", 0},
            {"a longer statement label", {"1000  CONTINUE"}, "100", NOT_FOUND},
            {"used in an expression", {"      X = FOO(1)"}, "FOO", NOT_FOUND},
            {"32 characters at the end of the record", {"      SUBROUTINE " + LABEL_32}, LABEL_32.c_str(), 0},
        });
}

// The search passes over records without the label at once; it must still stop where a look at each
// record alone would: at the first record that defines the label by itself.
TEST(LabelRules, SearchStopsWhereRecordByRecordWould)
{
    // The fragments build the labels, pieces of them ("fo", "o"), and the characters each
    // language's rules look at: colon, blank, parenthesis, type and goto words, comment starters,
    // brace, tab.
    const char* pieces[] = {"foo",   "fo", "o", ":", " ", "(",  "int ",
                            "goto ", "x",  "/", "*", "{", "\t", "100"};
    // The fixed seed makes a failure reproducible. The ASSERT prints the failing records.
    std::mt19937 random(8);
    // Steps through every LanguageId from LANG_NONE to LANG_FOR with ++, so it relies on those
    // values being consecutive.
    for (LanguageId language = LANG_NONE; language <= LANG_FOR; ++language) {
        for (int round = 0; round < 200; ++round) {
            // Each round has 1 to 30 records. Each record gets 0 to 8 pieces, so empty records
            // occur.
            std::vector<std::string> records(1 + random() % 30);
            for (std::string& record : records)
                for (unsigned piece = random() % 9; piece > 0; --piece)
                    record += pieces[random() % std::size(pieces)];
            const std::string label = random() % 2 ? "foo" : "100";
            int32_t expected = NOT_FOUND;
            // The reference answer is the first record that, searched on its own, is found at
            // index 0. The loop stops at that record.
            for (std::size_t i = 0; i < records.size() && expected == NOT_FOUND; ++i)
                if (defining_record({records[i]}, language, label) == 0)
                    expected = static_cast<int32_t>(i);
            ASSERT_EQ(defining_record(records, language, label), expected)
                << "language " << language << ", label " << label << ", records:\n"
                << lines(records);
        }
    }
}

// ---- label windows ---------------------------------------------------------------------------------

TEST_F(Labels, LabelWindowSharesTheDocumentAndStartsAtTheDefinition)
{
    DocumentSlot* source = open_file(
        "loop.kvt", {"R3       EQU  3", "         L    R3,10", "LOOP     BCT  R3,LOOP", "         BR   14"},
        LANG_KVT);
    ASSERT_NE(source, nullptr);
    isolate("LOOP");

    open_label_window(source->client);

    const std::vector<const DocumentSlot*> opened = windows_besides(source);
    ASSERT_EQ(opened.size(), 1u);
    const DocumentSlot* label = opened[0];
    EXPECT_EQ(title_of(label->frame), "loop.kvt, Expand label : LOOP");
    // SLOT_SHARED with equal text and lines pointers means the label window views the source's
    // memory instead of a copy.
    EXPECT_EQ(label->flags, SLOT_SHARED);
    EXPECT_EQ(label->text, source->text);
    EXPECT_EQ(label->lines, source->lines);
    EXPECT_EQ(label->records, 4);
    EXPECT_EQ(label->language, LANG_KVT);
    EXPECT_EQ(label->top, 3);
    EXPECT_TRUE(recorded_boxes().empty());

    // Its first row is the defining record, the label marked in the label colour.
    const std::vector<std::string> drawn = paint(label);
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], "0:0 BLUE 'LOOP     BCT  R3,LOOP'");
    EXPECT_EQ(drawn[1], "0:0 RED 'LOOP'");
    // Saves a picture of the window only when this variable is set. Otherwise the test does
    // nothing here.
    if (const char* grab = std::getenv("ZORVA_LABEL_GRAB"))
        PmSaveWindowImage(main_frame, grab);

    // A label window of a label window names the file and the newest label only.
    isolate("R3");
    // Taken before the call so the test can check which slot the nested label window lands in.
    DocumentSlot* second = find_free_slot();
    open_label_window(label->client);
    ASSERT_NE(second->client, 0u);
    EXPECT_EQ(title_of(second->frame), "loop.kvt, Expand label : R3");
    // "R3" is defined by record 0, so top is 1.
    EXPECT_EQ(second->top, 1);
}

TEST_F(Labels, TitleIsCutAt63Characters)
{
    // The name is 58 characters, and ", Expand label : main" adds 21, making 79. The first 63 keep
    // the name and ", Exp".
    const std::string name = std::string(56, 'n') + ".c";
    DocumentSlot* source = open_file(name, {"int main(void)"}, LANG_C);
    ASSERT_NE(source, nullptr);
    isolate("main");
    open_label_window(source->client);
    const std::vector<const DocumentSlot*> opened = windows_besides(source);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(title_of(opened[0]->frame), (name + ", Expand label : main").substr(0, 63));
}

TEST_F(Labels, NotFoundAndNoSlotAreTold)
{
    DocumentSlot* source = open_file("a.c", {"x = foo(1);"}, LANG_C);
    ASSERT_NE(source, nullptr);
    isolate("foo");
    open_label_window(source->client);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Label not found"});
    ASSERT_FALSE(recorded_boxes().empty());
    EXPECT_EQ(recorded_boxes()[0].title, "");
    // The box has no title, only an OK button, and the id 1001.
    EXPECT_EQ(recorded_boxes()[0].style, MB_OK | MB_INFORMATION | MB_MOVEABLE);
    EXPECT_EQ(recorded_boxes()[0].id, 1001u);

    // With every slot taken nothing is searched, even for a label that is there.
    recorded_boxes().clear();
    isolate("x");
    // The source holds one slot, so these DOCUMENT_SLOTS - 1 files take every other slot. Each one
    // defines x.
    for (int i = 1; i < DOCUMENT_SLOTS; ++i)
        ASSERT_NE(open_file("f" + std::to_string(i) + ".c", {"int x;"}, LANG_C), nullptr);
    open_label_window(source->client);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Too many children"});
}

// ---- include windows -------------------------------------------------------------------------------

TEST_F(Labels, IncludeWindowThroughIncludePath)
{
    make_file("inc/defs.inc", {"/* shared */", "int target(int a)"});
    // The first INCLUDE entry does not exist, so the file is only found in the second, "inc".
    setenv("INCLUDE", "missing:inc", 1);
    DocumentSlot* source = open_file("main.c", {"#include \"defs.inc\"", "x = target(1);"}, LANG_C);
    ASSERT_NE(source, nullptr);
    isolate("target");

    // Without the Include option the include file is not looked at.
    open_label_window(source->client);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Label not found"});

    recorded_boxes().clear();
    // The same search, now with the Include option on, opens a window on the include file instead
    // of the message box.
    settings.opt_include = 1;
    open_label_window(source->client);
    EXPECT_TRUE(recorded_boxes().empty());
    const std::vector<const DocumentSlot*> opened = windows_besides(source);
    ASSERT_EQ(opened.size(), 1u);
    const DocumentSlot* include = opened[0];
    EXPECT_EQ(title_of(include->frame), "defs.inc, Expand label : target");
    // Flags are 0 rather than SLOT_SHARED, and the text differs from the source's: the include
    // file was read into its own memory.
    EXPECT_EQ(include->flags, 0);
    EXPECT_NE(include->text, source->text);
    // The definition is record 1 of defs.inc, so top is 2.
    EXPECT_EQ(include->top, 2);
    EXPECT_EQ(record_text(include, 1), "int target(int a)");
    // The language of the document that names it, not of its own name.
    EXPECT_EQ(include->language, LANG_C);

    // It owns its file: closing the including document leaves it whole.
    WinSendMsg(source->frame, WM_CLOSE, 0, 0);
    // Lets the close message be processed before checking that the source slot was released.
    pump();
    EXPECT_EQ(source->client, 0u);
    EXPECT_EQ(record_text(include, 1), "int target(int a)");
}

TEST_F(Labels, SrxIncludeGetsItsFileType)
{
    // The statements name MAC without a type. The expected title MAC.SRX shows that the file type
    // is added before the search.
    make_file("inc/MAC.SRX", {"MACLAB: PROC;"});
    setenv("INCLUDE", "inc", 1);
    settings.opt_include = 1;
    isolate("MACLAB");
    // Covers a trailing semicolon, trailing blanks, and leading blanks with no semicolon.
    for (const char* statement : {"%INCLUDE MAC;", "%INCLUDE MAC;   ", "  %INCLUDE MAC"}) {
        DocumentSlot* source = open_file("main.srx", {statement, "CALL MACLAB;"}, LANG_SRX);
        ASSERT_NE(source, nullptr);
        open_label_window(source->client);
        const std::vector<const DocumentSlot*> opened = windows_besides(source);
        ASSERT_EQ(opened.size(), 1u) << statement;
        EXPECT_EQ(title_of(opened[0]->frame), "MAC.SRX, Expand label : MACLAB") << statement;
        // Both windows are closed and the queue pumped, so the next statement starts from free
        // slots.
        WinSendMsg(opened[0]->frame, WM_CLOSE, 0, 0);
        WinSendMsg(source->frame, WM_CLOSE, 0, 0);
        pump();
    }
}

TEST_F(Labels, NestedIncludesOpenTheDeepestAndFreeTheRest)
{
    // main.c includes a.h (current directory), which includes <b.h> (found through INCLUDE), which
    // includes "c.h" (also in inc). Only c.h defines deep.
    make_file("a.h", {"#include <b.h>"});
    make_file("inc/b.h", {"#include \"c.h\"", "int other;"});
    make_file("inc/c.h", {"", "int deep(void);"});
    setenv("INCLUDE", "inc", 1);
    settings.opt_include = 1;
    DocumentSlot* source = open_file("main.c", {"#include \"a.h\"", "y = deep();"}, LANG_C);
    ASSERT_NE(source, nullptr);
    isolate("deep");

    open_label_window(source->client);

    std::vector<std::string> expected(DOCUMENT_SLOTS, "free");
    expected[0] = "main.c";
    // Slots 1 and 2 must be free again, so each include file searched without success gives its
    // slot back.
    expected[3] = "c.h, Expand label : deep"; // a.h, b.h and c.h were searched in slots 1 to 3
    EXPECT_EQ(slot_states(), expected);
    // deep is defined in record 1 of c.h, so top is 2.
    EXPECT_EQ(document_table[3].top, 2);
}

TEST_F(Labels, SelfIncludingFileEndsWithEveryReservedSlotFreed)
{
    settings.opt_include = 1;
    // INCLUDE is unset, so self.c is found in the current directory each time. The recursion ends
    // only when no slot is left.
    DocumentSlot* source = open_file("self.c", {"#include \"self.c\"", "int target(void)"}, LANG_C);
    ASSERT_NE(source, nullptr);
    isolate("target");

    open_label_window(source->client);

    // Each level took a slot until none was left; the deepest copy searched on and opened there.
    std::vector<std::string> expected(DOCUMENT_SLOTS, "free");
    expected[0] = "self.c";
    expected[DOCUMENT_SLOTS - 1] = "self.c, Expand label : target";
    EXPECT_EQ(slot_states(), expected);
    // The deepest copy finds target in its record 1, giving top 2.
    EXPECT_EQ(document_table[DOCUMENT_SLOTS - 1].top, 2);
    EXPECT_TRUE(recorded_boxes().empty());
}

// Include statements that lead nowhere are passed over quietly: the search goes on in the document.
TEST_F(Labels, IncludeStatementsThatLeadNowhere)
{
    std::filesystem::create_directories(std::filesystem::path(test_dir()) / "adir");
    make_file("nolabel.h", {"int other;"});
    // What a name cut short would open instead: both define the label.
    make_file("cut.h", {"int foo(void)"});
    make_file(std::string(63, 'x'), {"int foo(void)"});
    setenv("INCLUDE", "missing1:missing2", 1);
    settings.opt_include = 1;
    const std::string longName(5000, 'x');
    // Each statement must be skipped, so foo is found in main.c's own record 1. The result is a
    // shared window in slot 1, with top 2 and no message box.
    const struct {
        const char* what;
        std::string statement;
    } cases[] = {
        {"a directory", "#include \"adir\""},
        {"a missing file", "#include \"missing.h\""},
        {"a file without the label", "#include <nolabel.h>"},
        {"an empty name", "#include \"\""},
        {"no closing quote", "#include \"missing.h"},
        {"a name of 5000 characters", "#include \"" + longName + "\""},
        {"a name with a zero byte", std::string("#include \"cut.h\0x\"", 18)},
    };
    isolate("foo");
    for (const auto& c : cases) {
        DocumentSlot* source = open_file("main.c", {c.statement, "int foo(void)"}, LANG_C);
        ASSERT_NE(source, nullptr) << c.what;
        open_label_window(source->client);
        const std::vector<const DocumentSlot*> opened = windows_besides(source);
        ASSERT_EQ(opened.size(), 1u) << c.what;
        EXPECT_TRUE(opened[0]->flags & SLOT_SHARED) << c.what;
        EXPECT_EQ(opened[0]->top, 2) << c.what;
        EXPECT_TRUE(recorded_boxes().empty()) << c.what;
        std::vector<std::string> expected(DOCUMENT_SLOTS, "free");
        expected[0] = "main.c";
        expected[1] = "main.c, Expand label : foo";
        EXPECT_EQ(slot_states(), expected) << c.what;
        WinSendMsg(source->frame, WM_CLOSE, 0, 0);
        pump();
    }
}

// ---- the include file of a double click ------------------------------------------------------------

TEST_F(Labels, IncludeFileOpensWhereFoundOrTellsItCannot)
{
    make_file("inc/defs.inc", {"int x;"});
    make_file("here.h", {"int y;"});
    std::filesystem::create_directories(std::filesystem::path(test_dir()) / "adir");
    // This time INCLUDE separates its entries with a semicolon.
    setenv("INCLUDE", "missing;inc", 1);

    DocumentSlot* slot = find_free_slot();
    open_include_file("defs.inc", LANG_C);
    ASSERT_NE(slot->client, 0u);
    // The directory it was found in stays in the name it is opened and titled by.
    EXPECT_EQ(title_of(slot->frame), "inc/defs.inc");
    EXPECT_EQ(slot->language, LANG_C);
    EXPECT_EQ(record_text(slot, 0), "int x;");

    slot = find_free_slot();
    // The language is taken from the argument, so a .h file opens as Pascal when asked.
    open_include_file("here.h", LANG_PAS);
    ASSERT_NE(slot->client, 0u);
    // A file found in the current directory is titled by its full path, matching what
    // DosSearchPath returns for it below.
    EXPECT_EQ(title_of(slot->frame), (std::filesystem::current_path() / "here.h").string());
    EXPECT_EQ(slot->language, LANG_PAS);

    for (const char* name : {"missing.h", "adir"}) {
        recorded_boxes().clear();
        open_include_file(name, LANG_C);
        // The box is checked only after pumping, so it may be raised from a posted message.
        pump();
        EXPECT_EQ(box_texts(), std::vector<std::string>{"Can not allocate file !"}) << name;
    }
}

// ---- the path search -------------------------------------------------------------------------------

TEST_F(Labels, SearchPathLooksInTheCurrentDirectoryThenAlongInclude)
{
    make_file("here.h", {""});
    make_file("inc/there.h", {""});
    make_file("inc2/there.h", {""});
    make_file("inc2/dirname", {""});
    make_file("inc/sub/deep.h", {""});
    std::filesystem::create_directories(std::filesystem::path(test_dir()) / "inc/dirname");
    // Absolute path that a search finding here.h in the current directory should return.
    const std::string here = (std::filesystem::current_path() / "here.h").string();
    const std::string longName(5000, 'x');
    const struct {
        const char* include; // nullptr: unset
        std::string name;
        std::string found; // "" = not found
    } cases[] = {
        {nullptr, "here.h", here},
        {nullptr, "there.h", ""},
        {"", "there.h", ""},
        {"nope1:nope2", "there.h", ""},
        {"nope:inc", "there.h", "inc/there.h"},
        {"nope;inc", "there.h", "inc/there.h"},
        {"inc2:inc", "there.h", "inc2/there.h"},
        {"inc/", "there.h", "inc/there.h"},
        {"::inc", "there.h", "inc/there.h"},
        {"inc", "here.h", here},
        {"inc:inc2", "dirname", "inc2/dirname"},
        {"inc", "sub/deep.h", "inc/sub/deep.h"},
        {"inc", here, here},
        {"inc", "", ""},
        {"inc", longName, ""},
    };
    for (const auto& c : cases) {
        if (c.include)
            setenv("INCLUDE", c.include, 1);
        else
            unsetenv("INCLUDE");
        char buffer[4096] = "unchanged";
        const APIRET rc =
            DosSearchPath(DSP_IMPLIEDCUR | DSP_PATHREF, "INCLUDE", c.name.c_str(), buffer, sizeof buffer);
        // Only the first 20 characters of the name go into the failure message, which keeps the
        // 5000-character case readable.
        const std::string what = std::string(c.include ? c.include : "(unset)") + " " + c.name.substr(0, 20);
        if (c.found.empty())
            EXPECT_NE(rc, NO_ERROR) << what;
        else
            EXPECT_EQ(rc == NO_ERROR ? std::string(buffer) : "error " + std::to_string(rc), c.found) << what;
    }
    char small[8];
    // The 8-byte buffer cannot hold the absolute path of here.h, so ERROR_BUFFER_OVERFLOW is
    // expected.
    EXPECT_EQ(DosSearchPath(DSP_IMPLIEDCUR, nullptr, "here.h", small, sizeof small), ERROR_BUFFER_OVERFLOW);
}

} // namespace
