// List boxes and drop-down combo boxes: a list of items kept as the program's bytes, shown by a Qt
// view, answering the LM_ messages alike; the list box tells its owner LN_SELECT and LN_ENTER, the
// combo box CBN_EFCHANGE, CBN_LBSELECT and CBN_SHOWLIST.
#include "platform/pm_controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace pm {
namespace {

// What the LM_ messages need of a list: the items as the program gave them, and the view showing
// them. Changes the program makes tell the owner nothing unless a message says so (LM_SELECTITEM).
class ItemList {
public:
    virtual ~ItemList() = default;
    std::vector<std::string> items;

    virtual void show_insert(int row, const std::string& text) = 0;
    virtual void show_clear() = 0;
    virtual int selection() const = 0;
    // Selects `row` (-1: nothing), telling the owner as a choice of the user's would.
    virtual void select(int row) = 0;
};

// Sorted insertion compares bytes, so the order is the same in every locale.
int sorted_row(const std::vector<std::string>& items, const std::string& text)
{
    auto at = std::find_if(items.begin(), items.end(), [&](const std::string& item) { return item > text; });
    return static_cast<int>(at - items.begin());
}

bool same_text(const std::string& item, const char* text, bool exactCase)
{
    if (exactCase)
        return item == text;
    size_t n = std::strlen(text);
    return item.size() == n && std::equal(item.begin(), item.end(), text, [](char a, char b) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(a) == lower(b);
           });
}

// Whole items only, from the item after `after` (LIT_FIRST: from the first) round to it.
int search(const std::vector<std::string>& items, const char* text, USHORT flags, int after)
{
    const int count = static_cast<int>(items.size());
    const int first = after < 0 || after >= count ? 0 : after + 1;
    for (int step = 0; step < count; ++step) {
        const int row = (first + step) % count;
        if (same_text(items[static_cast<size_t>(row)], text, (flags & LSS_CASESENSITIVE) != 0))
            return row;
    }
    return LIT_NONE;
}

MRESULT list_message(ItemList& list, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const int count = static_cast<int>(list.items.size());
    const auto index = static_cast<SHORT>(SHORT1FROMMP(mp1));
    const bool valid = index >= 0 && index < count;
    switch (msg) {
    case LM_QUERYITEMCOUNT: return count;
    case LM_INSERTITEM: {
        const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        if (!text)
            return LIT_ERROR;
        const int row = index == LIT_SORTASCENDING     ? sorted_row(list.items, text)
                        : index >= 0 && index <= count ? index
                                                       : count;
        list.items.insert(list.items.begin() + row, text);
        list.show_insert(row, list.items[static_cast<size_t>(row)]);
        return row;
    }
    case LM_DELETEALL:
        list.items.clear();
        list.show_clear();
        return TRUE;
    case LM_SELECTITEM:
        if (mp2 != 0) {
            if (!valid)
                return FALSE;
            list.select(index);
        } else if (index == LIT_NONE || index == list.selection())
            list.select(-1);
        return TRUE;
    case LM_QUERYSELECTION: {
        const int selected = list.selection();
        return selected >= 0 && selected > index ? selected : LIT_NONE;
    }
    case LM_QUERYITEMTEXTLENGTH:
        return valid ? static_cast<MRESULT>(list.items[static_cast<size_t>(index)].size()) : LIT_ERROR;
    case LM_QUERYITEMTEXT: {
        auto* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
        const USHORT size = SHORT2FROMMP(mp1);
        if (!buffer || size == 0)
            return 0;
        const std::string& item = valid ? list.items[static_cast<size_t>(index)] : std::string();
        const size_t n = std::min<size_t>(item.size(), size - 1u);
        std::memcpy(buffer, item.data(), n);
        buffer[n] = 0;
        return static_cast<MRESULT>(n);
    }
    case LM_SEARCHSTRING: {
        const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        return text ? search(list.items, text, SHORT1FROMMP(mp1), static_cast<SHORT>(SHORT2FROMMP(mp1)))
                    : LIT_ERROR;
    }
    default: return 0;
    }
}

ItemList* item_list(HWND hwnd)
{
    Window* w = control_window(hwnd);
    return w ? dynamic_cast<ItemList*>(w->widget.data()) : nullptr;
}

// ---- list boxes -------------------------------------------------------------------------------

class ListBox : public QListWidget, public ItemList {
public:
    explicit ListBox(QWidget* parent) : QListWidget(parent)
    {
        setSelectionMode(QAbstractItemView::SingleSelection);
        setUniformItemSizes(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, [this] {
            if (!quiet)
                notify_owner_of(this, LN_SELECT);
        });
        connect(this, &QListWidget::doubleClicked, [this] { notify_owner_of(this, LN_ENTER); });
    }

