/*
 * Holds the settings record, the shell handles and their defaults: reset_settings rebuilds the
 * record from zero, then sets the options, colours, default font and geometry that profiles may
 * override later.
 */
#include "app/settings.h"

#include <cstring>

AppSettings settings;
const char* const PROFILE_APP = "Zorva";

HAB anchor_block = 0;
HWND main_frame = 0;
HWND main_client = 0;
HWND help_frame = 0;
HWND help_client = 0;
LONG help_top = 0;

FATTRS default_font_attrs()
{
    FATTRS attrs{};
    attrs.usRecordLength = sizeof(FATTRS);
    attrs.fsSelection = 0;
    attrs.lMatch = 0;
    std::strcpy(attrs.szFacename, DEFAULT_FACE);
    attrs.idRegistry = 0;
    attrs.usCodePage = 437;
    attrs.lMaxBaselineExt = 14;
    attrs.lAveCharWidth = 8;
    attrs.fsType = 0;
    attrs.fsFontUse = FATTR_FONTUSE_NOMIX;
    return attrs;
}

void reset_main_geometry()
{
    settings.main_x = 0;
    settings.main_y = 60;
    settings.main_w = 635;
    settings.main_h = 420;
}

void reset_settings()
{
    // Value-initialising first sets to zero every field that the lines below leave alone.
    settings = AppSettings{};
    settings.opt_keyword = 1;
    settings.text_colour = CLR_BLUE;
    settings.high_colour = CLR_RED;
    settings.cmmt_colour = CLR_DARKCYAN;
    settings.locate_colour = CLR_GREEN;
    settings.branch_colour = CLR_BROWN;
    settings.back_colour = CLR_BACKGROUND;
    settings.font_attrs = default_font_attrs();
    settings.chr_h = 14;
    settings.chr_w = 8;
    reset_main_geometry();
    settings.doc_w = 500;
    settings.doc_h = 300;
    // Copies eight bytes, the seven letters and the terminating null, which fills transfer_pgm
    // exactly.
    std::memcpy(settings.transfer_pgm, "HOSTXFR", 8);
}
