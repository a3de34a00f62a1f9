/*
 * Holds the single instances of the view's shared records.
 */
#include "view/shared_state.h"

IsolatedLabelRecord IsolatedLabel;
// F5 sets pending; the next paint carries the command out.
CommandRecord CommandState;
