// Buttons of dialog templates: push buttons, the user buttons that their owner draws, and automatic
// radio buttons.
#include "platform/pm_controls.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace pm {
namespace {

// A click tells the button's owner, as a posted command.
void post_command_on_click(QPushButton* button)
{
    QObject::connect(button, &QPushButton::clicked, [button] {
        if (Window* w = control_window(widget_handle(button)))
            WinPostMsg(w->owner, WM_COMMAND, MPFROMSHORT(static_cast<int>(w->id)),
                       MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    });
}

// A push button whose face its owner draws: each paint is a BN_PAINT notification carrying a
// presentation space on the button, open for the notification only.
class UserButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        HWND hwnd = widget_handle(this);
        if (!control_window(hwnd))
            return;
        QPainter painter(this);
        PaintContext context{hwnd, painter, e->rect(), current_paint};
        current_paint = &context;
        USERBUTTON button{hwnd, WinBeginPaint(hwnd, 0, nullptr), state(), lastState};
        lastState = button.fsState;
        notify_owner(hwnd, BN_PAINT, MPFROMP(&button));
        WinEndPaint(button.hps);
        current_paint = context.outer;
    }

private:
    ULONG lastState = 0;

    ULONG state() const
    {
        return (isDown() ? BDS_HILITED : 0) | (isEnabled() ? 0 : BDS_DISABLED) |
               (isDefault() ? BDS_DEFAULT : 0);
    }
};

// Checked by every click, never cleared by one: the other radio buttons of its group are cleared
// instead, as the dialog's groups run (WS_GROUP to the next WS_GROUP), not as Qt's parents do.
class AutoRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override
    {
        setChecked(true);
        HWND self = widget_handle(this);
        for (HWND other : dialog_group(self))
            if (Window* w = control_window(other); w && other != self)
                if (auto* radio = dynamic_cast<AutoRadioButton*>(w->widget.data()))
                    radio->setChecked(false);
    }
};

} // namespace

QWidget* create_push_button(QWidget* dialog, const DlgItemDef&)
{
    auto* button = new QPushButton(dialog);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(false);
    post_command_on_click(button);
    return button;
}

QWidget* create_user_button(QWidget* dialog, const DlgItemDef&)
{
    auto* button = new UserButton(dialog);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(false);
    post_command_on_click(button);
    return button;
}

QWidget* create_radio_button(QWidget* dialog, const DlgItemDef&)
{
    auto* radio = new AutoRadioButton(dialog);
    radio->setFocusPolicy(Qt::StrongFocus);
    radio->setAutoExclusive(false);
    QObject::connect(radio, &QRadioButton::clicked, [radio] { notify_owner_of(radio, BN_CLICKED); });
    return radio;
}

MRESULT button_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM)
{
    auto* radio = control_widget<QRadioButton>(hwnd);
    if (!radio)
        return 0;
    switch (msg) {
    case BM_QUERYCHECK: return radio->isChecked() ? 1 : 0;
    case BM_SETCHECK: {
        const bool before = radio->isChecked();
        radio->setChecked(SHORT1FROMMP(mp1) != 0);
        return before ? 1 : 0;
    }
    default: return 0;
    }
}

bool button_keeps(USHORT vk)
{
    return vk == VK_SPACE;
}

} // namespace pm
