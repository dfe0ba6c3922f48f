#pragma once
// One syllabary of "Итоги" as a table of its kana, a group of the syllable table
// a line (や's and わ's lines have three kana, their other cells empty and
// unselectable), each cell "か ка" on the background it is given, with its text
// for the tool tip and screen readers. The yōon of a syllabary are a table of
// their own, a yōon group a line of three ("きゃ кя", "きゅ кю", "きょ кё"). Every cell is as wide and as tall as the
// widest and tallest text needs as the item view itself lays it out (the kana
// drawn from whichever font has them), and the table as large as all its cells,
// so no text is ever cut short, at any density.

#include "RusSyllables.h"

#include <QTableWidget>

namespace siloma {

class KanaTable : public QTableWidget {
    Q_OBJECT

public:
    static constexpr int Columns = 5;
    static constexpr int YoonColumns = 3;

    // Which kana of the syllabary the table holds.
    enum class Rows { Syllables, Yoon };

    KanaTable(Syllabary syllabary, QWidget* parent = nullptr) : KanaTable(syllabary, Rows::Syllables, parent) {}
    KanaTable(Syllabary syllabary, Rows rows, QWidget* parent = nullptr);

    Rows rows() const { return rows_; }

    // The cell of the kana in row (0..70 of the reading table, or 71..103 of
    // the yōon); null for a row the table does not hold.
    QTableWidgetItem* cellOf(int row) const;
    // Shades and describes the cell of row.
    void describe(int row, const QColor& shade, const QString& text);

    // Sizes every cell and the table to the cells' texts in the table's font.
    void fitCells();

protected:
    void changeEvent(QEvent* event) override;

private:
    Syllabary syllabary_;
    Rows rows_;
};

} // namespace siloma
