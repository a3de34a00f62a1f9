/*
 * Sets up and runs the whole test program: main makes a temporary directory for this process, puts
 * the user profile in it, creates the main window and sends every message box into a recorded list
 * before running the tests, then shuts down and removes the directory. The helpers give each test
 * its own directory under the run directory, write files byte for byte, pump events, and
 * reset_app_state closes open documents and puts the shared globals back to their starting values.
 * Tests read what the boxes said through recorded_boxes.
 */
#include "test_support.h"

#include "app/settings.h"
#include "app/startup.h"
#include "dialogs/command_dialog.h"
#include "docs/documents.h"
#include "lang/tables.h"
#include "view/shared_state.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace {

std::vector<RecordedBox> boxes;
std::filesystem::path run_dir;

} // namespace

ULONG record_box(HWND owner, const char* text, const char* title, ULONG id, ULONG style)
{
    // Each intercepted box is stored and answered as if Cancel had been pressed, so no box ever
    // waits for a person.
    boxes.push_back(RecordedBox{owner, text, title, id, style});
    return MBID_CANCEL;
}

std::vector<RecordedBox>& recorded_boxes()
{
    return boxes;
}

void pump()
{
    PmProcessEvents();
}

bool loop_ends_at_quit()
{
    QMSG qmsg{};
    // Dispatches at most 100 messages and answers false if WM_QUIT has not come by then, so a loop
    // that never ends cannot hang the test.
    for (int dispatched = 0; dispatched < 100; ++dispatched) {
        if (!WinGetMsg(anchor_block, &qmsg, 0, 0, 0))
            return qmsg.msg == WM_QUIT;
        WinDispatchMsg(anchor_block, &qmsg);
    }
    return false;
}

std::string test_dir()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // "outside" serves when no test is running; slashes in test names are replaced so each test
    // gets one directory level.
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside";
    for (char& c : name)
        if (c == '/')
            c = '_';
    std::filesystem::path dir = run_dir / name;
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string write_file(const std::string& name, const std::string& bytes)
{
    std::string path = test_dir() + "/" + name;
    // Written in binary so bytes such as "\r\n" reach the file unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void reset_app_state()
{
    // Live documents are closed before the table is wiped, so their close handling still finds
    // their slots; reserved slots and frames that are already gone are passed over.
    for (DocumentSlot& slot : document_table)
        if (slot.client != 0 && slot.client != SLOT_RESERVED && WinIsWindow(anchor_block, slot.frame))
            WinSendMsg(slot.frame, WM_CLOSE, 0, 0);
    pump();
    for (DocumentSlot& slot : document_table)
        slot = DocumentSlot{};
    current_document = 0;
    reset_settings();
    reset_language_tables();
    IsolatedLabel = IsolatedLabelRecord{};
    CommandState = CommandRecord{};
    CommandHistory = CommandHistoryRecord{};
    settings.cascade_step =
        WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER) + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    WinSendMsg(main_client, WM_SIZE, 0, 0);
    PmClearDrawTrace();
    PmTraceDrawing(false);
    boxes.clear();
}

int main(int argc, char** argv)
{
    // Runs Qt without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The process id in the name keeps runs that happen at the same time apart.
    run_dir = std::filesystem::temp_directory_path() / ("zorva-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(run_dir);
    PmSetUserProfilePath((run_dir / "user-profile.ini").c_str());
    ::testing::InitGoogleTest(&argc, argv);
    reset_settings();
    reset_language_tables();
    // Every test works on the main window, so nothing runs without it.
    if (!create_main_window()) {
        std::fprintf(stderr, "the main window could not be created\n");
        return 1;
    }
    PmInterceptMessageBoxes(record_box);
    pump();
    int result = RUN_ALL_TESTS();
    shut_down();
    std::error_code error;
    // The error_code form reports a cleanup failure instead of throwing, so the tests' result is
    // still returned.
    std::filesystem::remove_all(run_dir, error);
    return result;
}
