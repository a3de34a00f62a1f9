// Files dropped from outside the program, delivered the way the window system delivers them: the drag
// is offered to the window under the pointer, taken as a copy, and each dropped file opens in a
// document window of its own.
#include "test_support.h"

#include "app/settings.h"
#include "docs/documents.h"

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Drop = WindowTest;

std::string window_title(HWND frame)
{
    char title[4096] = {};
    WinQueryWindowText(frame, sizeof title, title);
    return title;
}

// The type after the first dot of the file's own name chooses the language, compared as typed; the
// test's folder has a dot in its name, as does a.b/.
TEST_F(Drop, DroppedFilesOpenWithTheLanguageOfTheirOwnName)
{
    const struct {
        const char* name;
        LanguageId language;
    } cases[] = {
        {"LEDGER.KVT", LANG_KVT},    {"BOOT.ASM", LANG_ASM}, {"SORT.PAS", LANG_PAS},
        {"QUEUE.SRX", LANG_SRX},     {"PARSER.C", LANG_C},   {"ORBIT.FOR", LANG_FOR},
        {"boot.asm", LANG_NONE},     {"README", LANG_NONE},  {"a.b/PARSER.C", LANG_C},
        {"PARSER.C.BAK", LANG_NONE},
    };
    std::filesystem::create_directories(test_dir() + "/a.b");
    std::vector<std::string> paths;
    for (const auto& c : cases)
        paths.push_back(write_file(c.name, "x\n"));

    EXPECT_TRUE(PmSendDrop(main_client, paths)) << "the main window takes the drag as a copy";

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const DocumentSlot& slot = document_table[i];
        ASSERT_NE(slot.client, 0u);
        EXPECT_EQ(window_title(slot.frame), paths[i]);
        EXPECT_EQ(slot.language, cases[i].language);
        EXPECT_EQ(slot.records, 1);
    }
    EXPECT_EQ(settings.alloc_failed, 0);
}

// Files dropped on a document window open in the order of the drop; a file that cannot be opened is
// reported at the main window's next paint and the others still open.
TEST_F(Drop, DroppedFilesOpenInOrderAndAFailureDoesNotStopTheOthers)
{
    const std::string first = write_file("FIRST", "a\n");
    open_document(first.c_str(), main_client, LANG_NONE);
    const HWND target = document_table[0].client;
    ASSERT_NE(target, 0u);

    const std::string asm_file = write_file("PROG.ASM", "x\n");
    const std::string c_file = write_file("PROG.C", "y\n");
    const std::vector<std::string> paths = {asm_file, test_dir() + "/missing", c_file};
    EXPECT_TRUE(PmSendDrop(target, paths)) << "a document window takes the drag as a copy";

    EXPECT_EQ(window_title(document_table[1].frame), asm_file);
    EXPECT_EQ(document_table[1].language, LANG_ASM);
    EXPECT_EQ(window_title(document_table[2].frame), c_file);
    EXPECT_EQ(document_table[2].language, LANG_C);
    EXPECT_EQ(document_table[3].client, 0u);
    EXPECT_EQ(settings.alloc_failed, 1);
    pump();
    ASSERT_EQ(recorded_boxes().size(), 1u);
    EXPECT_EQ(recorded_boxes()[0].text, "Can not allocate file !");
}

} // namespace
