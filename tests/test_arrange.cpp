// Where document windows go: the size of new windows, Cascade, Tile, Close All and the layout that
// follows a size change of the main window.
#include "shell_fixture.h"

#include "app/arrange.h"
#include "app/help_window.h"

#include <cmath>
#include <vector>

namespace {

// Command ids that command() sends as menu commands; the tests expect them to act as Cascade, Tile
// and Close All.
constexpr USHORT CASCADE = 801;
constexpr USHORT TILE = 802;
constexpr USHORT CLOSE_ALL = 803;

using Arrange = ShellTest;

// Pumps after sending so that the moves and resizes the command queues have happened before a test
// reads any placement.
void command(USHORT id)
{
    WinSendMsg(main_client, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, 0));
    pump();
}

// Placements of every slot with a client, in slot order; free slots leave no entry, so the
// vector's index need not equal the slot number.
std::vector<Placement> open_placements()
{
    std::vector<Placement> all;
    for (const DocumentSlot& slot : document_table)
        if (slot.client != 0)
            all.push_back(placement_of(slot.frame));
    return all;
}

TEST_F(Arrange, NewWindowSizeFollowsTheMainClient)
{
    // Each row gives a client size and the new-window size it should yield, e.g. 600 x 400 gives
    // 500 x 300, while 1200 x 900 stays at 600 x 400. The next position is the client's top-left
    // corner: 0 across, h minus doc_h up.
    const struct {
        LONG w, h, doc_w, doc_h;
    } cases[] = {{800, 600, 600, 400}, {600, 400, 500, 300}, {1200, 900, 600, 400}, {301, 201, 250, 150}};
    for (const auto& c : cases) {
        set_main_client_size(c.w, c.h);
        EXPECT_EQ(settings.doc_w, c.doc_w) << c.w << " x " << c.h;
        EXPECT_EQ(settings.doc_h, c.doc_h) << c.w << " x " << c.h;
        EXPECT_EQ(settings.client_w, c.w);
        EXPECT_EQ(settings.next_x, 0);
        EXPECT_EQ(settings.next_y, c.h - c.doc_h);
    }
    open_documents(1);
    // The first document takes the last case's values: x 0, y 201 - 150 = 51, size 250 x 150.
    EXPECT_EQ(placement_of(document_table[0].frame), (Placement{0, 201 - 150, 250, 150}));
}

// Columns are the smallest whole number not below the square root, rows what the columns need.
TEST_F(Arrange, TileGridFollowsTheSquareRoot)
{
    // Worked example: n = 5 gives ceil(sqrt 5) = 3 columns and (5 + 2) / 3 = 2 rows; n = 16 gives
    // 4 x 4.
    for (int n = 1; n <= DOCUMENT_SLOTS; ++n) {
        const LONG columns = static_cast<LONG>(std::ceil(std::sqrt(static_cast<double>(n))));
        const LONG rows = (n + columns - 1) / columns;
        EXPECT_EQ(tile_grid(n).columns, columns) << n;
        EXPECT_EQ(tile_grid(n).rows, rows) << n;
    }
}

TEST_F(Arrange, TilePlacesTheOpenSlotsRowByRowFromTheTopLeft)
{
    const struct {
        int windows;
        std::vector<std::pair<int, Placement>> expected; // slot, placement
    } cases[] = {
        {1, {{0, {0, 0, 800, 600}}}},
        {2, {{0, {0, 0, 400, 600}}, {1, {400, 0, 400, 600}}}},
        {3, {{0, {0, 300, 400, 300}}, {1, {400, 300, 400, 300}}, {2, {0, 0, 400, 300}}}},
        {16,
         {{0, {0, 450, 200, 150}},
          {3, {600, 450, 200, 150}},
          {4, {0, 300, 200, 150}},
          {9, {200, 150, 200, 150}},
          {15, {600, 0, 200, 150}}}},
    };
    // On 800 x 600 with 3 windows the grid is 2 x 2 cells of 400 x 300. y counts from the bottom,
    // so the top row sits at y 300 and slot 2 starts the second row at y 0. With 16 windows the
    // cells are 200 x 150, and slot 9 (row 2, column 1) lands at x 200, y 600 - 3 * 150 = 150.
    set_main_client_size(800, 600);
    for (const auto& c : cases) {
        open_documents(c.windows);
        command(TILE);
        EXPECT_EQ(settings.tile_mode, 1);
        for (const auto& [slot, placement] : c.expected)
            EXPECT_EQ(placement_of(document_table[slot].frame), placement)
                << c.windows << " windows, slot " << slot;
        // Closes everything so the next case opens its windows into empty slots again.
        command(CLOSE_ALL);
    }
}

