// What the window tests share: one main window for the whole run, a clean state per test,
// recorded message boxes and a temporary folder.
#pragma once

#include "platform/pm_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct RecordedBox {
    HWND owner;
    std::string text;
    std::string title;
    ULONG id;
    ULONG style;
};

// Message boxes shown since the last reset_app_state().
std::vector<RecordedBox>& recorded_boxes();
// The hook the tests run with: records the box in recorded_boxes() and answers MBID_CANCEL.
ULONG record_box(HWND owner, const char* text, const char* title, ULONG id, ULONG style);

// Closes every document window, puts settings, tables and shared records back to their defaults
// with the geometry of the main window, clears the drawing trace and the recorded boxes.
void reset_app_state();

// A fresh, empty folder for the running test.
std::string test_dir();
// Writes `bytes` into test_dir()/name and gives the full path.
std::string write_file(const std::string& name, const std::string& bytes);

// Lets pending paints and posted messages through.
void pump();

// Runs the message loop as the program does; true when it ended at the quit message within a hundred
// messages.
bool loop_ends_at_quit();

// The fixture most window tests want.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { reset_app_state(); }
    void TearDown() override { reset_app_state(); }
};
