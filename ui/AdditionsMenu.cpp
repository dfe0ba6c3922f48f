/*
 * Builds the actions once, ties their shortcuts to the window, and puts the same action objects
 * into a context menu that is created on first use. The check marks of four actions are the only
 * store of the additions: setAdditions writes them and additions reads them back. A user's click
 * or shortcut is passed on as a signal, while a change made by setAdditions is not.
 */
#include "AdditionsMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace siloma {

namespace {

// The action belongs to owner, but adding it to the window as well is what makes its shortcut work
// without the menu; window.addAction takes no ownership.
QAction* makeAction(QObject& owner, QWidget& window, const QString& text, const QKeySequence& key, bool checkable)
{
    auto* action = new QAction(text, &owner);
    action->setShortcut(key);
    // Some platforms leave shortcuts out of context menus unless an action asks for them.
    action->setShortcutVisibleInContextMenu(true);
    action->setCheckable(checkable);
    window.addAction(action);
    return action;
}

} // namespace

AdditionsMenu::AdditionsMenu(QWidget& window)
    : QObject(&window),
      typedAnswers(makeAction(*this, window, QStringLiteral("Вводить ответ"), QKeySequence(Qt::CTRL | Qt::Key_T), true)),
      missedAgain(makeAction(*this, window, QStringLiteral("Повторять ошибки"), QKeySequence(Qt::CTRL | Qt::Key_R),
                             true)),
      selfGrading(makeAction(*this, window, QStringLiteral("Оценивать себя"), QKeySequence(Qt::CTRL | Qt::Key_G), true)),
      pickGlyph(makeAction(*this, window, QStringLiteral("Выбирать знак"), QKeySequence(Qt::CTRL | Qt::Key_K), true)),
      notKnown(makeAction(*this, window, QStringLiteral("Не знал"), QKeySequence(Qt::Key_Backspace), false)),
      groups(makeAction(*this, window, QStringLiteral("Ряды…"), QKeySequence(Qt::CTRL | Qt::Key_L), false)),
      totals(makeAction(*this, window, QStringLiteral("Итоги…"), QKeySequence(Qt::CTRL | Qt::Key_I), false)),
      yoonHiraganaTable(makeAction(*this, window, QStringLiteral("Сочетания - хирагана"), QKeySequence(), false)),
      yoonKatakanaTable(makeAction(*this, window, QStringLiteral("Сочетания - катакана"), QKeySequence(), false)),
      window_(window)
{
    // A disabled action ignores its shortcut too, so Backspace does nothing here until the action
    // is enabled.
    notKnown->setEnabled(false);
    // triggered, unlike toggled, is not emitted by setChecked, so loading the additions does not
    // report them as a choice of the learner.
    connect(typedAnswers, &QAction::triggered, this, &AdditionsMenu::additionsChosen);
    connect(missedAgain, &QAction::triggered, this, &AdditionsMenu::additionsChosen);
    connect(selfGrading, &QAction::triggered, this, &AdditionsMenu::additionsChosen);
    connect(pickGlyph, &QAction::triggered, this, &AdditionsMenu::additionsChosen);
    connect(notKnown, &QAction::triggered, this, &AdditionsMenu::notKnownChosen);
}

void AdditionsMenu::setAdditions(const Additions& additions)
{
    typedAnswers->setChecked(additions.typedAnswers);
    missedAgain->setChecked(additions.missedAgain);
    selfGrading->setChecked(additions.selfGrading);
    pickGlyph->setChecked(additions.pickGlyph);
}

Additions AdditionsMenu::additions() const
{
    // The values are matched to the fields of Additions by position, so their order here has to
    // follow the order of the declaration there.
    return {typedAnswers->isChecked(), missedAgain->isChecked(), selfGrading->isChecked(), pickGlyph->isChecked()};
}

QMenu& AdditionsMenu::menu()
{
    if (menu_ == nullptr) {
        // The window owns the menu and deletes it; menu_ only remembers it, so later calls return
        // the same menu with whatever was added to it since.
        menu_ = new QMenu(&window_);
        menu_->setAccessibleName(QStringLiteral("Дополнения"));
        // The four marks, then "Не знал" after a separator (it is a mark of the
        // card, not a choice), then the two windows after another.
        menu_->addAction(typedAnswers);
        menu_->addAction(missedAgain);
        menu_->addAction(selfGrading);
        menu_->addAction(pickGlyph);
        menu_->addSeparator();
        menu_->addAction(notKnown);
        menu_->addSeparator();
        // The look-up tables of the yōon between separators of their own, as the
        // main window's table buttons are apart from the drill's choices; the two
        // windows stay the menu's last items, where the keys find them.
        menu_->addAction(yoonHiraganaTable);
        menu_->addAction(yoonKatakanaTable);
        menu_->addSeparator();
        menu_->addAction(groups);
        menu_->addAction(totals);
    }
    return *menu_;
}

void AdditionsMenu::popup(const QPoint& globalPos)
{
    // QMenu::popup returns at once, without waiting for a choice; the outcome arrives through the
    // actions' signals.
    menu().popup(globalPos);
}

} // namespace siloma
