#pragma once
// "Ряды": which rows of the syllable table the learner drills. A check box a row,
// each with its kana and readings, and the shortcuts "Все", "Основные" and
// "Звонкие"; the last chosen row cannot be left out. "OK" takes the choice,
// "Отмена" and Esc leave it as it was.

#include "RowChoice.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;

class RowsDialog : public QDialog {
    Q_OBJECT

public:
    explicit RowsDialog(const siloma::RowChoice& rows, QWidget* parent = nullptr);

    // The rows the boxes choose now.
    siloma::RowChoice rows() const { return rows_; }

    // The controls, for tests.
    QCheckBox* rowBox(int tableRow) const { return boxes_.at(static_cast<std::size_t>(tableRow)); }
    QPushButton* presetButton(siloma::RowPreset preset) const;
    QPushButton* okButton() const { return ok_; }

    // The label of a table row: its kana and their readings ("か き く け こ  ка ки ку кэ ко").
    static QString rowLabel(int tableRow);

private:
    void boxToggled(int tableRow, bool on);
    void choose(const siloma::RowChoice& rows);

    siloma::RowChoice rows_;
    std::array<QCheckBox*, siloma::TableRowCount> boxes_{};
    std::array<QPushButton*, 3> presets_{};
    QPushButton* ok_ = nullptr;
};
