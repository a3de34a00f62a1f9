/*
 * Starts the program: answers --help or --version before anything else, resets the settings and
 * language tables, reads the profiles and the command line, and creates the main window. It then
 * runs the message loop, or, when ZORVA_SNAPSHOT names a path, saves an image of the main window
 * there and shuts down without entering the loop.
 */
#include "app/settings.h"
#include "app/startup.h"
#include "app/usage.h"
#include "lang/tables.h"

#include "platform/pm_support.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Without a person to answer, message boxes are printed and answered at once.
ULONG print_message_box(HWND, const char* text, const char* title, ULONG, ULONG)
{
    std::printf("Message box \"%s\": %s\n", title, text);
    return MBID_CANCEL;
}

int take_snapshot(const char* path)
{
    PmInterceptMessageBoxes(print_message_box);
    // Processes pending events five times, so the first paints run before the image is saved.
    for (int round = 0; round < 5; ++round)
        PmProcessEvents();
    bool saved = PmSaveWindowImage(main_frame, path);
    std::printf(saved ? "Snapshot of the main window written to %s\n"
                      : "Snapshot could not be written to %s\n",
                path);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && print_usage_or_version(argv[1]))
        return 0;
    reset_settings();
    reset_language_tables();
    read_profiles_and_command_line(argc - 1, argv + 1);
    bool created = create_main_window();
    const char* snapshot = std::getenv("ZORVA_SNAPSHOT");
    if (created && snapshot && *snapshot) {
        take_snapshot(snapshot);
        shut_down();
        return 0;
    }
    run_message_loop();
    shut_down();
    return 0;
}
