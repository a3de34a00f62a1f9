// What the document view tests share: opening fixture files into document windows, painting them
// with the drawing trace on, and reading the trace back as rows and columns.
#pragma once

#include "app/settings.h"
#include "docs/documents.h"
#include "lang/tables.h"
#include "platform/pm.h"
#include "platform/pm_support.h"
#include "view/shared_state.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace view_test {

inline const char* colour_name(LONG colour)
{
    switch (colour) {
    case CLR_DEFAULT: return "DEFAULT";
    case CLR_WHITE: return "WHITE";
    case CLR_BLACK: return "BLACK";
    case CLR_BACKGROUND: return "BACKGROUND";
    case CLR_BLUE: return "BLUE";
    case CLR_RED: return "RED";
    case CLR_PINK: return "PINK";
    case CLR_GREEN: return "GREEN";
    case CLR_CYAN: return "CYAN";
    case CLR_YELLOW: return "YELLOW";
    case CLR_NEUTRAL: return "NEUTRAL";
    case CLR_DARKGRAY: return "DARKGRAY";
    case CLR_DARKBLUE: return "DARKBLUE";
    case CLR_DARKRED: return "DARKRED";
    case CLR_DARKPINK: return "DARKPINK";
    case CLR_DARKGREEN: return "DARKGREEN";
    case CLR_DARKCYAN: return "DARKCYAN";
    case CLR_BROWN: return "BROWN";
    case CLR_PALEGRAY: return "PALEGRAY";
    default: return "?";
    }
}

inline LONG client_height(HWND client)
{
    RECTL area{};
    WinQueryWindowRect(client, &area);
    return area.yTop - area.yBottom;
}

// The texts drawn on `client`, one line each, in drawing order: "row:column COLOUR 'text'". A text
// that does not start on a row baseline or a column edge shows its pels instead.
inline std::vector<std::string> drawn_spans(HWND client)
{
    const LONG height = client_height(client);
    std::vector<std::string> spans;
    for (const DrawTraceEntry& e : PmDrawTrace()) {
        if (e.kind != DrawTraceEntry::Text || e.hwnd != client)
            continue;
        const LONG fromTop = height - settings.chr_h - e.y;
        char place[64];
        if (fromTop % settings.chr_h == 0 && e.x % settings.chr_w == 0)
            std::snprintf(place, sizeof place, "%d:%d", static_cast<int>(fromTop / settings.chr_h),
                          static_cast<int>(e.x / settings.chr_w));
        else
            std::snprintf(place, sizeof place, "(%d,%d)", static_cast<int>(e.x), static_cast<int>(e.y));
        spans.push_back(std::string(place) + " " + colour_name(e.colour) + " '" + e.text + "'");
    }
    return spans;
}

inline std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += "    " + line + "\n";
    return out;
}

// Opens fixture files into document windows; the state is reset around every test.
class ViewTest : public WindowTest {
protected:
    // A document window on `content` whose client area is `columns` x `rows` cells.
    DocumentSlot* open(const std::string& content, LanguageId language, int columns = 60, int rows = 8)
    {
        const std::string path = write_file("doc" + std::to_string(++files) + ".txt", content);
        DocumentSlot* slot = find_free_slot();
        if (slot == nullptr)
            return nullptr;
        open_document(path.c_str(), main_client, language);
        if (slot->client == 0)
            return nullptr;
        size_client(slot, columns * settings.chr_w, rows * settings.chr_h);
        return slot;
    }

    // Sizes the frame so that its client area is cx x cy pels.
    static void size_client(const DocumentSlot* slot, LONG cx, LONG cy)
    {
        SWP frame{};
        WinQueryWindowPos(slot->frame, &frame);
        RECTL area{};
        WinQueryWindowRect(slot->client, &area);
        WinSetWindowPos(slot->frame, HWND_TOP, 0, 0, frame.cx + cx - area.xRight, frame.cy + cy - area.yTop,
                        SWP_SIZE | SWP_MOVE);
        pump();
    }

    // One whole paint of the window with the trace on; the spans drawn on its client.
    static std::vector<std::string> paint(const DocumentSlot* slot)
    {
        pump();
        PmClearDrawTrace();
        PmTraceDrawing(true);
        WinInvalidateRect(slot->client, nullptr, FALSE);
        WinUpdateWindow(slot->client);
        PmTraceDrawing(false);
        return drawn_spans(slot->client);
    }

    int files = 0;
};

} // namespace view_test
