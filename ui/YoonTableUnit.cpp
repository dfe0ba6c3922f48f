/*
 * Builds the yōon window once, in the constructor, where the single choice of syllabary settles
 * the title, the picture and what screen readers are told; the button then just hides it.
 */
#include "YoonTableUnit.h"

#include <QLabel>
#include <QPushButton>

TYoonDisplayWnd::TYoonDisplayWnd(TableKana kana, QWidget* owner)
    : TableWindow(owner), YoonImg(new QLabel(this)), CloseBtn(new QPushButton(QStringLiteral("Закрыть"), this))
{
    // A value other than Katakana gives the hiragana texts and picture.
    const bool katakana = kana == TableKana::Katakana;
    setWindowTitle(katakana ? QStringLiteral("Сочетания (ёон) катаканы") : QStringLiteral("Сочетания (ёон) хираганы"));
    setFont(QFont(QStringLiteral("Tahoma")));
    // The places of the syllable tables' picture and button, in device pixels.
    YoonImg->setGeometry(8, 8, 651, 651);
    YoonImg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    YoonImg->setAccessibleName(katakana ? QStringLiteral("Таблица сочетаний катаканы")
                                        : QStringLiteral("Таблица сочетаний хираганы"));
    // Centred under the picture: 8 + 651 / 2 and 296 + 75 / 2 are both 333.5; the picture ends at
    // 659, 5 pixels above.
    CloseBtn->setGeometry(296, 664, 75, 25);
    CloseBtn->setAccessibleDescription(QStringLiteral("Скрыть таблицу"));
    CloseBtn->setDefault(true);
    finishLayout(YoonImg,
                 katakana ? QStringLiteral(":/katakana-yoon-table.png") : QStringLiteral(":/hiragana-yoon-table.png"));
    YoonImg->setAccessibleDescription(yoonTableDescription(kana));
    connect(CloseBtn, &QPushButton::clicked, this, &TYoonDisplayWnd::CloseBtnClick);
}

void TYoonDisplayWnd::CloseBtnClick()
{
    // Hiding does not destroy the window, so pointers to it stay valid and it can be shown again
    // without being rebuilt.
    hide();
}
