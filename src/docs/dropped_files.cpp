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

// Directory and file name joined, container first; false when the path cannot fit a name. The file's
// own name starts at `*sourceOffset`.
bool full_name_of(const DRAGITEM* item, char* name, ULONG* sourceOffset)
{
    char source[NAME_SIZE];
    ULONG containerLength = DrgQueryStrName(item->hstrContainerName, NAME_SIZE, name);
    ULONG sourceLength = DrgQueryStrName(item->hstrSourceName, NAME_SIZE, source);
    if (containerLength + sourceLength >= NAME_SIZE - 1)
        return false;
    std::memcpy(name + containerLength, source, sourceLength + 1);
    *sourceOffset = containerLength;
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
        ULONG sourceOffset = 0;
        if (!item || !full_name_of(item, name, &sourceOffset)) {
            settings.alloc_failed = 1; // no file of such a name can be opened
            continue;
        }
        // Dropped names are looked up as the drag source gives them, without upper-casing. The type
        // is read from the file's own name: a dot in a directory says nothing about the file.
        LanguageId language = language_of_name(name + sourceOffset);
        WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
        open_document(name, main_client, language);
        WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    }
    DrgFreeDraginfo(info);
    if (settings.alloc_failed)
        WinInvalidateRect(main_client, nullptr, FALSE);
}