// A free slot between open ones leaves no hole in the grid.
TEST_F(Arrange, TileSkipsFreeSlots)
{
    set_main_client_size(800, 600);
    open_documents(3);
    // Slot 1 is closed, so two windows remain and take a 2 x 1 grid of 400-wide columns.
    WinSendMsg(document_table[1].frame, WM_CLOSE, 0, 0);
    command(TILE);
    EXPECT_EQ(placement_of(document_table[0].frame), (Placement{0, 0, 400, 600}));
    EXPECT_EQ(placement_of(document_table[2].frame), (Placement{400, 0, 400, 600}));
}

TEST_F(Arrange, TileWithNoWindowChangesOnlyTheMode)
{
    set_main_client_size(800, 600);
    // A copy of all settings taken before, so the test can show that Tile with nothing open moves
    // no position or size.
    const AppSettings before = settings;
    command(TILE);
    EXPECT_EQ(settings.tile_mode, 1);
    EXPECT_EQ(settings.next_x, before.next_x);
    EXPECT_EQ(settings.next_y, before.next_y);
    EXPECT_EQ(settings.doc_w, before.doc_w);
    EXPECT_EQ(settings.doc_h, before.doc_h);
}

TEST_F(Arrange, CascadeStepsDownAndRightThenBringsTheCursorBack)
{
    set_main_client_size(800, 600);
    open_documents(3);
    command(TILE);
    command(CASCADE);
    EXPECT_EQ(settings.tile_mode, 0);
    // Each window is offset by 24 across and down: x 0, 24, 48; y 200, 176, 152. The next slot
    // would be at 3 * 24 = 72 across and 200 - 72 = 128 up.
    EXPECT_EQ(open_placements(),
              (std::vector<Placement>{{0, 200, 600, 400}, {24, 176, 600, 400}, {48, 152, 600, 400}}));
    EXPECT_EQ(current_document, document_table[2].client) << "the last window is the active one";
    EXPECT_EQ(settings.next_x, 72);
    EXPECT_EQ(settings.next_y, 128);

    open_documents(13);
    command(CASCADE);
    // With 16 windows, slot 15 lands at 15 * 24 = 360 across and 200 - 360 = -160 up. The next
    // position is then 200 and 0, the right edge minus the width and the bottom, not 384 and -184.
    EXPECT_EQ(placement_of(document_table[15].frame), (Placement{360, -160, 600, 400}));
    EXPECT_EQ(settings.next_x, 800 - 600);
    EXPECT_EQ(settings.next_y, 0);
}

TEST_F(Arrange, ResizeLaysOutAgainAsTheLastArrangementDid)
{
    set_main_client_size(800, 600);
    open_documents(2);
    command(TILE);
    // The last arrangement was Tile, so the shrink re-tiles: two 300-wide columns of 400 x 400.
    set_main_client_size(600, 400);
    EXPECT_EQ(open_placements(), (std::vector<Placement>{{0, 0, 300, 400}, {300, 0, 300, 400}}));

    for (USHORT arrangement : {CASCADE, CLOSE_ALL}) {
        command(TILE);
        command(arrangement);
        if (arrangement == CLOSE_ALL)
            open_documents(2);
        set_main_client_size(800, 600);
        EXPECT_EQ(open_placements(), (std::vector<Placement>{{0, 200, 600, 400}, {24, 176, 600, 400}}))
            << "after " << arrangement;
        set_main_client_size(600, 400);
        // At 600 x 400 new windows are 500 x 300, so the cascade begins at y 400 - 300 = 100.
        EXPECT_EQ(open_placements(), (std::vector<Placement>{{0, 100, 500, 300}, {24, 76, 500, 300}}))
            << "after " << arrangement;
    }
}

