#include "KatakanaUnit.h"

TKatakanaDisplayWnd::TKatakanaDisplayWnd(QWidget* owner) : TableWindow(owner)
{
    setupUi(this);
    finishLayout(KatakanaImg, QStringLiteral(":/katakana-table.png"));
    connect(CloseBtn, &QPushButton::clicked, this, &TKatakanaDisplayWnd::CloseBtnClick);
}

void TKatakanaDisplayWnd::CloseBtnClick()
{
    hide();
}
