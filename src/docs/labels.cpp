// Label and include windows: the search for the isolated label's definition through a document and
// the include files it names, and the windows that open at the definition.
#include "docs/labels.h"

#include "app/settings.h"
#include "lang/scanners.h"
#include "view/shared_state.h"

#include <cstring>

namespace {

constexpr char LABEL_SUFFIX[] = ", Expand label : ";
constexpr char INCLUDE_VARIABLE[] = "INCLUDE";
constexpr char PAS_DEFINERS[] = "PROCEDURE,procedure,FUNCTION,function,";
constexpr char FOR_DEFINERS[] = "FUNCTION,SUBROUTINE,";
constexpr char C_JUMP[] = "goto";
static_assert(sizeof PAS_DEFINERS - 1 == 38 && sizeof FOR_DEFINERS - 1 == 20 && sizeof C_JUMP - 1 == 4);
constexpr int32_t SRX_TYPE_ENTRY = 4; // the entry of file_types an SRX include name is given
constexpr int32_t TITLE_LIMIT = 63;
constexpr int32_t LABEL_LIMIT = sizeof IsolatedLabel.text;
// Include names follow the platform's path limit: a name cut to a short buffer opens the wrong file.
constexpr int32_t NAME_LIMIT = 4096;
// After a name: a dot, the longest file type and the terminating zero.
constexpr int32_t TYPE_ROOM = 1 + FILE_TYPES_SIZE + 1;

// One record's bytes, line end excluded.
struct Record {
    const char* text;
    int32_t length;
};

// The one place this file reads the record index.
bool record_at(const DocumentSlot* slot, int32_t index, Record* record)
{
    const LineEntry* entry = find_record(slot, index);
    if (entry == nullptr)
        return false;
    record->text = record_start(slot, entry);
    // The scanners count in 32-bit signed columns; a longer record is looked at as far as they reach.
    record->length = entry->length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(entry->length);
    return true;
}

// Characters of the isolated label that are compared: none when nothing is isolated.
int32_t label_length()
{
    const int32_t length = IsolatedLabel.length;
    return length <= 0 ? 0 : length > LABEL_LIMIT ? LABEL_LIMIT : length;
}

// The byte in a 1-based column; a column outside the record holds none (-1).
int column_char(const Record& record, int32_t column)
{
    return column >= 1 && column <= record.length ? static_cast<unsigned char>(record.text[column - 1]) : -1;
}

bool word_char_at(const Record& record, int32_t column)
{
    const int c = column_char(record, column);
    return c >= 0 && is_word_char(static_cast<unsigned char>(c));
}

// Languages whose labels are written in column 1, and those that may define one after a word or
// before a colon further right.
bool column_one_labels(LanguageId language)
{
    return language == LANG_KVT || language == LANG_ASM || language == LANG_FOR;
}

bool labels_inside_statements(LanguageId language)
{
    return language == LANG_PAS || language == LANG_SRX || language == LANG_C || language == LANG_FOR;
}

// Whether the word in front of the label makes the record its definition: a procedure or function
// heading (PAS, FOR), or a type before a function name (C) but not the jump of a goto.
bool defined_by_word_before(const Record& record, int32_t labelColumn, LanguageId language)
{
    int32_t first = labelColumn - 1;
    const int32_t length = word_before(record.text, &first);
    if (length == 0)
        return false;
    switch (language) {
    case LANG_PAS: return find_in_list(record.text, first, length, PAS_DEFINERS, sizeof PAS_DEFINERS - 1) > 0;
    case LANG_FOR: return find_in_list(record.text, first, length, FOR_DEFINERS, sizeof FOR_DEFINERS - 1) > 0;
    case LANG_C:
        if (first + 3 <= record.length && std::memcmp(record.text + first - 1, C_JUMP, 4) == 0)
            return false;
        return word_char_at(record, first + length - 1);
    default: return false;
    }
}

// Whether the record defines the label, looking at its first `code` columns (the part before a
// comment) for the label's first occurrence.
bool defines_label(const Record& record, int32_t code, LanguageId language, int32_t n)
{
    const int32_t q = find_text(IsolatedLabel.text, n, record.text, code, 1);
    if (q == 1 && column_one_labels(language))
        return !word_char_at(record, n + 1);
    // An assembler label counts only in column 1.
    if (q == 0 || !labels_inside_statements(language))
        return false;
    const int32_t after = q + n;
    const int c = column_char(record, after);
    if (c == ':')
        return true;
    if (word_char_at(record, after))
        return false;
    if (c == ' ' && after <= code) {
        const int32_t next = skip_blanks(record.text + after - 1, code - after + 1);
        if (next > 0 && record.text[after + next - 2] == ':')
            return true;
    }
    return defined_by_word_before(record, q, language);
}

// The file name of an include statement into `name` (room for NAME_LIMIT + TYPE_ROOM bytes). It
// starts after the opening character at text[0] and ends before the closing one (">" for "<", else
// the opening character itself; for SRX also a semicolon), or at the end of the `available`
// characters. False when the name is empty, holds a zero byte or cannot be a path on this platform.
bool include_name(const char* text, int32_t available, LanguageId language, char* name)
{
    if (available < 2)
        return false;
    const char close = text[0] == '<' ? '>' : text[0];
    const char* rest = text + 1;
    const int32_t restLength = available - 1;
    int32_t end = find_text(&close, 1, rest, restLength, 1);
    if (language == LANG_SRX) {
        const int32_t semicolon = find_text(";", 1, rest, restLength, 1);
        if (semicolon != 0 && (end == 0 || semicolon < end))
            end = semicolon;
    }
    const int32_t length = end != 0 ? end - 1 : restLength;
    if (length == 0 || length >= NAME_LIMIT || std::memchr(rest, '\0', length) != nullptr)
        return false;
    std::memcpy(name, rest, length);
    name[length] = '\0';
    // With fewer types in the table the name stays as written.
    if (language == LANG_SRX)
        append_file_type(name, NAME_LIMIT + TYPE_ROOM, file_types, FILE_TYPES_SIZE, SRX_TYPE_ENTRY);
    return true;
}

// The label's occurrences in the document's file block, met in order as the records are walked: a
// record that holds no occurrence cannot define the label, and the block is searched once instead of
// record by record. Records lie in the block in file order.
struct Occurrences {
    const char* next; // the first occurrence at or after the last record asked about; null: none left
    const char* end;  // the end of the block

