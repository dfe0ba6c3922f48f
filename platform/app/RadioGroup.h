#pragma once
// A radio group: an untitled group box whose radio buttons, one column, are its
// items 0..n-1, exactly one of them selected once any is. itemSelected() is
// emitted only when the selection moves to another item, whether by the mouse,
// by the arrow keys or by setItemIndex(); choosing the selected item again emits
// nothing. Up and Left select the previous item, Down and Right the next one,
// wrapping round at either end; the focus goes with the selection. Tab reaches
// the selected item only.

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

namespace siloma {

class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit RadioGroup(QWidget* parent = nullptr);

    // Takes the radio buttons among the group's children, in the order in which
    // they were created, as the items. Called once, after they exist (after the
    // layout that holds them is loaded); selects nothing.
    void bindItems();

    int count() const;
    QRadioButton* item(int index) const;

    // The selected item's index, -1 while none is.
    int itemIndex() const;
    // Selects item index (0 <= index < count(); anything else is ignored).
    void setItemIndex(int index);

signals:
    void itemSelected(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Only the selected item (or, while none is, every item) is a tab stop.
    void updateTabStop();

    QButtonGroup* buttons_;
};

} // namespace siloma
