/*
 * Hands the window layer the program's resources: the main menu, the accelerator keys, two icons,
 * the dialog templates and eight font files of one face. The tables are fixed at compile time,
 * built from constants and from byte arrays defined outside this file together with their sizes,
 * and register_resources walks each of them once. The accelerator table is the only registration
 * whose result is checked; when it fails, the call returns before the icons, dialogs and fonts are
 * registered.
 */
#include "res/resources.h"

#include "platform/pm_support.h"
#include "res/dialogs.h"

#include <cstddef>
#include <iterator>

// The arrays have no declared bound, so each comes with a separate size object that gives its
// length in bytes.
extern const unsigned char icon_256[], icon_257[];
extern const std::size_t icon_256_size, icon_257_size;
extern const unsigned char font_zorva_12[], font_zorva_14[], font_zorva_16[], font_zorva_20[];
extern const std::size_t font_zorva_12_size, font_zorva_14_size, font_zorva_16_size, font_zorva_20_size;
extern const unsigned char font_zorva_bold_12[], font_zorva_bold_14[], font_zorva_bold_16[],
    font_zorva_bold_20[];
extern const std::size_t font_zorva_bold_12_size, font_zorva_bold_14_size, font_zorva_bold_16_size,
    font_zorva_bold_20_size;

namespace {

// "~Window" carries the id of "~Print" on purpose: choosing it only opens its pull-down.
const MenuItemDef MAIN_MENU[] = {
    {0, "~Allocate", CMD_ALLOCATE},
    {0, "~Command", CMD_COMMAND},
    {0, "~Options", MENU_OPTIONS},
    {1, "~Statement No.", CMD_STATEMENT_NO},
    {1, "~Tab", CMD_TAB},
    {1, "~Keyword", CMD_KEYWORD},
    {1, "~Include", CMD_INCLUDE},
    {0, "~Help", MENU_HELP},
    {1, "~About", CMD_ABOUT},
    {1, "~Help", CMD_HELP},
    {0, "~Font", CMD_FONT},
    {0, "Co~lour", CMD_COLOUR},
    {0, "~Print", CMD_PRINT},
    {0, "~Window", MENU_WINDOW},
    {1, "~Cascade", CMD_CASCADE},
    {1, "~Tile", CMD_TILE},
    {1, "Close ~All", CMD_CLOSE_ALL},
    {1, "~Select window", CMD_SELECT_WINDOW},
};

const AccelDef MAIN_ACCELERATORS[] = {
    {VK_F1, 0, CMD_HELP},      {VK_F2, 0, CMD_FONT},     {VK_F2, KC_SHIFT, CMD_COLOUR},
    {VK_F3, 0, CMD_TERMINATE}, {VK_F4, 0, CMD_ALLOCATE}, {VK_F6, 0, CMD_COMMAND},
};
// Changing the key list means updating this count as well.
static_assert(std::size(MAIN_ACCELERATORS) == 6, "the accelerator table has six keys");

// Pairs one font file's bytes with its length for PmRegisterFont.
struct ShippedFont {
    const unsigned char* data;
    // A reference to the extern size object, so its value is read only when register_resources
    // runs.
    const std::size_t& size;
};

// The face "Zorva": each file one pixel size, regular and bold. Italic has no files: the layer
// slants the regular glyphs.
const ShippedFont SHIPPED_FONTS[] = {
    {font_zorva_12, font_zorva_12_size},           {font_zorva_14, font_zorva_14_size},
    {font_zorva_16, font_zorva_16_size},           {font_zorva_20, font_zorva_20_size},
    {font_zorva_bold_12, font_zorva_bold_12_size}, {font_zorva_bold_14, font_zorva_bold_14_size},
    {font_zorva_bold_16, font_zorva_bold_16_size}, {font_zorva_bold_20, font_zorva_bold_20_size},
};
static_assert(std::size(SHIPPED_FONTS) == 8, "four sizes, regular and bold");

} // namespace

bool register_resources()
{
    PmRegisterMenu(RES_MAIN, MAIN_MENU, std::size(MAIN_MENU));
    // On failure the menu is already registered and stays so.
    if (!PmRegisterAccelTable(RES_MAIN, MAIN_ACCELERATORS, std::size(MAIN_ACCELERATORS)))
        return false;
    PmRegisterIcon(RES_MAIN, icon_256, icon_256_size);
    PmRegisterIcon(RES_DOCUMENT, icon_257, icon_257_size);
    register_dialog_templates();
    // Four regular sizes first, then the four bold ones, in table order.
    for (const ShippedFont& font : SHIPPED_FONTS)
        PmRegisterFont(font.data, font.size);
    // True as soon as the accelerator table is accepted; the other calls' outcomes are not
    // examined.
    return true;
}
