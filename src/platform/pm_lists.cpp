// List boxes and drop-down combo boxes: a list of items kept as the program's bytes, shown by a Qt
// view, answering the LM_ messages alike; the list box tells its owner LN_SELECT and LN_ENTER, the
// combo box CBN_EFCHANGE, CBN_LBSELECT and CBN_SHOWLIST.
#include "platform/pm_controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractListModel>
#include <QListView>
#include <QTimer>

#include <algorithm>
#include <cassert>
#include <iterator>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace pm {
namespace {

// The items of a list in blocks of a bounded size, so that an insertion moves the items of one
// block and not of the whole list: filling a list with a hundred thousand names sorted stays fast.
class ItemStore {
public:
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }

    const std::string& operator[](std::size_t row) const
    {
        for (const std::vector<std::string>& block : blocks) {
            if (row < block.size())
                return block[row];
            row -= block.size();
        }
        assert(false && "list item beyond the last");
        return blocks.back().back();
    }

    // Inserts `text` before `row`; `inOrder` when the caller found the row by sorted_row().
    void insert(std::size_t row, const std::string& text, bool inOrder)
    {
        if (sorted && !inOrder)
            sorted = (row == 0 || (*this)[row - 1] <= text) && (row == count || text <= (*this)[row]);
        if (blocks.empty())
            blocks.emplace_back();
        std::size_t at = 0;
        while (at + 1 < blocks.size() && row > blocks[at].size()) {
            row -= blocks[at].size();
            ++at;
        }
        std::vector<std::string>& block = blocks[at];
        block.insert(block.begin() + static_cast<std::ptrdiff_t>(row), text);
        ++count;
        if (block.size() >= 2 * BLOCK_ITEMS) {
            std::vector<std::string> upper(std::make_move_iterator(block.begin() + BLOCK_ITEMS),
                                           std::make_move_iterator(block.end()));
            block.resize(BLOCK_ITEMS);
            blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(at) + 1, std::move(upper));
        }
    }

    void clear()
    {
        blocks.clear();
        count = 0;
        sorted = true;
    }

    // The row of the first item that compares greater than `text`, byte by byte (the end when none
    // does). While the items are in order a binary search finds it; else every item is looked at.
    std::size_t sorted_row(const std::string& text) const
    {
        if (!sorted)
            return linear_row(text);
        const auto greater = std::upper_bound(
            blocks.begin(), blocks.end(), text,
            [](const std::string& t, const std::vector<std::string>& block) { return t < block.back(); });
        std::size_t row = 0;
        for (auto block = blocks.begin(); block != greater; ++block)
            row += block->size();
        if (greater == blocks.end())
            return row;
        return row + static_cast<std::size_t>(std::upper_bound(greater->begin(), greater->end(), text) -
                                              greater->begin());
    }

private:
    static constexpr std::size_t BLOCK_ITEMS = 512;

    std::size_t linear_row(const std::string& text) const
    {
        std::size_t row = 0;
        for (const std::vector<std::string>& block : blocks)
            for (const std::string& item : block) {
                if (item > text)
                    return row;
                ++row;
            }
        return row;
    }
    std::vector<std::vector<std::string>> blocks;
    std::size_t count = 0;
    bool sorted = true; // every item so far is in ascending order
};

// What the LM_ messages need of a list: the items as the program gave them, and the view showing
// them. Changes the program makes tell the owner nothing unless a message says so (LM_SELECTITEM).
class ItemList {
public:
    virtual ~ItemList() = default;
    ItemStore items;

    virtual void show_insert(int row, const std::string& text) = 0;
    virtual void show_clear() = 0;
    virtual int selection() = 0;
    // Selects `row` (-1: nothing), telling the owner as a choice of the user's would.
    virtual void select(int row) = 0;
};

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
int search(const ItemStore& items, const char* text, USHORT flags, int after)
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
        const bool sorted = index == LIT_SORTASCENDING;
        const int row = sorted                         ? static_cast<int>(list.items.sorted_row(text))
                        : index >= 0 && index <= count ? index
                                                       : count;
        list.items.insert(static_cast<std::size_t>(row), text, sorted);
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
    return control_widget<ItemList>(hwnd);
}

// ---- list boxes -------------------------------------------------------------------------------

// The view reads the items themselves. While nothing is selected, insertions are shown together at
// the next turn of the event loop, so that a long fill costs the view one reset and not one update
// per item.
class ItemModel : public QAbstractListModel {
public:
    ItemModel(const ItemStore& items, QObject* parent) : QAbstractListModel(parent), items(items) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : shown; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() ||
            static_cast<std::size_t>(index.row()) >= items.size())
            return {};
        const std::string& text = items[static_cast<std::size_t>(index.row())];
        return from_window_text(text.data(), static_cast<int>(text.size()));
    }
    void insert_row(int row)
    {
        beginInsertRows(QModelIndex(), row, row);
        ++shown;
        endInsertRows();
    }
    void show_all()
    {
        beginResetModel();
        shown = static_cast<int>(items.size());
        endResetModel();
    }

private:
    const ItemStore& items;
    int shown = 0; // the rows the view has been told of
};

class ListBox : public QListView, public ItemList {
public:
    explicit ListBox(QWidget* parent) : QListView(parent)
    {
        model = new ItemModel(items, this);
        setModel(model);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setUniformItemSizes(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, [this] {
            if (!quiet)
                notify_owner_of(this, LN_SELECT);
        });
        connect(this, &QListView::doubleClicked, [this] { notify_owner_of(this, LN_ENTER); });
    }

    void show_insert(int row, const std::string&) override
    {
        if (stale)
            return;
        if (selectionModel()->hasSelection()) {
            quiet = true;
            model->insert_row(row);
            quiet = false;
            return;
        }
        stale = true;
        QTimer::singleShot(0, this, [this] {
            if (stale)
                show_items();
        });
    }
    void show_clear() override { show_items(); }
    int selection() override
    {
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        return selected.isEmpty() ? -1 : selected.first().row();
    }
    void select(int row) override
    {
        if (stale)
            show_items();
        if (row < 0) {
            clearSelection();
            return;
        }
        const QModelIndex index = model->index(row);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }

protected:
    // Enter is the list's own: it tells the owner, and presses no button of the dialog.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            notify_owner_of(this, LN_ENTER);
        else
            QListView::keyPressEvent(e);
    }
    // Whatever reaches the list (a key, a click, a paint) finds every item shown.
    bool event(QEvent* e) override
    {
        if (stale)
            show_items();
        return QListView::event(e);
    }
    bool viewportEvent(QEvent* e) override
    {
        if (stale)
            show_items();
        return QListView::viewportEvent(e);
    }

private:
    bool quiet = false; // the program is changing the items: no LN_SELECT from Qt's bookkeeping
    bool stale = false; // items were inserted that the view has not been told of
    ItemModel* model = nullptr;

    // Tells the view of every item at once; nothing was selected while it was stale.
    void show_items()
    {
        quiet = true;
        model->show_all();
        executeDelayedItemsLayout();
        stale = false;
        quiet = false;
    }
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
                w->text = to_window_text(text, w->text);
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
        keeping_entry([&] { insertItem(row, from_window_text(text.data(), static_cast<int>(text.size()))); });
    }
    void show_clear() override
    {
        keeping_entry([&] { clear(); });
    }
    int selection() override { return currentIndex(); }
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
    auto* combo = control_widget<ComboBox>(hwnd);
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
