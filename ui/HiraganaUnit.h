#pragma once
// The hiragana table window: the whole hiragana syllable table as one picture,
// a look-up aid that stays open beside the drill if the learner wants.

#include "TableWindow.h"
#include "ui_HiraganaUnit.h"

class THiraganaDisplayWnd : public TableWindow, private Ui::THiraganaDisplayWnd {
    Q_OBJECT

public:
    // Built hidden, owned by owner (the main window) and destroyed with it at the latest.
    explicit THiraganaDisplayWnd(QWidget* owner);

private slots:
    // "Закрыть": hides the window; it keeps its picture and its place.
    void CloseBtnClick();
};
