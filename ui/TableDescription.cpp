/*
 * Builds the text for the two table pictures, a line per picture row, joined by newlines. For the
 * main table the layout blocks say which cells are filled, while a running index, nextRow, passed
 * by reference through the rowLine() calls, picks the syllable for the next filled cell. The
 * blocks must therefore be visited in the drill's row order. The yōon table needs no such layout:
 * its rows are computed from the group number.
 */
#include "TableDescription.h"

#include "GroupChoice.h"
#include "TableText.h"

#include <QStringList>

namespace {

QString text(std::u32string_view text)
{
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

QString text(char32_t c)
{
    // A lone character has no terminator, so its length of 1 is passed explicitly.
    return QString::fromUcs4(&c, 1);
}

// "か ка, き ки, く ку, け кэ, こ ко": the row's syllables, taken from the drill's
// rows from nextRow on, in the order they fill the picture's cells.
QString rowLine(const siloma::table::BlockRow& row, bool katakana, int& nextRow)
{
    QStringList syllables;
    for (const bool filled : row.filled) {
        // A blank cell uses up no syllable: three filled cells move nextRow on by three, whatever
        // blanks lie between them.
        if (!filled)
            continue;
        const char32_t glyph = katakana ? siloma::katakanaOfRow(nextRow)
                                        : siloma::HiraganaOfRow[static_cast<std::size_t>(nextRow)];
        // nextRow advances here, after the glyph was looked up, so that glyph and reading belong
        // to the same row.
        const std::string_view reading = siloma::table::pictureReading(nextRow++);
        syllables << text(glyph) + u' ' + QString::fromUtf8(reading.data(), static_cast<qsizetype>(reading.size()));
    }
    return syllables.join(QStringLiteral(", "));
}

} // namespace

QString tableDescription(TableKana kana)
{
    namespace table = siloma::table;
    const bool katakana = kana == TableKana::Katakana;
    int nextRow = 0;

    QStringList lines;
    lines << (katakana ? QStringLiteral("Годзюон: 71 знак катаканы с русским чтением")
                       : QStringLiteral("Годзюон: 71 знак хираганы с русским чтением"));
    for (const table::BlockRow& row : table::BasicBlock)
        lines << rowLine(row, katakana, nextRow);
    lines << QStringLiteral("С нигори:");
    for (const table::BlockRow& row : table::VoicedUpper)
        lines << rowLine(row, katakana, nextRow);
    lines << rowLine(table::VoicedLower, katakana, nextRow);
    lines << QStringLiteral("С ханнигори:") << rowLine(table::HalfVoiced, katakana, nextRow);

    QStringList legend;
    for (const table::LegendEntry& entry : table::Legend)
        legend << text(katakana ? entry.katakanaMark : entry.hiraganaMark) + u' ' + text(entry.word);
    lines << QStringLiteral("Обозначения: ") + legend.join(QStringLiteral(", "));
    return lines.join(u'\n');
}

QString yoonTableDescription(TableKana kana)
{
    const bool katakana = kana == TableKana::Katakana;
    QStringList lines;
    lines << (katakana ? QStringLiteral("Сочетания катаканы: 33 знака с русским чтением")
                       : QStringLiteral("Сочетания хираганы: 33 знака с русским чтением"));
    for (int group = 0; group < siloma::YoonGroupCount; ++group) {
        QStringList yoon;
        // Three yōon to a line: group 2 takes y = 6, 7 and 8, which are rows RowCount + 6 to
        // RowCount + 8, since yōon are numbered after the single kana.
        for (int y = 3 * group; y < 3 * group + 3; ++y) {
            const siloma::Kana kana{katakana ? siloma::Syllabary::Katakana : siloma::Syllabary::Hiragana,
                                    static_cast<std::uint8_t>(siloma::RowCount + y)};
            const std::string_view reading = kana.reading();
            yoon << QString::fromStdString(kana.text()) + u' '
                        + QString::fromUtf8(reading.data(), static_cast<qsizetype>(reading.size()));
        }
        lines << yoon.join(QStringLiteral(", "));
    }
    return lines.join(u'\n');
}
