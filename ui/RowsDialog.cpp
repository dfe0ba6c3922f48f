/*
 * Lets the learner edit a row choice through check boxes. rows_ holds the choice and the boxes
 * mirror it: a single box goes through boxToggled, which can turn the change down, and a shortcut
 * goes through choose, which replaces the whole choice. Both edit rows_ at once, and Cancel does
 * not undo that, so a caller has to look at the dialog's result before using rows().
 */
#include "RowsDialog.h"

#include "RusSyllables.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using siloma::RowChoice;
using siloma::RowPreset;
using siloma::TableRowCount;

QString RowsDialog::rowLabel(int tableRow)
{
    // at() throws std::out_of_range for a number outside the table; a negative one becomes a huge
    // index and throws as well.
    const siloma::TableRow& row = siloma::TableRows.at(static_cast<std::size_t>(tableRow));
    QStringList kana;
    QStringList readings;
    // The row is a slice of two parallel arrays: first 5 and count 5 take entries 5 to 9 of both
    // the kana and the readings.
    for (int r = row.first; r < row.first + row.count; ++r) {
        kana << QString::fromUcs4(&siloma::HiraganaOfRow[static_cast<std::size_t>(r)], 1);
        const std::string_view reading = siloma::SyllableText[static_cast<std::size_t>(r)];
        readings << QString::fromUtf8(reading.data(), static_cast<qsizetype>(reading.size()));
    }
    return kana.join(QLatin1Char(' ')) + QStringLiteral("   ") + readings.join(QStringLiteral(", "));
}

RowsDialog::RowsDialog(const RowChoice& rows, QWidget* parent)
    : QDialog(parent), rows_(rows)
{
    setWindowTitle(QStringLiteral("Ряды для тренировки"));
    auto* layout = new QVBoxLayout(this);

    // The basic rows and the voiced ones side by side, as the table windows group them.
    auto* columns = new QHBoxLayout;
    auto* basic = new QGroupBox(QStringLiteral("Основные"), this);
    auto* voiced = new QGroupBox(QStringLiteral("Звонкие"), this);
    auto* basicLayout = new QVBoxLayout(basic);
    auto* voicedLayout = new QVBoxLayout(voiced);
    for (int t = 0; t < TableRowCount; ++t) {
        auto* box = new QCheckBox(rowLabel(t), this);
        // Set before the signal is connected, so filling in the starting choice does not run
        // boxToggled while boxes_ is still incomplete.
        box->setChecked(rows_.chosen(t));
        connect(box, &QCheckBox::toggled, this, [this, t](bool on) { boxToggled(t, on); });
        (t < siloma::BasicTableRowCount ? basicLayout : voicedLayout)->addWidget(box);
        boxes_[static_cast<std::size_t>(t)] = box;
    }
    voicedLayout->addStretch();
    columns->addWidget(basic);
    columns->addWidget(voiced);
    layout->addLayout(columns);

    auto* shortcuts = new QHBoxLayout;
    // presetButton uses the enum value as an index into presets_, which is filled in this order,
    // so the entries must stand in the order of RowPreset's values.
    const std::array<std::pair<RowPreset, QString>, 3> names = {{
        {RowPreset::All, QStringLiteral("&Все")},
        {RowPreset::Basic, QStringLiteral("&Основные")},
        {RowPreset::Voiced, QStringLiteral("&Звонкие")},
    }};
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto* button = new QPushButton(names[i].second, this);
        // Push buttons in a QDialog are auto-default: with the focus on one of these, Enter would
        // press it instead of OK.
        button->setAutoDefault(false);
        // Copied for the lambda, which outlives the local names array.
        const RowPreset preset = names[i].first;
        connect(button, &QPushButton::clicked, this, [this, preset] { choose(RowChoice::of(preset)); });
        shortcuts->addWidget(button);
        presets_[i] = button;
    }
    shortcuts->addStretch();
    layout->addLayout(shortcuts);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    ok_->setDefault(true);
}

QPushButton* RowsDialog::presetButton(RowPreset preset) const
{
    return presets_.at(static_cast<std::size_t>(preset));
}

void RowsDialog::boxToggled(int tableRow, bool on)
{
    // The box has already changed when toggled arrives, so a refused change must be put back on
    // screen. The blocker keeps that correction from calling this method again.
    if (!rows_.set(tableRow, on)) {
        // The last chosen row: a pass needs at least one.
        const QSignalBlocker blocker(boxes_[static_cast<std::size_t>(tableRow)]);
        boxes_[static_cast<std::size_t>(tableRow)]->setChecked(true);
    }
}

void RowsDialog::choose(const RowChoice& rows)
{
    // The choice is replaced as a whole before the boxes follow. Their signals are blocked, so no
    // box reports its change back to rows_ through boxToggled.
    rows_ = rows;
    for (int t = 0; t < TableRowCount; ++t) {
        const QSignalBlocker blocker(boxes_[static_cast<std::size_t>(t)]);
        boxes_[static_cast<std::size_t>(t)]->setChecked(rows_.chosen(t));
    }
}
