#include "test_support.h"

#include "app/settings.h"
#include "docs/documents.h"
#include "lang/tables.h"
#include "view/shared_state.h"

#include <cstring>
#include <random>

namespace {

using BadInput = WindowTest;

// Bytes of every value, line ends at random places and runs far longer than a row: every language,
// with and without tab expansion, paints without reading outside the file.
TEST_F(BadInput, BinaryFilePaintsInEveryLanguage)
{
    std::mt19937 random(7);
    std::string bytes(64 * 1024, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    std::string path = write_file("binary", bytes);
    std::memcpy(IsolatedLabel.text, "\x01\x80", 2);
    IsolatedLabel.length = 2;
    std::memcpy(CommandState.searchText, "\xFF", 1);
    CommandState.searchLength = 1;
    for (LanguageId language = 0; language <= 7; ++language) {
        for (USHORT tab : {0, 1}) {
            settings.opt_tab = tab;
            open_document(path.c_str(), main_client, language);
            DocumentSlot& slot = document_table[0];
            ASSERT_NE(slot.client, 0u);
            ASSERT_GT(slot.records, 0);
            PmClearDrawTrace();
            PmTraceDrawing(true);
            for (int32_t top : {1, slot.records / 2, slot.records}) {
                slot.top = top;
                WinInvalidateRect(slot.client, nullptr, FALSE);
                WinUpdateWindow(slot.client);
            }
            PmTraceDrawing(false);
            EXPECT_FALSE(PmDrawTrace().empty()) << "language " << language;
            WinSendMsg(slot.frame, WM_CLOSE, 0, 0);
            ASSERT_EQ(slot.client, 0u);
        }
    }
}

// Closing the main window sends a close request to every document, in slot order, and ends the loop.
TEST_F(BadInput, ClosingTheMainWindowClosesEveryDocumentAndQuits)
{
    std::string path = write_file("doc", "a\nb\n");
    for (int i = 0; i < 3; ++i)
        open_document(path.c_str(), main_client, 0);
    ASSERT_NE(document_table[2].client, 0u);
    WinSendMsg(main_client, WM_CLOSE, 0, 0);
    for (const DocumentSlot& slot : document_table)
        EXPECT_EQ(slot.client, 0u);
    EXPECT_TRUE(loop_ends_at_quit());
}

} // namespace
