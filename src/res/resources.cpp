#include "res/resources.h"

#include "platform/pm_support.h"
#include "res/dialogs.h"

#include <cstddef>
#include <iterator>

extern const unsigned char icon_256[], icon_257[];
extern const std::size_t icon_256_size, icon_257_size;
extern const unsigned char font_zorva_12[], font_zorva_14[], font_zorva_16[], font_zorva_20[];
extern const std::size_t font_zorva_12_size, font_zorva_14_size, font_zorva_16_size, font_zorva_20_size;

namespace {

// "~Window" carries the id of "~Print" on purpose: choosing it only opens its pull-down.
const MenuItemDef MAIN_MENU[] = {
    {0, "~Allocate", 100},  {0, "~Command", 300},       {0, "~Options", 400}, {1, "~Statement No.", 402},
    {1, "~Tab", 401},       {1, "~Keyword", 403},       {1, "~Include", 404}, {0, "~Help", 500},
    {1, "~About", 501},     {1, "~Help", 502},          {0, "~Font", 600},    {0, "Co~lour", 700},
    {0, "~Print", 800},     {0, "~Window", 800},        {1, "~Cascade", 801}, {1, "~Tile", 802},
    {1, "Close ~All", 803}, {1, "~Select window", 804},
};

const AccelDef MAIN_ACCELERATORS[] = {
    {VK_F1, 0, 502}, {VK_F2, 0, 600}, {VK_F2, KC_SHIFT, 700},
    {VK_F3, 0, 261}, {VK_F4, 0, 100}, {VK_F6, 0, 300},
};
static_assert(std::size(MAIN_ACCELERATORS) == 6, "the accelerator table has six keys");

} // namespace

void register_resources()
{
    PmRegisterMenu(RES_MAIN, MAIN_MENU, std::size(MAIN_MENU));
    PmRegisterAccelTable(RES_MAIN, MAIN_ACCELERATORS, std::size(MAIN_ACCELERATORS));
    PmRegisterIcon(RES_MAIN, icon_256, icon_256_size);
    PmRegisterIcon(RES_DOCUMENT, icon_257, icon_257_size);
    register_dialog_templates();
    PmRegisterFont(font_zorva_12, font_zorva_12_size);
    PmRegisterFont(font_zorva_14, font_zorva_14_size);
    PmRegisterFont(font_zorva_16, font_zorva_16_size);
    PmRegisterFont(font_zorva_20, font_zorva_20_size);
}
