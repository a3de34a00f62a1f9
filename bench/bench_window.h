// What the benchmarks that drive real windows share: a folder of their own, the user profile in it,
// the built-in settings and tables, and the main window on the offscreen platform.
#pragma once

#include "app/settings.h"
#include "app/startup.h"
#include "lang/tables.h"
#include "platform/pm_support.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// The folder made under `base` for the benchmark `name`, the main window created; empty when either
// cannot be had (said on standard error).
inline std::string start_window_bench(const char* name, const std::string& base = "/tmp")
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string dir = base + "/zorva-bench-" + name + "-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) {
        std::fprintf(stderr, "no folder for the benchmark under %s\n", base.c_str());
        return {};
    }
    PmSetUserProfilePath((dir + "/user-profile.ini").c_str());
    reset_settings();
    reset_language_tables();
    if (!create_main_window()) {
        std::fprintf(stderr, "the main window could not be created\n");
        return {};
    }
    return dir;
}
