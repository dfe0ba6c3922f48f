#include "HiraganaUnit.h"

THiraganaDisplayWnd::THiraganaDisplayWnd(QWidget* owner) : TableWindow(owner)
{
    setupUi(this);
    finishLayout(HiraganaImg, QStringLiteral(":/hiragana-table.png"));
    connect(CloseBtn, &QPushButton::clicked, this, &THiraganaDisplayWnd::CloseBtnClick);
}

void THiraganaDisplayWnd::CloseBtnClick()
{
    hide();
}
