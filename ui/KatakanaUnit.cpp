/*
 * Hides the window on the button instead of destroying it; setupUi must run first, since it
 * creates the picture and button used after it.
 */
#include "KatakanaUnit.h"

#include "TableDescription.h"

TKatakanaDisplayWnd::TKatakanaDisplayWnd(QWidget* owner) : TableWindow(owner)
{
    setupUi(this);
    finishLayout(KatakanaImg, QStringLiteral(":/katakana-table.png"));
    KatakanaImg->setAccessibleDescription(tableDescription(TableKana::Katakana));
    connect(CloseBtn, &QPushButton::clicked, this, &TKatakanaDisplayWnd::CloseBtnClick);
}

void TKatakanaDisplayWnd::CloseBtnClick()
{
    hide();
}
