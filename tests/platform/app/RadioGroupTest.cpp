// Radio groups: the selection event fires only on a change, by mouse, keys or
// code; all four arrow keys move within the group, wrapping round; Tab reaches
// the selected item only.

#include "RadioGroup.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test builds its own window with a push button on either side of a group of three radio
// buttons. The tests change the selection by setItemIndex, mouse or keys, then compare itemIndex
// and the focus widget with what is expected; a QSignalSpy on itemSelected counts the changes
// where signals matter. Tests that click or type call show() first, since keyboard focus needs an
// active window.
struct GroupWindow {
    QWidget window;
    QPushButton* before = new QPushButton(QStringLiteral("before"), &window);
    siloma::RadioGroup* group = new siloma::RadioGroup(&window);
    QPushButton* after = nullptr;

    GroupWindow()
    {
        before->setGeometry(0, 0, 100, 25);
        group->setGeometry(0, 30, 185, 113);
        // The items stack 29 pixels apart, at y = 22, 51 and 80; the last ends at 109, inside the
        // group's height of 113.
        for (int i = 0; i < 3; ++i)
            (new QRadioButton(QStringLiteral("item %1").arg(i), group))->setGeometry(8, 22 + 29 * i, 175, 29);
        // Made after the radio buttons because Qt's default tab order is the order of creation;
        // made earlier, it would come before the items and Tab could not go from the group to it.
        after = new QPushButton(QStringLiteral("after"), &window);
        after->setGeometry(0, 150, 100, 25);
        group->bindItems();
        window.resize(200, 180);
    }

    void show()
    {
        window.show();
        window.activateWindow();
        // ASSERT_TRUE returns without a value when it fails, so this function has to stay void.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST(RadioGroup, ItemsAreTheRadioButtonsInOrderAndNoneIsSelectedAtFirst)
{
    GroupWindow w;
    ASSERT_EQ(w.group->count(), 3);
    EXPECT_EQ(w.group->item(1)->text(), QStringLiteral("item 1"));
    EXPECT_EQ(w.group->itemIndex(), -1);
    EXPECT_EQ(w.group->item(3), nullptr);
}

TEST(RadioGroup, SelectingFromCodeSignalsOnlyAChange)
{
    GroupWindow w;
    QSignalSpy selected(w.group, &siloma::RadioGroup::itemSelected);
    w.group->setItemIndex(2);
    w.group->setItemIndex(2);
    w.group->setItemIndex(7); // no such item: ignored
    w.group->setItemIndex(0);
    // Four calls, two signals: -1 to 2 and 2 to 0 are changes, the second 2 and the 7 are not.
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected[0][0].toInt(), 2);
    EXPECT_EQ(selected[1][0].toInt(), 0);
    EXPECT_EQ(w.group->itemIndex(), 0);
}

TEST(RadioGroup, ClickingTheSelectedItemAgainRaisesNothing)
{
    GroupWindow w;
    // Selected before the spy exists, so the spy counts the clicks alone.
    w.group->setItemIndex(1);
    w.show();
    QSignalSpy selected(w.group, &siloma::RadioGroup::itemSelected);
    // Qt takes clicks on the indicator and the text only.
    const QPoint onIndicator(8, w.group->item(0)->height() / 2);
    QTest::mouseClick(w.group->item(1), Qt::LeftButton, {}, onIndicator);
    EXPECT_EQ(selected.count(), 0);
    QTest::mouseClick(w.group->item(2), Qt::LeftButton, {}, onIndicator);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toInt(), 2);
    EXPECT_TRUE(w.group->item(2)->isChecked());
    EXPECT_FALSE(w.group->item(1)->isChecked());
}

TEST(RadioGroup, AllFourArrowKeysMoveTheSelectionAndTheFocusWrappingRound)
{
    GroupWindow w;
    w.group->setItemIndex(0);
    w.show();
    w.group->item(0)->setFocus();
    QSignalSpy selected(w.group, &siloma::RadioGroup::itemSelected);

    struct Step {
        Qt::Key key;
        int selected;
    };
    // Starting from item 0, each key wraps once: Down 2 to 0, Left 0 to 2, Right 2 to 0, Up 0 to
    // 2. Every step changes the selection, hence eight signals in the end.
    for (const Step& step :
         {Step{Qt::Key_Right, 1}, Step{Qt::Key_Down, 2}, Step{Qt::Key_Down, 0}, Step{Qt::Key_Left, 2},
          Step{Qt::Key_Up, 1}, Step{Qt::Key_Right, 2}, Step{Qt::Key_Right, 0}, Step{Qt::Key_Up, 2}}) {
        // The key goes to whichever widget has the focus now, so each step depends on the previous
        // one having moved the focus along with the selection.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(w.group->itemIndex(), step.selected) << step.key;
        EXPECT_EQ(QApplication::focusWidget(), w.group->item(step.selected)) << step.key;
    }
    EXPECT_EQ(selected.count(), 8);
}

TEST(RadioGroup, TabReachesOnlyTheSelectedItem)
{
    GroupWindow w;
    w.group->setItemIndex(0);
    w.show();
    w.group->item(0)->setFocus();
    w.group->setItemIndex(1); // from code, while another item has had the focus
    w.before->setFocus();
    QTest::keyClick(w.before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.group->item(1));
    // Item 2 comes next in creation order but is not selected, so Tab leaves the group.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.after);
    QTest::keyClick(w.after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.group->item(1));
}

} // namespace
