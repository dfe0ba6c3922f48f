#include "AdditionsMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace siloma {

namespace {

QAction* makeAction(QMenu& menu, QWidget& window, const QString& text, const QKeySequence& key, bool checkable)
{
    QAction* action = menu.addAction(text);
    action->setShortcut(key);
    action->setShortcutVisibleInContextMenu(true);
    action->setCheckable(checkable);
    window.addAction(action);
    return action;
}

} // namespace

AdditionsMenu::AdditionsMenu(QWidget& window)
    : QObject(&window),
      menu_(new QMenu(&window)),
      typedAnswers(makeAction(*menu_, window, QStringLiteral("Вводить ответ"), QKeySequence(Qt::CTRL | Qt::Key_T),
                              true)),
      missedAgain(makeAction(*menu_, window, QStringLiteral("Повторять ошибки"), QKeySequence(Qt::CTRL | Qt::Key_R),
                             true)),
      notKnown(makeAction(*menu_, window, QStringLiteral("Не знал"), QKeySequence(Qt::Key_Backspace), false)),
      groups(makeAction(*menu_, window, QStringLiteral("Ряды…"), QKeySequence(Qt::CTRL | Qt::Key_L), false)),
      totals(makeAction(*menu_, window, QStringLiteral("Итоги…"), QKeySequence(Qt::CTRL | Qt::Key_I), false))
{
    // The two windows after the marks.
    menu_->insertSeparator(groups);
    // The separator goes before "Не знал": it is a mark, not a choice.
    menu_->insertSeparator(notKnown);
    menu_->setAccessibleName(QStringLiteral("Дополнения"));
    notKnown->setEnabled(false);
    connect(typedAnswers, &QAction::triggered, this, &AdditionsMenu::additionsChosen);
    connect(missedAgain, &QAction::triggered, this, &AdditionsMenu::additionsChosen);
    connect(notKnown, &QAction::triggered, this, &AdditionsMenu::notKnownChosen);
}

void AdditionsMenu::setAdditions(const Additions& additions)
{
    typedAnswers->setChecked(additions.typedAnswers);
    missedAgain->setChecked(additions.missedAgain);
}

Additions AdditionsMenu::additions() const
{
    return {typedAnswers->isChecked(), missedAgain->isChecked()};
}

void AdditionsMenu::popup(const QPoint& globalPos)
{
    menu_->popup(globalPos);
}

} // namespace siloma
