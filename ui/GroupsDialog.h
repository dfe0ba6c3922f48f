#pragma once
// "Ряды": which groups of the syllable table the learner drills. A check box a group,
// each with its kana and readings, under "Основные" and "Звонкие и полузвонкие",
// and the yōon groups under "Сочетания"; the shortcuts "Все", "Основные",
// "Звонкие" and "Сочетания", each a whole choice; the last chosen group cannot
// be left out. "ОК" takes the choice, "Отмена" and Esc leave it as it was.

#include "GroupChoice.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;

namespace siloma {

class GroupsDialog : public QDialog {
    Q_OBJECT

public:
    explicit GroupsDialog(const siloma::GroupChoice& groups, QWidget* parent = nullptr);

    // The groups the boxes choose now.
    siloma::GroupChoice groups() const { return groups_; }

    // The controls, for tests.
    QCheckBox* groupBox(int group) const { return boxes_.at(static_cast<std::size_t>(group)); }
    QCheckBox* yoonGroupBox(int yoonGroup) const { return yoonBoxes_.at(static_cast<std::size_t>(yoonGroup)); }
    QPushButton* presetButton(siloma::GroupPreset preset) const;
    QPushButton* okButton() const { return ok_; }

    // The label of a group: its kana and their readings ("か き く け こ  ка ки ку кэ ко").
    static QString groupLabel(int group);
    // The same for a yōon group ("きゃ きゅ きょ   кя, кю, кё").
    static QString yoonGroupLabel(int yoonGroup);

private:
    void boxToggled(int group, bool on);
    void yoonBoxToggled(int yoonGroup, bool on);
    void choose(const siloma::GroupChoice& groups);

    siloma::GroupChoice groups_;
    std::array<QCheckBox*, siloma::GroupCount> boxes_{};
    std::array<QCheckBox*, siloma::YoonGroupCount> yoonBoxes_{};
    std::array<QPushButton*, 4> presets_{};
    QPushButton* ok_ = nullptr;
};

} // namespace siloma
