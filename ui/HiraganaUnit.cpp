/*
 * Hides the window on the button instead of destroying it; setupUi must run first, since it
 * creates the picture and button used after it.
 */
#include "HiraganaUnit.h"

#include "TableDescription.h"

THiraganaDisplayWnd::THiraganaDisplayWnd(QWidget* owner) : TableWindow(owner)
{
    setupUi(this);
    finishLayout(HiraganaImg, QStringLiteral(":/hiragana-table.png"));
    HiraganaImg->setAccessibleDescription(tableDescription(TableKana::Hiragana));
    connect(CloseBtn, &QPushButton::clicked, this, &THiraganaDisplayWnd::CloseBtnClick);
}

void THiraganaDisplayWnd::CloseBtnClick()
{
    hide();
}
