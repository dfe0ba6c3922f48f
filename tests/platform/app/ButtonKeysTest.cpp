// Enter with Shift, Ctrl or Alt held presses no push button, focused or default.

#include "ButtonKeys.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ButtonKeys, OnlyAPlainEnterPressesTheFocusedButton)
{
    QDialog dialog;
    auto* defaultButton = new QPushButton(QStringLiteral("default"), &dialog);
    auto* other = new QPushButton(QStringLiteral("other"), &dialog);
    defaultButton->setDefault(true);
    other->move(0, 40);
    siloma::acceptPlainEnterOnly(dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    other->setFocus();
    QSignalSpy otherClicks(other, &QPushButton::clicked);
    QSignalSpy defaultClicks(defaultButton, &QPushButton::clicked);

    for (const Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        QTest::keyClick(other, Qt::Key_Return, held);
        QTest::keyClick(other, Qt::Key_Enter, held | Qt::KeypadModifier);
    }
    EXPECT_EQ(otherClicks.count(), 0);
    EXPECT_EQ(defaultClicks.count(), 0);

    QTest::keyClick(other, Qt::Key_Return);
    QTest::keyClick(other, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(otherClicks.count(), 2);
    EXPECT_EQ(defaultClicks.count(), 0);
}

} // namespace

namespace {

// Keys that reach the dialog from a control that is not a button (an edit box
// here, a radio item in the main window) follow the same rule.
TEST(ButtonKeys, EnterWithAModifierElsewhereDoesNotPressTheDefaultButton)
{
    QDialog dialog;
    auto* defaultButton = new QPushButton(QStringLiteral("default"), &dialog);
    defaultButton->setDefault(true);
    auto* edit = new QLineEdit(&dialog);
    edit->move(0, 40);
    siloma::acceptPlainEnterOnly(dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    QSignalSpy defaultClicks(defaultButton, &QPushButton::clicked);

    for (const Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        QTest::keyClick(edit, Qt::Key_Return, held);
        QTest::keyClick(edit, Qt::Key_Enter, held | Qt::KeypadModifier);
    }
    EXPECT_EQ(defaultClicks.count(), 0);
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(defaultClicks.count(), 2);
}

} // namespace
