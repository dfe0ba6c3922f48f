/*
 * Builds a dialog of check boxes over a private copy of the learner's group choice and keeps the
 * two in step. A toggled box writes straight into that copy; if the copy refuses the change, the
 * box is put back. A shortcut button goes the other way, replacing the whole copy first and then
 * redrawing the boxes from it. Every correction made from code runs with the box's signals
 * blocked, so it doesn't return through the toggle handlers.
 */
#include "GroupsDialog.h"

#include "RusSyllables.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace siloma {

QString GroupsDialog::groupLabel(int group)
{
    // at() checks the index, and a negative group becomes a huge unsigned one, so it is refused
    // too.
    const Group& members = Groups.at(static_cast<std::size_t>(group));
    QStringList kana;
    QStringList readings;
    // A group is a run of consecutive rows: first 5 with count 5 gives rows 5 to 9.
    for (int r = members.first; r < members.first + members.count; ++r) {
        // The length 1 matters: the table holds single code points, with no terminator after each.
        kana << QString::fromUcs4(&HiraganaOfRow[static_cast<std::size_t>(r)], 1);
        const std::string_view reading = SyllableText[static_cast<std::size_t>(r)];
        readings << QString::fromUtf8(reading.data(), static_cast<qsizetype>(reading.size()));
    }
    return kana.join(QLatin1Char(' ')) + QStringLiteral("   ") + readings.join(QStringLiteral(", "));
}

QString GroupsDialog::yoonGroupLabel(int yoonGroup)
{
    const Group& members = YoonGroups.at(static_cast<std::size_t>(yoonGroup));
    QStringList kana;
    QStringList readings;
    for (int r = members.first; r < members.first + members.count; ++r) {
        // A yōon is written with two kana, so its text comes from Kana and not from the
        // one-code-point table used above.
        const Kana yoon{Syllabary::Hiragana, static_cast<std::uint8_t>(r)};
        kana << QString::fromStdString(yoon.text());
        const std::string_view reading = yoon.reading();
        readings << QString::fromUtf8(reading.data(), static_cast<qsizetype>(reading.size()));
    }
    return kana.join(QLatin1Char(' ')) + QStringLiteral("   ") + readings.join(QStringLiteral(", "));
}

GroupsDialog::GroupsDialog(const GroupChoice& groups, QWidget* parent) : QDialog(parent), groups_(groups)
{
    setWindowTitle(QStringLiteral("Ряды для тренировки"));
    auto* layout = new QVBoxLayout(this);

    // The basic groups and the voiced ones side by side, as the table windows show them.
    auto* columns = new QHBoxLayout;
    auto* basic = new QGroupBox(QStringLiteral("Основные"), this);
    // The voiced groups and the ぱ line, the half-voiced, as the help names them.
    auto* voiced = new QGroupBox(QStringLiteral("Звонкие и полузвонкие"), this);
    auto* basicLayout = new QVBoxLayout(basic);
    auto* voicedLayout = new QVBoxLayout(voiced);
    for (int t = 0; t < GroupCount; ++t) {
        // Adding the box to a layout below moves it from the dialog into that layout's group box,
        // which then owns it.
        auto* box = new QCheckBox(groupLabel(t), this);
        box->setChecked(groups_.chosen(t));
        // Connected after the initial setChecked, so filling the boxes doesn't call the handler.
        connect(box, &QCheckBox::toggled, this, [this, t](bool on) { boxToggled(t, on); });
        (t < BasicGroupCount ? basicLayout : voicedLayout)->addWidget(box);
        boxes_[static_cast<std::size_t>(t)] = box;
    }
    voicedLayout->addStretch();
    columns->addWidget(basic);
    columns->addWidget(voiced);
    layout->addLayout(columns);
    // The yōon, an addition, under the table's groups, three to a line in their
    // order (a column of their own would make the dialog wider than small screens).
    auto* yoon = new QGroupBox(QStringLiteral("Сочетания"), this);
    auto* yoonLayout = new QGridLayout(yoon);
    for (int y = 0; y < YoonGroupCount; ++y) {
        auto* box = new QCheckBox(yoonGroupLabel(y), this);
        box->setChecked(groups_.chosenYoon(y));
        connect(box, &QCheckBox::toggled, this, [this, y](bool on) { yoonBoxToggled(y, on); });
        yoonLayout->addWidget(box, y / 3, y % 3);
        yoonBoxes_[static_cast<std::size_t>(y)] = box;
    }
    layout->addWidget(yoon);

    auto* shortcuts = new QHBoxLayout;
    // The order must follow the values of GroupPreset, since presetButton() uses the value as an
    // index into presets_, which is filled in this order.
    const std::array<std::pair<GroupPreset, QString>, 4> names = {{
        {GroupPreset::All, QStringLiteral("&Все")},
        {GroupPreset::Basic, QStringLiteral("&Основные")},
        {GroupPreset::Voiced, QStringLiteral("&Звонкие")},
        {GroupPreset::Yoon, QStringLiteral("&Сочетания")},
    }};
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto* button = new QPushButton(names[i].second, this);
        // Push buttons in a dialog are auto-default, so a focused shortcut would take Enter; with
        // this off, Enter still goes to "ОК".
        button->setAutoDefault(false);
        // Copied out because the lambda outlives names, which is local to the constructor.
        const GroupPreset preset = names[i].first;
        connect(button, &QPushButton::clicked, this, [this, preset] { choose(GroupChoice::of(preset)); });
        shortcuts->addWidget(button);
        presets_[i] = button;
    }
    shortcuts->addStretch();
    layout->addLayout(shortcuts);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(QStringLiteral("ОК")); // Cyrillic, as Russian Windows says it
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Rejecting doesn't roll groups_ back, so a caller should take groups() only when the dialog
    // was accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    ok_->setDefault(true);
}

QPushButton* GroupsDialog::presetButton(GroupPreset preset) const
{
    return presets_.at(static_cast<std::size_t>(preset));
}

void GroupsDialog::boxToggled(int group, bool on)
{
    if (!groups_.set(group, on)) {
        // The last chosen group: a pass needs at least one.
        const QSignalBlocker blocker(boxes_[static_cast<std::size_t>(group)]);
        // Without the blocker this would emit toggled and enter boxToggled again.
        boxes_[static_cast<std::size_t>(group)]->setChecked(true);
    }
}

void GroupsDialog::yoonBoxToggled(int yoonGroup, bool on)
{
    // Refused and undone in the same way as in boxToggled.
    if (!groups_.setYoon(yoonGroup, on)) {
        const QSignalBlocker blocker(yoonBoxes_[static_cast<std::size_t>(yoonGroup)]);
        yoonBoxes_[static_cast<std::size_t>(yoonGroup)]->setChecked(true);
    }
}

void GroupsDialog::choose(const GroupChoice& groups)
{
    // Set before the loops, which read the new state from it. Both loops visit every box, so a
    // shortcut also clears ticks that its choice lacks.
    groups_ = groups;
    for (int t = 0; t < GroupCount; ++t) {
        const QSignalBlocker blocker(boxes_[static_cast<std::size_t>(t)]);
        boxes_[static_cast<std::size_t>(t)]->setChecked(groups_.chosen(t));
    }
    for (int y = 0; y < YoonGroupCount; ++y) {
        const QSignalBlocker blocker(yoonBoxes_[static_cast<std::size_t>(y)]);
        yoonBoxes_[static_cast<std::size_t>(y)]->setChecked(groups_.chosenYoon(y));
    }
}

} // namespace siloma
