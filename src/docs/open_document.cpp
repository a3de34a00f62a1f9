// Opening a file as a document: read it whole, index its records, show it in a new document window.
#include "app/settings.h"
#include "docs/documents.h"
#include "res/ids.h"

#include <cstdint>

namespace {

constexpr ULONG COMMITTED_READ_WRITE = PAG_COMMIT | PAG_READ | PAG_WRITE;
// One index entry per 40 bytes still to split, and 1024 spare.
constexpr uint32_t BYTES_PER_ENTRY = 40;
constexpr uint32_t SPARE_ENTRIES = 1024;

// Opens the file read-only for sequential reading; never creates it.
bool open_for_reading(const char* fileName, HFILE* file)
{
    ULONG action = 0;
    return DosOpen(fileName, file, &action, 0, FILE_READONLY, OPEN_ACTION_OPEN_IF_EXISTS,
                   OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_SEQUENTIAL,
                   nullptr) == NO_ERROR;
}

// Takes a block for the whole file; an empty file needs none. False when memory cannot be had.
bool allocate_file_block(ULONG size, char** text)
{
    *text = nullptr;
    if (size == 0)
        return true;
    void* block = nullptr;
    if (DosAllocMem(&block, size, COMMITTED_READ_WRITE) != NO_ERROR)
        return false;
    *text = static_cast<char*>(block);
    return true;
}

void fill_new_slot(DocumentSlot* slot, char* text, ULONG size, LanguageId language)
{
    slot->size = size;
    slot->text = text;
    slot->language = language;
    slot->top = 1;
    slot->column = 0;
    slot->records = 0;
    slot->lines = nullptr;
    slot->bandStartRow = -1;
    slot->flags = 0;
}

// Reads the whole file into the slot's block. A file that shrank since its size was asked is indexed
// as far as it was read.
bool read_file_block(HFILE file, DocumentSlot* slot)
{
    if (slot->size == 0)
        return true;
    ULONG actual = 0;
    if (DosRead(file, slot->text, slot->size, &actual) != NO_ERROR)
        return false;
    if (actual < slot->size)
        slot->size = actual;
    return true;
}

void advance_cascade_cursor()
{
    settings.next_y -= settings.cascade_step;
    if (settings.next_y < 0)
        settings.next_y = 0;
    settings.next_x += settings.cascade_step;
    if (settings.next_x + settings.doc_w > settings.client_w)
        settings.next_x = settings.client_w - settings.doc_w;
}

} // namespace

void show_notice(const char* text)
{
    WinMessageBox(HWND_DESKTOP, main_frame, text, "", MESSAGE_BOX_ID, MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

// Cuts the text into records through a chain of index blocks, each sized from the bytes still to
// be split. False when memory for a block cannot be had or the count would not fit `records`.
bool build_record_index(DocumentSlot* slot)
{
    LineIndexBlock** link = &slot->lines;
    uint32_t remainder = slot->size;
    while (remainder > 0) {
        const uint32_t capacity = remainder / BYTES_PER_ENTRY + SPARE_ENTRIES;
        void* memory = nullptr;
        if (DosAllocMem(&memory, static_cast<ULONG>(line_block_bytes(capacity)), COMMITTED_READ_WRITE) !=
            NO_ERROR)
            return false;
        auto* block = static_cast<LineIndexBlock*>(memory);
        block->next = nullptr;
        block->count = 0;
        *link = block;
        link = &block->next;
        remainder = split_records(slot->text, block, capacity, slot->size - remainder, slot->size);
        if (block->count > INT32_MAX - slot->records)
            return false;
        slot->records += block->count;
    }
    return true;
}

void free_document_memory(DocumentSlot* slot)
{
    if (slot->text != nullptr)
        DosFreeMem(slot->text);
    slot->text = nullptr;
    while (slot->lines != nullptr) {
        LineIndexBlock* next = slot->lines->next;
        DosFreeMem(slot->lines);
        slot->lines = next;
    }
}

bool create_document_window(DocumentSlot* slot, HWND parent, const char* title)
{
    ULONG frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                       FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_NOBYTEALIGN | FCF_ICON;
    HWND client = 0;
    const HWND frame =
        WinCreateStdWindow(parent, 0, &frameFlags, DOCUMENT_CLASS, "Child", 0, 0, RES_DOCUMENT, &client);
    if (frame == 0) {
        report_fatal_error(0, main_client);
        return false;
    }
    // The window has already had its first messages; only from here on can it find its slot.
    slot->client = client;
    slot->frame = frame;
    WinSetWindowText(frame, title);
    if (!WinSetWindowPos(frame, HWND_TOP, settings.next_x, settings.next_y, settings.doc_w, settings.doc_h,
                         SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE)) {
        report_fatal_error(frame, main_client);
        return false;
    }
    advance_cascade_cursor();
    return true;
}

LoadResult load_document(const char* fileName, LanguageId language, DocumentSlot** loaded)
{
    HFILE file = 0;
    if (!open_for_reading(fileName, &file))
        return LoadResult::NotOpened;
    FILESTATUS3 info{};
    char* text = nullptr;
    // A file of 4 GiB or more is refused by the size query; it is not cut short.
    if (DosQueryFileInfo(file, FIL_STANDARD, &info, sizeof info) != NO_ERROR ||
        !allocate_file_block(info.cbFile, &text)) {
        DosClose(file);
        return LoadResult::NotOpened;
    }
    DocumentSlot* slot = find_free_slot();
    if (slot == nullptr) {
        DosClose(file);
        if (text != nullptr)
            DosFreeMem(text);
        return LoadResult::NoFreeSlot;
    }
    fill_new_slot(slot, text, info.cbFile, language);
    const bool read = read_file_block(file, slot);
    DosClose(file);
    // The slot is still free, so a failure here only has to give memory back.
    if (!read || !build_record_index(slot)) {
        free_document_memory(slot);
        return LoadResult::NotOpened;
    }
    *loaded = slot;
    return LoadResult::Loaded;
}

void open_document(const char* fileName, HWND parent, LanguageId language)
{
    open_titled_document(fileName, fileName, parent, language);
}

void open_titled_document(const char* fileName, const char* title, HWND parent, LanguageId language)
{
    DocumentSlot* slot = nullptr;
    switch (load_document(fileName, language, &slot)) {
    case LoadResult::NotOpened: settings.alloc_failed = 1; return;
    case LoadResult::NoFreeSlot: show_notice("Too many children"); return;
    case LoadResult::Loaded: break;
    }
    if (!create_document_window(slot, parent, title) && slot->client == 0)
        free_document_memory(slot);
}
