#pragma once
// The yōon table window of one syllabary: its 33 yōon as one picture, each above
// its reading, the rows in the gojūon order; a look-up aid like the syllable
// tables, opened from the context menu ("Сочетания - хирагана", "... - катакана").

#include "TableDescription.h"
#include "TableWindow.h"

class QLabel;
class QPushButton;

class TYoonDisplayWnd : public TableWindow {
    Q_OBJECT

public:
    // Built hidden, owned by owner (the main window) and destroyed with it at the latest.
    TYoonDisplayWnd(TableKana kana, QWidget* owner);

    QLabel* picture() const { return YoonImg; }

private slots:
    // "Закрыть": hides the window; it keeps its picture and its place.
    void CloseBtnClick();

private:
    QLabel* YoonImg;
    QPushButton* CloseBtn;
};
