// What the tests of the main window's commands, the arrangement and the help window share: a main
// client of a chosen size, put back afterwards, and documents opened into the first slots.
#pragma once

#include "test_support.h"

#include "app/settings.h"
#include "docs/documents.h"

#include <string>

struct Placement {
    LONG x, y, cx, cy;
    bool operator==(const Placement&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Placement& p)
{
    return out << "(" << p.x << ", " << p.y << ") " << p.cx << " x " << p.cy;
}

inline Placement placement_of(HWND frame)
{
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    return Placement{swp.x, swp.y, swp.cx, swp.cy};
}

inline bool is_maximised(HWND frame)
{
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    return (swp.fl & SWP_MAXIMIZE) != 0;
}

inline RECTL main_client_area()
{
    RECTL rect{};
    WinQueryWindowRect(main_client, &rect);
    return rect;
}

class ShellTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        WinQueryWindowPos(main_frame, &original);
    }
    void TearDown() override
    {
        if (help_frame != 0)
            WinDestroyWindow(help_frame);
        WinSetWindowPos(main_frame, 0, original.x, original.y, original.cx, original.cy, SWP_MOVE | SWP_SIZE);
        pump();
        WindowTest::TearDown();
    }

    // Sizes the main frame so that its client area is w x h (the menu bar may change height with the
    // width, hence a second round).
    void set_main_client_size(LONG w, LONG h)
    {
        for (int round = 0; round < 2; ++round) {
            RECTL client = main_client_area();
            SWP frame{};
            WinQueryWindowPos(main_frame, &frame);
            WinSetWindowPos(main_frame, 0, 0, 0, frame.cx + w - client.xRight, frame.cy + h - client.yTop,
                            SWP_SIZE);
            pump();
        }
        RECTL client = main_client_area();
        ASSERT_EQ(client.xRight, w);
        ASSERT_EQ(client.yTop, h);
    }

    // Opens `count` one-line documents; they take the first free slots.
    void open_documents(int count)
    {
        std::string path = write_file("DOC.TXT", "one line\n");
        for (int i = 0; i < count; ++i)
            open_document(path.c_str(), main_client, 0);
        pump();
    }

    SWP original{};
};
