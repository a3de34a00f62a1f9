// Where the document windows go inside the main client: the layout after a size change, Cascade,
// Tile and Close All. Reads and moves the cascade cursor and the sizes of AppSettings.
#pragma once

#include "platform/pm.h"

// After a size change of the main client (its geometry and the new-window size already taken):
// keeps maximised documents maximised, or tiles again after Tile, or cascades again.
void lay_out_after_size();
void cascade_documents();
void tile_documents();
// Closes every document window and the help window and puts the cascade cursor back at the top.
void close_all_windows();

// Columns and rows that tile `count` windows (1 to 16).
struct TileGrid {
    LONG columns;
    LONG rows;
};
TileGrid tile_grid(int count);
