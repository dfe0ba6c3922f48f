#pragma once
// The katakana table window: the whole katakana syllable table as one picture,
// a look-up aid that stays open beside the drill if the learner wants.

#include "TableWindow.h"
#include "ui_KatakanaUnit.h"

class TKatakanaDisplayWnd : public TableWindow, private Ui::TKatakanaDisplayWnd {
    Q_OBJECT

public:
    // Built hidden, owned by owner (the main window) and destroyed with it at the latest.
    explicit TKatakanaDisplayWnd(QWidget* owner);

private slots:
    // "Закрыть": hides the window; it keeps its picture and its place.
    void CloseBtnClick();
};
