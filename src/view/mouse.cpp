// Mouse actions of the document window. The pointer's place is turned into a row and a record column
// the way the paint lays records out; nothing is captured, so a release outside the window is lost.
#include "view/mouse.h"

#include "app/settings.h"
#include "docs/documents.h"
#include "docs/labels.h"
#include "lang/scanners.h"
#include "view/record_text.h"
#include "view/shared_state.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The characters that end a word. A tab is none of them.
constexpr char DELIMITERS[] = "+-*/'\"?()[] .,;:=><!{}";
constexpr int32_t DELIMITER_COUNT = sizeof DELIMITERS - 1;
static_assert(DELIMITER_COUNT == 22);

constexpr int32_t LABEL_CHARS = sizeof IsolatedLabel.text;
constexpr int32_t COMMAND_CHARS = sizeof CommandState.text;
constexpr int32_t TAB_EXPANSION_COLUMNS = 255;

// A record as the mouse sees it: from its first column, after tab expansion when that is on.
struct ClickedRecord {
    const char* text;
    int32_t length;
    char expansion[TAB_EXPANSION_COLUMNS];
};

// False when no record lies at 0-based `record`.
bool read_record(const DocumentSlot* slot, int32_t record, ClickedRecord* out)
{
    if (record < 0 || record > slot->records - 1)
        return false;
    const LineEntry* entry = find_record(slot, record);
    if (entry == nullptr)
        return false;
    out->text = record_text(slot, entry);
    out->length = record_length(entry);
    if (settings.opt_tab) {
        out->length = expand_tabs(out->text, out->length, out->expansion, TAB_EXPANSION_COLUMNS);
        out->text = out->expansion;
    }
    return true;
}

// The row under a pointer at height y: rows count from 0 at the top edge.
int32_t row_at(HWND hwnd, int32_t y)
{
    RECTL area{};
    WinQueryWindowRect(hwnd, &area);
    return (area.yTop - y) / std::max<LONG>(settings.chr_h, 1);
}

void set_pointer(LONG pointer)
{
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, pointer, FALSE));
}

// The run of non-delimiters around 1-based column c becomes the label; a delimiter or a word longer
// than the label can hold isolates nothing, except a brace, which stands for its block.
void isolate_label(DocumentSlot* slot, const ClickedRecord* record, int32_t c)
{
    int32_t first = c;
    int32_t last = 0;
    isolate_word(&first, &last, record->text, record->length, DELIMITERS, DELIMITER_COUNT);
    const int32_t length = last - first + 1;
    if (length >= 1 && length <= LABEL_CHARS) {
        std::memcpy(IsolatedLabel.text, record->text + first - 1, length);
        IsolatedLabel.length = length;
        slot->labelColumn = last;
        return;
    }
    IsolatedLabel.text[0] = record->text[c - 1];
    IsolatedLabel.length = IsolatedLabel.text[0] == '{' ? 1 : 0;
    slot->labelColumn = c;
}

// ---- include statements ------------------------------------------------------------------------

// 1-based column of the first `c` in columns from..length of the text, 0 when none.
int32_t column_of(const char* text, int32_t from, int32_t length, char c)
{
    if (from > length)
        return 0;
    const void* hit = std::memchr(text + from - 1, static_cast<unsigned char>(c), length - from + 1);
    return hit != nullptr ? static_cast<int32_t>(static_cast<const char*>(hit) - text) + 1 : 0;
}

// The column after the include name that starts after column p: before ">" when p holds "<",
// otherwise before the next character like p's own (the closing quote, or the blank after a bare
// name), in SRX before a ";" that comes sooner; the record's end when none is there.
int32_t include_name_end(const char* text, int32_t length, int32_t p, LanguageId language)
{
    const char opening = text[p - 1];
    int32_t end = column_of(text, p + 1, length, opening == '<' ? '>' : opening);
    if (language == LANG_SRX) {
        const int32_t semicolon = column_of(text, p + 1, length, ';');
        if (semicolon != 0 && (end == 0 || semicolon < end))
            end = semicolon;
    }
    return end != 0 ? end : length + 1;
}

// Opens the file named by the include statement on the clicked record; false when the record holds
// none, so the double click goes on to the blocks and the label.
bool open_include_statement(const DocumentSlot* slot, const ClickedRecord* record)
{
    char name[INCLUDE_NAME_SIZE];
    switch (include_name_of(record->text, record->length, slot->language, name)) {
    case NO_INCLUDE: return false;
    case INCLUDE_NAMES_NOTHING: return true;
    case INCLUDE_NAME_TOO_LONG:
        // No file of such a name can be opened: told as a file that cannot be found.
        settings.alloc_failed = 1;
        WinInvalidateRect(main_client, nullptr, FALSE);
        return true;
    case INCLUDE_NAME: open_include_file(name, slot->language); return true;
    }
    return true;
}

// ---- blocks ------------------------------------------------------------------------------------

bool label_is(const char* word)
{
    const int32_t length = static_cast<int32_t>(std::strlen(word));
    return IsolatedLabel.length == length && std::memcmp(IsolatedLabel.text, word, length) == 0;
}