    void show_insert(int row, const std::string& text) override
    {
        quiet = true;
        insertItem(row, from_cp437(text.data(), static_cast<int>(text.size())));
        quiet = false;
    }
    void show_clear() override
    {
        quiet = true;
        clear();
        quiet = false;
    }
    int selection() const override
    {
        const QList<QListWidgetItem*> selected = selectedItems();
        return selected.isEmpty() ? -1 : row(selected.first());
    }
    void select(int row) override
    {
        if (row < 0) {
            clearSelection();
            return;
        }
        setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        scrollToItem(item(row));
    }

protected:
    // Enter is the list's own: it tells the owner, and presses no button of the dialog.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            notify_owner_of(this, LN_ENTER);
        else
            QListWidget::keyPressEvent(e);
    }

private:
    bool quiet = false; // the program is changing the items: no LN_SELECT from Qt's bookkeeping
};

// ---- combo boxes ------------------------------------------------------------------------------

class ComboBox : public QComboBox, public ItemList {
public:
    explicit ComboBox(QWidget* parent) : QComboBox(parent)
    {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
        connect(lineEdit(), &QLineEdit::textChanged, [this](const QString& text) {
            if (Window* w = control_window(widget_handle(this)))
                w->text = to_cp437(text);
            if (!quiet)
                notify_owner_of(this, CBN_EFCHANGE);
        });
        connect(this, &QComboBox::currentIndexChanged, [this] {
            if (!quiet)
                notify_owner_of(this, CBN_LBSELECT);
        });
    }

    void show_insert(int row, const std::string& text) override
    {
        keeping_entry([&] { insertItem(row, from_cp437(text.data(), static_cast<int>(text.size()))); });
    }
    void show_clear() override
    {
        keeping_entry([&] { clear(); });
    }
    int selection() const override { return currentIndex(); }
    void select(int row) override
    {
        if (row >= 0)
            setCurrentIndex(row);
        else
            keeping_entry([&] { setCurrentIndex(-1); });
    }

protected:
    void showPopup() override
    {
        notify_owner_of(this, CBN_SHOWLIST);
        QComboBox::showPopup();
    }

private:
    bool quiet = false; // the program is changing the list: the entry and the selection stay

    // Qt picks the first item of an empty list and clears the entry with the list; the program's
    // own changes to the list leave both as they were.
    template <typename Change> void keeping_entry(Change change)
    {
        quiet = true;
        const QString entry = currentText();
        const int selected = currentIndex();
        change();
        if (selected < 0 && currentIndex() >= 0)
            setCurrentIndex(-1);
        if (currentText() != entry)
            setEditText(entry);
        quiet = false;
    }
};

// Editing keys and characters; Up and Down go through the list; moving between controls and
// ending the dialog are the dialog's.
bool entry_keeps(USHORT vk)
{
    switch (vk) {
    case VK_TAB:
    case VK_BACKTAB:
    case VK_NEWLINE:
    case VK_ENTER:
    case VK_ESC: return false;
    default: return true;
    }
}

} // namespace

QWidget* create_list_box(QWidget* dialog, const DlgItemDef& item)
{
    auto* list = new ListBox(dialog);
    list->setFocusPolicy(Qt::StrongFocus);
    list->setHorizontalScrollBarPolicy((item.style & LS_HORZSCROLL) ? Qt::ScrollBarAsNeeded
                                                                    : Qt::ScrollBarAlwaysOff);
    return list;
}

MRESULT list_box_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    ItemList* list = item_list(hwnd);
    return list ? list_message(*list, msg, mp1, mp2) : 0;
}

// Moving through the items, typing to find one, and Enter; Tab and Escape are the dialog's.
bool list_box_keeps(USHORT vk)
{
    return entry_keeps(vk) || vk == VK_NEWLINE || vk == VK_ENTER;
}

QWidget* create_combo_box(QWidget* dialog, const DlgItemDef&)
{
    auto* combo = new ComboBox(dialog);
    combo->setFocusPolicy(Qt::StrongFocus);
    return combo;
}

QRect combo_box_place(QWidget* widget, const QRect& area)
{
    auto* combo = static_cast<ComboBox*>(widget);
    const int entry = std::min(combo->sizeHint().height(), area.height());
    const int line = std::max(1, combo->fontMetrics().height());
    combo->setMaxVisibleItems(std::max(3, (area.height() - entry) / line));
    return QRect(area.left(), area.top(), area.width(), entry);
}

MRESULT combo_box_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = control_window(hwnd);
    auto* combo = w ? dynamic_cast<ComboBox*>(w->widget.data()) : nullptr;
    if (!combo)
        return 0;
    switch (msg) {
    case EM_SETTEXTLIMIT: combo->lineEdit()->setMaxLength(SHORT1FROMMP(mp1)); return TRUE;
    default: return list_message(*combo, msg, mp1, mp2);
    }
}

bool combo_box_keeps(USHORT vk)
{
    return entry_keeps(vk);
}

} // namespace pm
