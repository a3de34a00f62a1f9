// Stands in for the label and include windows until they are built: nothing opens.
#include "docs/labels.h"

void open_label_window(HWND client)
{
    (void)client;
}

int find_label(DocumentSlot* slot, int32_t* record)
{
    (void)slot;
    (void)record;
    return 1;
}

int open_include_for_label(const char* nameText, int available, DocumentSlot* slot)
{
    (void)nameText;
    (void)available;
    (void)slot;
    return 1;
}

void open_include_file(const char* name, LanguageId language)
{
    (void)name;
    (void)language;
}
