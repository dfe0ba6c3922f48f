/*
 * Keeps a QButtonGroup in which each radio button's id is its item index, so lookup, selection and
 * arrow steps share the same numbers. bindItems() hands out the ids and puts this object's event
 * filter on each button. Clicks, setItemIndex() and arrow keys all end in a button being toggled,
 * and the idToggled handler then moves the tab stop and emits itemSelected().
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>

namespace siloma {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent), buttons_(new QButtonGroup(this))
{
    buttons_->setExclusive(true);
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A move toggles the old button off and the new one on; only the latter passes, so one
        // move emits one signal.
        if (checked) {
            updateTabStop();
            emit itemSelected(id);
        }
    });
}

void RadioGroup::bindItems()
{
    // children() keeps the order of creation.
    for (QObject* child : children()) {
        if (auto* button = qobject_cast<QRadioButton*>(child)) {
            // count() is read before the button joins: the first gets id 0, the next 1.
            buttons_->addButton(button, count());
            button->installEventFilter(this);
        }
    }
    updateTabStop();
}

void RadioGroup::updateTabStop()
{
    // Qt would leave Tab on the item that last had the focus, whatever is selected.
    const int selected = itemIndex();
    for (int index = 0; index < count(); ++index)
        item(index)->setFocusPolicy(selected < 0 || index == selected ? Qt::StrongFocus : Qt::ClickFocus);
}

int RadioGroup::count() const
{
    return static_cast<int>(buttons_->buttons().size());
}

QRadioButton* RadioGroup::item(int index) const
{
    return qobject_cast<QRadioButton*>(buttons_->button(index));
}

int RadioGroup::itemIndex() const
{
    return buttons_->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (QRadioButton* button = item(index))
        button->setChecked(true);
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QGroupBox::eventFilter(watched, event);
    auto* button = qobject_cast<QRadioButton*>(watched);
    const int from = button ? buttons_->id(button) : -1;
    int step = 0;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Down:
    case Qt::Key_Right: step = 1; break;
    default: break;
    }
    if (step == 0 || from < 0 || count() == 0)
        return QGroupBox::eventFilter(watched, event);
    // Qt would move only by position (Up and Down in a column) and stop at the ends.
    QRadioButton* target = item((from + step + count()) % count());
    // With 3 items, Up from 0 gives (0 - 1 + 3) % 3 = 2; without the added count() it would be -1,
    // no item.
    target->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    target->setChecked(true);
    return true;
}

} // namespace siloma
