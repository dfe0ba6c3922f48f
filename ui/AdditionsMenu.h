#pragma once
// The main window's context menu: the learner's additions to the drill, each
// with its key. The keys work with the menu closed, and before it was first
// opened, too. Other entries may be added to menu() after the ones made here.

#include "Additions.h"

#include <QMenu>
#include <QObject>

class QAction;
class QWidget;

namespace siloma {

class AdditionsMenu : public QObject {
    Q_OBJECT

public:
    // Makes the actions and puts their keys on window; the menu itself is made
    // when it first opens, so that a start that never opens it does not pay for it.
    explicit AdditionsMenu(QWidget& window);

    // "Вводить ответ" (Ctrl+T), "Повторять ошибки" (Ctrl+R) and "Оценивать себя"
    // (Ctrl+G), checkable.
    QAction* const typedAnswers;
    QAction* const missedAgain;
    QAction* const selfGrading;
    // "Выбирать знак" (Ctrl+K), checkable.
    QAction* const pickGlyph;
    // "Не знал" (Backspace): enabled only while the card on screen may be marked.
    QAction* const notKnown;
    // "Ряды…" (Ctrl+L): the groups to drill; "Итоги…" (Ctrl+I): the progress.
    QAction* const groups;
    QAction* const totals;
    // "Сочетания - хирагана" and "Сочетания - катакана": the yōon tables, look-up
    // windows like the syllable tables (which have buttons of their own).
    QAction* const yoonHiraganaTable;
    QAction* const yoonKatakanaTable;

    // The checks as the additions give them; emits nothing.
    void setAdditions(const Additions& additions);
    Additions additions() const;

    // Opens the menu at globalPos (the pointer's place, or where a key asked for it).
    void popup(const QPoint& globalPos);
    // The menu, made now if it was not yet: a child of the window.
    QMenu& menu();
    // Whether the menu has been made.
    bool menuMade() const { return menu_ != nullptr; }

signals:
    // The learner checked or unchecked an addition.
    void additionsChosen();
    // The learner chose "Не знал".
    void notKnownChosen();

private:
    QWidget& window_;
    QMenu* menu_ = nullptr;
};

} // namespace siloma