// The others stay where they are, unless the client shrinks from under their title bars.
TEST_F(Arrange, MaximisedDocumentStaysMaximisedAndTheOthersStay)
{
    set_main_client_size(800, 600);
    open_documents(2);
    const HWND maximised = document_table[1].frame;
    const HWND other = document_table[0].frame;
    WinSetWindowPos(maximised, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
    ASSERT_EQ(placement_of(other), (Placement{0, 200, 600, 400}));
    // The other window's top edge is 200 + 400 = 600. At 700 x 500 that is above the client, so
    // the window drops to 500 - 400 = 100; at 900 x 700 it already fits and stays put.
    const struct {
        LONG w, h;
        Placement other;
    } cases[] = {
        {900, 700, {0, 200, 600, 400}},
        {700, 500, {0, 100, 600, 400}},
        {500, 300, {0, -100, 600, 400}},
    };
    for (const auto& c : cases) {
        set_main_client_size(c.w, c.h);
        EXPECT_TRUE(is_maximised(maximised)) << c.w << " x " << c.h;
        EXPECT_EQ(placement_of(maximised), (Placement{0, 0, c.w, c.h}));
        EXPECT_EQ(placement_of(other), c.other) << c.w << " x " << c.h;
    }
}

// Too many windows for a small client: the later ones pile up at the edges with their title bars
// inside, where the system menu can still be reached.
TEST_F(Arrange, TitleBarsStayInsideASmallClient)
{
    set_main_client_size(300, 150);
    open_documents(DOCUMENT_SLOTS);
    for (USHORT arrangement : {CASCADE, TILE, CASCADE}) {
        command(arrangement);
        set_main_client_size(260, 120);
        for (int i = 0; i < DOCUMENT_SLOTS; ++i) {
            const Placement p = placement_of(document_table[i].frame);
            // The top edge stays inside the client, a band of one cascade step below it stays
            // above the bottom, and one step stays free at the right.
            EXPECT_LE(p.y + p.cy, 120) << "slot " << i << " after " << arrangement;
            EXPECT_GE(p.y + p.cy - settings.cascade_step, 0) << "slot " << i << " after " << arrangement;
            EXPECT_LE(p.x, 260 - settings.cascade_step) << "slot " << i << " after " << arrangement;
        }
        set_main_client_size(300, 150);
    }
}

// A client lower than one text row still lays every window out, none of them below the client.
TEST_F(Arrange, ClientSmallerThanOneRow)
{
    open_documents(3);
    show_help();
    // A 10-high client gives documents 7 high, each with its top edge at the client's top.
    set_main_client_size(200, 10);
    EXPECT_EQ(settings.doc_h, 7);
    for (int i = 0; i < 3; ++i) {
        const Placement p = placement_of(document_table[i].frame);
        EXPECT_EQ(p.y + p.cy, 10) << "slot " << i;
        EXPECT_EQ(p.cy, 7);
    }
}

// Closing a document first closes the label windows that share its text; their slots are skipped.
TEST_F(Arrange, CloseAllFreesEverySlotAndClosesTheHelpWindow)
{
    open_documents(2);
    // Slot 2 is made a copy of slot 0 flagged SLOT_SHARED and given its own window, standing for a
    // label window over the same text.
    DocumentSlot& label = document_table[2];
    label = document_table[0];
    label.client = 0;
    label.flags = SLOT_SHARED;
    ASSERT_TRUE(create_document_window(&label, main_client, "DOC.TXT, Expand label : x"));
    show_help();
    const HWND help = help_frame;
    command(TILE);
    command(CLOSE_ALL);
    for (const DocumentSlot& slot : document_table)
        EXPECT_EQ(slot.client, 0u);
    EXPECT_EQ(help_frame, 0u);
    EXPECT_FALSE(WinIsWindow(anchor_block, help));
    EXPECT_EQ(settings.tile_mode, 0);
    EXPECT_EQ(settings.next_x, 0);
    // Close All also resets the next position to the client's top-left corner for the current
    // document height.
    EXPECT_EQ(settings.next_y, main_client_area().yTop - settings.doc_h);
}

} // namespace
