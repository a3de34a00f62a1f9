// Read-only master spin buttons over an array of items: the arrows (buttons or the Up and Down keys)
// go through the items round their end; the text shown and queried is the item cut at the text limit.
#include "platform/pm_controls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QSpinBox>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace pm {
namespace {

class SpinButton : public QSpinBox {
public:
    explicit SpinButton(QWidget* parent) : QSpinBox(parent)
    {
        setWrapping(true);
        setRange(0, 0);
        lineEdit()->setReadOnly(true);
        connect(this, &QSpinBox::valueChanged, [this] { keep_text(); });
    }

    int count() const { return static_cast<int>(items.size()); }
    // The item of `index` as shown: cut at the text limit; empty past the array.
    std::string item(int index) const
    {
        if (index < 0 || index >= static_cast<int>(items.size()))
            return std::string();
        return items[static_cast<size_t>(index)].substr(0, limit);
    }
    void set_items(const char* const* array, int count)
    {
        items.clear();
        for (int i = 0; array && i < count; ++i)
            items.emplace_back(array[i] ? array[i] : "");
        setRange(0, std::max(0, static_cast<int>(items.size()) - 1));
        setValue(0);
        keep_text();
    }
    void set_limit(size_t characters)
    {
        limit = characters;
        keep_text();
    }

protected:
    QString textFromValue(int value) const override
    {
        std::string text = item(value);
        return from_window_text(text.data(), static_cast<int>(text.size()));
    }
    int valueFromText(const QString& text) const override
    {
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (textFromValue(i) == text)
                return i;
        return value();
    }
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
    void stepBy(int steps) override
    {
        if (items.empty() || steps == 0)
            return;
        QSpinBox::stepBy(steps);
        spinning = true;
        notify_owner_of(this, steps > 0 ? SPBN_UPARROW : SPBN_DOWNARROW);
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        QSpinBox::keyReleaseEvent(e);
        if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && !e->isAutoRepeat())
            end_spin();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QSpinBox::mouseReleaseEvent(e);
        end_spin();
    }
    // A turn of the wheel is a whole spin: it ends at once.
    void wheelEvent(QWheelEvent* e) override
    {
        QSpinBox::wheelEvent(e);
        end_spin();
    }

private:
    std::vector<std::string> items; // copies: the caller's array may go as soon as it is handed over
    size_t limit = std::string::npos;
    bool spinning = false; // an arrow moved the value and has not been released yet

    // The window record and the field show the current item.
    void keep_text()
    {
        const QString shown = textFromValue(value());
        if (lineEdit()->text() != shown)
            lineEdit()->setText(shown);
        if (Window* w = control_window(widget_handle(this)))
            w->text = item(value());
    }
    void end_spin()
    {
        if (spinning) {
            spinning = false;
            notify_owner_of(this, SPBN_ENDSPIN);
        }
    }
};

} // namespace

QWidget* create_spin_button(QWidget* dialog, const DlgItemDef&)
{
    auto* spin = new SpinButton(dialog);
    spin->setFocusPolicy(Qt::StrongFocus);
    return spin;
}

MRESULT spin_button_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    auto* spin = control_widget<SpinButton>(hwnd);
    if (!spin)
        return 0;
    switch (msg) {
    case SPBM_SETTEXTLIMIT: spin->set_limit(SHORT1FROMMP(mp1)); return TRUE;
    case SPBM_SETARRAY:
        spin->set_items(static_cast<const char* const*>(PVOIDFROMMP(mp1)),
                        static_cast<SHORT>(SHORT1FROMMP(mp2)));
        return TRUE;
    case SPBM_SETCURRENTVALUE: {
        const LONG index = LONGFROMMP(mp1);
        if (index < 0 || index >= spin->count())
            return FALSE;
        spin->setValue(index);
        return TRUE;
    }
    case SPBM_QUERYVALUE: {
        auto* buffer = static_cast<char*>(PVOIDFROMMP(mp1));
        const USHORT size = SHORT1FROMMP(mp2);
        if (!buffer || size == 0)
            return FALSE;
        const std::string text = spin->item(spin->value());
        const size_t n = std::min<size_t>(text.size(), size - 1u);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
        return TRUE;
    }
    default: return 0;
    }
}

bool spin_button_keeps(USHORT vk)
{
    return vk == VK_UP || vk == VK_DOWN;
}

} // namespace pm