    explicit Occurrences(const DocumentSlot* slot) : next(slot->text), end(slot->text + slot->size) {}

    bool in(const Record& record, int32_t n)
    {
        // Not yet searched from here: the first record, or a record past the last occurrence found.
        if (next != nullptr && next <= record.text)
            next = static_cast<const char*>(memmem(record.text, static_cast<std::size_t>(end - record.text),
                                                   IsolatedLabel.text, static_cast<std::size_t>(n)));
        return next != nullptr && next + n <= record.text + record.length;
    }

    // From record `from` on, the last record that starts at or before the next occurrence: the
    // records before it hold none. Found by halving, so the records between are never looked at.
    int32_t record_of_next(const DocumentSlot* slot, int32_t from) const
    {
        int32_t low = from;
        int32_t high = slot->records - 1;
        Record r{};
        while (low < high) {
            const int32_t middle = low + (high - low + 1) / 2;
            if (!record_at(slot, middle, &r) || r.text > next)
                high = middle - 1;
            else
                low = middle;
        }
        return low;
    }
};

// A window title: cut at 63 characters.
struct Title {
    char text[TITLE_LIMIT + 1] = {};
    int32_t used = 0;

    void append(const char* more, std::size_t length)
    {
        const std::size_t room = static_cast<std::size_t>(TITLE_LIMIT - used);
        const std::size_t taken = length < room ? length : room;
        std::memcpy(text + used, more, taken);
        used += static_cast<int32_t>(taken);
        text[used] = '\0';
    }
    void append(const char* more) { append(more, std::strlen(more)); }
    void append_label() { append(IsolatedLabel.text, static_cast<std::size_t>(label_length())); }
};

// A slot held for an include search goes back to free with nothing of its own.
void release_reserved(DocumentSlot* slot)
{
    free_document_memory(slot);
    slot->client = 0;
}

// The source's title with everything from its first comma replaced: a label window made from a label
// window names the file and the newest label only.
void label_window_title(const DocumentSlot* source, Title* title)
{
    char sourceTitle[TITLE_LIMIT + 1] = {};
    WinQueryWindowText(source->frame, sizeof sourceTitle, sourceTitle);
    const char* comma = std::strchr(sourceTitle, ',');
    title->append(sourceTitle, comma != nullptr ? static_cast<std::size_t>(comma - sourceTitle)
                                                : std::strlen(sourceTitle));
    title->append(LABEL_SUFFIX);
    title->append_label();
}

// A label window shows the source's text and index and owns neither.
void fill_label_slot(DocumentSlot* slot, const DocumentSlot* source, int32_t record)
{
    slot->size = source->size;
    slot->text = source->text;
    slot->lines = source->lines;
    slot->records = source->records;
    slot->language = source->language;
    slot->top = record + 1;
    slot->column = 0;
    slot->bandStartRow = -1;
    slot->flags = SLOT_SHARED;
}

} // namespace

