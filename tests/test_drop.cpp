#include "test_support.h"

#include "app/settings.h"
#include "docs/documents.h"
#include "lang/tables.h"

#include <cstring>
#include <filesystem>
#include <iterator>

namespace {

using Drop = WindowTest;

TEST_F(Drop, EveryDragIsAcceptedAsACopy)
{
    DRAGINFO* info = PmCreateDragInfo({"/nowhere/x"});
    for (HWND target : {main_client}) {
        MRESULT answer = WinSendMsg(target, DM_DRAGOVER, reinterpret_cast<MPARAM>(info), 0);
        EXPECT_EQ(SHORT1FROMMR(answer), DOR_DROP);
        EXPECT_EQ(SHORT2FROMMR(answer), DO_COPY);
    }
    DrgFreeDraginfo(info);
}

// Files dropped on a document window open in the order of the drop; a file that cannot be opened is
// reported and the others still open.
TEST_F(Drop, DroppedFilesOpenInOrderAndAFailureDoesNotStopTheOthers)
{
    std::string first = write_file("FIRST", "a\n");
    open_document(first.c_str(), main_client, 0);
    HWND target = document_table[0].client;
    ASSERT_NE(target, 0u);

    std::string lower = write_file("prog_asm", "x\n");
    std::string c = write_file("PROGC", "y\n");
    std::vector<std::string> paths = {lower, test_dir() + "/missing", c};
    DRAGINFO* info = PmCreateDragInfo(paths);
    EXPECT_EQ(WinSendMsg(target, DM_DROP, reinterpret_cast<MPARAM>(info), 0), 0);

    char title[256];
    WinQueryWindowText(document_table[1].frame, sizeof title, title);
    EXPECT_EQ(std::string(title), lower);
    WinQueryWindowText(document_table[2].frame, sizeof title, title);
    EXPECT_EQ(std::string(title), c);
    EXPECT_EQ(document_table[3].client, 0u);
    EXPECT_EQ(settings.alloc_failed, 1);
}

// The type is the text after the first dot of the dropped file's own name: a dotted directory on
// its path chooses nothing. The title is the path as dropped.
TEST_F(Drop, LanguageComesFromTheFileTypeOfTheDroppedFilesOwnName)
{
    std::filesystem::create_directories(test_dir() + "/src.old");
    const struct {
        const char* name;
        LanguageId language;
    } cases[] = {{"src.old/STDIO.C", LANG_C},
                 {"src.old/BOOT.ASM", LANG_ASM},
                 {"src.old/boot.asm", LANG_NONE},
                 {"src.old/MAKEFILE", LANG_NONE}};
    std::vector<std::string> paths;
    for (const auto& c : cases)
        paths.push_back(write_file(c.name, "x\n"));
    DRAGINFO* info = PmCreateDragInfo(paths);
    WinSendMsg(main_client, DM_DROP, reinterpret_cast<MPARAM>(info), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_NE(document_table[i].client, 0u);
        EXPECT_EQ(document_table[i].language, cases[i].language);
        char title[4096];
        WinQueryWindowText(document_table[i].frame, sizeof title, title);
        EXPECT_EQ(std::string(title), paths[i]);
    }
}

} // namespace
