// The table of open documents and their record index. Written by the openers and the document
// window; read by the view, the dialogs and the arrangement. One thread: no locking.
#pragma once

#include "lang/tables.h"
#include "platform/pm.h"

#include <cstdint>

// A record: where it starts in the document's file block and its length, line end excluded. Files
// are below 4 GiB, so both fit 32 bits and an entry costs 8 bytes.
struct LineEntry {
    uint32_t offset; // from the slot's text to the record's first byte
    uint32_t length;
};
static_assert(sizeof(LineEntry) == 8);

struct LineIndexBlock {
    LineIndexBlock* next; // none = last block
    int32_t count;        // entries in use, filled from the front
    LineEntry entries[1]; // `capacity` entries, fixed when the block is allocated
};

constexpr int DOCUMENT_SLOTS = 16;

constexpr uint8_t SLOT_SHARED = 0x01;       // a label window: shows another slot's text and lines
constexpr uint8_t SLOT_BAND_PENDING = 0x02; // paint the highlighted band at the next paint
constexpr uint8_t SLOT_SUPPRESSED = 0x04;   // suppressFirst..suppressLast are hidden
constexpr uint8_t SLOT_COLLAPSED = 0x08;    // the block opened at collapseRecord is one row

constexpr HWND SLOT_RESERVED = 0xFFFFFFFFu; // client of a slot held while an include file is searched

struct DocumentSlot {
    HWND client; // 0 = free
    HWND frame;
    char* text; // the whole file
    LanguageId language;
    uint32_t size;
    int32_t top;    // 1-based record on the first row
    int32_t column; // columns scrolled out at the left
    int32_t records;
    int32_t bandStartRow; // -1 = none
    int32_t bandEndRow;
    int32_t suppressFirst;
    int32_t suppressLast;
    int32_t labelColumn;
    int32_t clickRecord;
    int32_t collapseRecord;
    LineIndexBlock* lines; // none when the file is empty
    uint8_t flags;
};

extern DocumentSlot document_table[DOCUMENT_SLOTS];
// The client of the document window that last gained the focus; 0 until one has.
extern HWND current_document;

// Bytes of a LineIndexBlock with room for `capacity` entries.
std::size_t line_block_bytes(uint32_t capacity);

// Splits text[offset, size) into records appended to `block`; returns the bytes left for a
// further block, 0 when all are done.
uint32_t split_records(const char* text, LineIndexBlock* block, uint32_t capacity, uint32_t offset,
                       uint32_t size);
// The record of 0-based `index`, or null when the slot holds fewer records.
const LineEntry* find_record(const DocumentSlot* slot, int32_t index);
// The first byte of one of the slot's records.
inline const char* record_start(const DocumentSlot* slot, const LineEntry* entry)
{
    return slot->text + entry->offset;
}

// The slot whose client is `client`, or null.
DocumentSlot* find_slot(HWND client);
// The first free slot, or null.
DocumentSlot* find_free_slot();

// Reads the file, indexes it and shows it in a new document window inside `parent`, titled with the
// name as given.
void open_document(const char* fileName, HWND parent, LanguageId language);
// The same with a title of the caller's choosing: the start file is known by another name than the
// one that opened it.
void open_titled_document(const char* fileName, const char* title, HWND parent, LanguageId language);

enum class LoadResult { Loaded, NotOpened, NoFreeSlot };
// What open_document does before the window: reads and indexes the file into the first free slot,
// filled as a new document in `language` and given back in `*slot`. The slot's client stays 0: the caller
// makes the window or holds the slot. NotOpened covers a file that cannot be read and memory that cannot be
// had; nothing is reported and nothing is kept.
LoadResult load_document(const char* fileName, LanguageId language, DocumentSlot** slot);
// A notice owned by the main frame: empty title, information icon ("Too many children").
void show_notice(const char* text);
// Creates the frame of a filled slot, titles, places it and advances the cascade cursor.
bool create_document_window(DocumentSlot* slot, HWND parent, const char* title);
// The answer to a drag over the main window or a document window: every drag is a copy.
MRESULT accept_file_drag();
// Opens every dragged file in a new document window, in the order of the drag.
void open_dropped_files(DRAGINFO* info);
// Cuts the slot's text into records through a chain of index blocks, each sized from the bytes still
// to be split. False when memory for a block cannot be had or the count would not fit `records`.
bool build_record_index(DocumentSlot* slot);
// Releases a slot's file block and index chain (an owning slot only).
void free_document_memory(DocumentSlot* slot);
