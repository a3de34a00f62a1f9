// Files dropped on the main window or on a document window: each opens in a new document window.
#include "app/settings.h"
#include "docs/documents.h"
#include "lang/tables.h"

#include <cstring>

MRESULT accept_file_drag()
{
    return MRFROM2SHORT(DOR_DROP, DO_COPY);
}

namespace {

constexpr ULONG NAME_SIZE = 4096;

// Directory and file name joined, container first; false when the path cannot fit a name.
bool full_name_of(const DRAGITEM* item, char* name)
{
    char source[NAME_SIZE];
    ULONG containerLength = DrgQueryStrName(item->hstrContainerName, NAME_SIZE, name);
    ULONG sourceLength = DrgQueryStrName(item->hstrSourceName, NAME_SIZE, source);
    if (containerLength + sourceLength >= NAME_SIZE - 1)
        return false;
    std::memcpy(name + containerLength, source, sourceLength + 1);
    return true;
}

} // namespace

void open_dropped_files(DRAGINFO* info)
{
    if (!DrgAccessDraginfo(info))
        return;
    ULONG count = DrgQueryDragitemCount(info);
    for (ULONG i = 0; i < count; ++i) {
        const DRAGITEM* item = DrgQueryDragitemPtr(info, i);
        char name[NAME_SIZE];
        if (!item || !full_name_of(item, name)) {
            settings.alloc_failed = 1; // no file of such a name can be opened
            continue;
        }
        // Dropped names are looked up as the drag source gives them, without upper-casing.
        LanguageId language = language_of_name(name);
        WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
        open_document(name, main_client, language);
        WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    }
    DrgFreeDraginfo(info);
    if (settings.alloc_failed)
        WinInvalidateRect(main_client, nullptr, FALSE);
}