void open_label_window(HWND client)
{
    DocumentSlot* window = find_free_slot();
    if (window == nullptr) {
        show_notice("Too many children");
        return;
    }
    DocumentSlot* source = find_slot(client);
    if (source == nullptr)
        return;
    int32_t record = 0;
    const int found = find_label(source, &record);
    if (found == 1)
        show_notice("Label not found");
    if (found != 0)
        return;
    // Every slot reserved during the search is free again, so this one still is.
    fill_label_slot(window, source, record);
    Title title;
    label_window_title(source, &title);
    if (!create_document_window(window, main_client, title.text) && window->client == 0)
        window->flags = 0;
}

int find_label(DocumentSlot* slot, int32_t* record)
{
    // An empty label is defined nowhere.
    const int32_t n = label_length();
    if (n == 0)
        return 1;
    const LanguageId language = slot->language;
    Occurrences occurrences(slot);
    Record r{};
    for (int32_t i = 0; i < slot->records && record_at(slot, i, &r); ++i) {
        if (r.length == 0)
            continue;
        // Neither an include statement (the scanner finds none in the whole record, so none in a part
        // of it) nor a place of the label: nothing below can come of this record.
        const bool mayInclude = settings.opt_include && find_include(r.text, r.length, language) > 0;
        if (!mayInclude && !occurrences.in(r, n)) {
            // With no include statement to follow, the search goes straight to the next occurrence.
            if (!settings.opt_include) {
                if (occurrences.next == nullptr)
                    break;
                i = occurrences.record_of_next(slot, i + 1) - 1;
            }
            continue;
        }
        int32_t code = find_comment_start(r.text, r.length, language);
        if (code == 0)
            code = r.length;
        if (language != LANG_PAS && code <= n)
            continue;
        if (mayInclude) {
            // PAS include statements are written inside comment braces.
            const int32_t m = language == LANG_PAS ? r.length : code;
            const int32_t p = find_include(r.text, m, language);
            if (p > 0 && open_include_for_label(r.text + p - 1, m - p + 1, slot) == 0)
                return 2;
        }
        if (defines_label(r, code, language, n)) {
            *record = i;
            return 0;
        }
    }
    return 1;
}

int open_include_for_label(const char* nameText, int available, DocumentSlot* slot)
{
    char name[NAME_LIMIT + TYPE_ROOM];
    if (!include_name(nameText, available, slot->language, name))
        return 1;
    char found[NAME_LIMIT];
    if (DosSearchPath(DSP_IMPLIEDCUR | DSP_PATHREF, INCLUDE_VARIABLE, name, found, sizeof found) != NO_ERROR)
        return 1;
    // Include files take the language of the document that names them, whatever their own type.
    DocumentSlot* include = nullptr;
    if (load_document(found, slot->language, &include) != LoadResult::Loaded)
        return 1;
    // Held while it is searched, so that an include inside it takes another slot.
    include->client = SLOT_RESERVED;
    int32_t record = 0;
    const int result = find_label(include, &record);
    if (result != 0) {
        release_reserved(include);
        return result == 2 ? 0 : 1;
    }
    include->top = record + 1;
    Title title;
    title.append(name);
    title.append(LABEL_SUFFIX);
    title.append_label();
    // A window that cannot be made ends the program; the search stops here either way.
    if (!create_document_window(include, main_client, title.text) && include->client == SLOT_RESERVED)
        release_reserved(include);
    return 0;
}

void open_include_file(const char* name, LanguageId language)
{
    if (name == nullptr || name[0] == '\0')
        return;
    // A name found nowhere is opened as written, so the user is told it cannot be allocated.
    char found[NAME_LIMIT];
    const bool onPath = DosSearchPath(SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT, INCLUDE_VARIABLE, name,
                                      found, sizeof found) == NO_ERROR;
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    open_document(onPath ? found : name, main_client, language);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    if (settings.alloc_failed)
        WinInvalidateRect(main_client, nullptr, FALSE);
}
