#include "test_support.h"

#include "app/settings.h"
#include "docs/documents.h"

#include <cstring>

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

TEST_F(Drop, LanguageComesFromTheFirstDotOfTheDroppedName)
{
    const struct {
        const char* name;
        LanguageId language;
    } cases[] = {{"/src/PROG.ASM", LANG_ASM}, {"/src/prog.asm", 0}, {"/my.dir/PROG.C", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(language_of_name(c.name), c.language) << c.name;
}

} // namespace