// Whether the isolated label opens a block in the language; mixed case never does.
bool label_opens_block(LanguageId language)
{
    switch (language) {
    case LANG_PAS: return label_is("BEGIN") || label_is("begin");
    case LANG_SRX: return label_is("DO") || label_is("BEGIN");
    case LANG_C: return IsolatedLabel.length >= 1 && IsolatedLabel.text[0] == '{';
    default: return false;
    }
}

// The isolated label is marked in every document window: the others repaint now, not at their next
// scroll, so a reader sees the word marked everywhere at once.
void show_label_in_other_windows(HWND clicked)
{
    for (const DocumentSlot& other : document_table)
        if (other.client != 0 && other.client != SLOT_RESERVED && other.client != clicked)
            WinInvalidateRect(other.client, nullptr, FALSE);
}

} // namespace

IncludeStatement include_name_of(const char* text, int32_t length, LanguageId language, char* name)
{
    int32_t limit = length;
    if (language != LANG_PAS) { // PAS directives are written inside comment braces
        const int32_t comment = find_comment_start(text, length, language);
        if (comment > 0)
            limit = comment;
    }
    const int32_t p = find_include(text, limit, language);
    if (p <= 0)
        return NO_INCLUDE;
    const int32_t nameLength = include_name_end(text, length, p, language) - p - 1;
    if (nameLength <= 0)
        return INCLUDE_NAMES_NOTHING;
    if (nameLength >= INCLUDE_NAME_LIMIT)
        return INCLUDE_NAME_TOO_LONG;
    std::memcpy(name, text + p, nameLength);
    name[nameLength] = '\0';
    // SRX names the file without its type, whether or not the name has one of its own.
    if (language == LANG_SRX)
        append_file_type(name, INCLUDE_NAME_SIZE, file_types, FILE_TYPES_SIZE, LANG_SRX);
    return INCLUDE_NAME;
}

void on_button1_down(HWND hwnd, MPARAM mp1)
{
    DocumentSlot* slot = find_slot(hwnd);
    if (slot == nullptr)
        return;
    const int32_t c = SHORT1FROMMP(mp1) / std::max<LONG>(settings.chr_w, 1) + 1 + std::max(slot->column, 0);
    const int32_t row = row_at(hwnd, SHORT2FROMMP(mp1));
    slot->bandStartRow = row;
    slot->clickRecord = slot->top - 1 + row;
    ClickedRecord record;
    if (!read_record(slot, slot->clickRecord, &record))
        return; // below the last record: nothing to isolate, nothing to redraw
    // Right of the record's end the label stays as it was.
    if (c <= record.length) {
        isolate_label(slot, &record, c);
        show_label_in_other_windows(hwnd);
    }
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

void on_button1_up(HWND hwnd, MPARAM mp1)
{
    DocumentSlot* slot = find_slot(hwnd);
    if (slot == nullptr || slot->bandStartRow < 0)
        return;
    slot->bandEndRow = row_at(hwnd, SHORT2FROMMP(mp1));
    if (slot->bandEndRow != slot->bandStartRow) {
        slot->flags |= SLOT_BAND_PENDING;
        WinInvalidateRect(hwnd, nullptr, FALSE);
    }
}

// The press of the double click's first click has isolated the word and noted the record.
void on_button1_double_click(HWND hwnd)
{
    DocumentSlot* slot = find_slot(hwnd);
    if (slot == nullptr)
        return;
    ClickedRecord record;
    // A double click on no record names neither a statement nor a block.
    if (!read_record(slot, slot->clickRecord, &record))
        return;
    if (settings.opt_include && open_include_statement(slot, &record))
        return;
    const bool collapsed = slot->flags & SLOT_COLLAPSED;
    if (collapsed && slot->clickRecord == slot->collapseRecord) {
        slot->flags &= static_cast<uint8_t>(~SLOT_COLLAPSED);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    if (!collapsed && label_opens_block(slot->language)) {
        slot->flags |= SLOT_COLLAPSED;
        slot->collapseRecord = slot->clickRecord;
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    if (slot->language < LANG_KVT || slot->language > LANG_FOR)
        return;
    set_pointer(SPTR_WAIT);
    open_label_window(hwnd);
    set_pointer(SPTR_ARROW);
}

// Searches for the isolated label as a slash command would, from the record after the first row's.
void on_button2_down(HWND hwnd)
{
    if (find_slot(hwnd) == nullptr || IsolatedLabel.length < 1)
        return;
    const int32_t length = std::min(IsolatedLabel.length, LABEL_CHARS);
    // The command text keeps as much of the label as fits after the slash; the search reads
    // searchText, which holds all of it.
    CommandState.text[0] = '/';
    std::memcpy(CommandState.text + 1, IsolatedLabel.text, std::min(length, COMMAND_CHARS - 1));
    CommandState.length = length + 1;
    to_upper(IsolatedLabel.text, length, CommandState.searchText, sizeof CommandState.searchText);
    CommandState.searchLength = length;
    CommandState.pending = 1;
    WinInvalidateRect(hwnd, nullptr, FALSE);
}
