/*
 * Writes a kana table as lines of text, with one path for both syllabaries. The stored rows hold
 * hiragana, and rowLine shifts each code point by an offset that is 0 for hiragana. The order of
 * the appends is the order in which the lines are read out.
 */
#include "TableDescription.h"

#include "TableText.h"

#include <QStringList>

namespace {

QString text(std::u32string_view text)
{
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

QString text(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// "か ка, き ки, く ку, け кэ, こ ко": the empty cells are left out.
QString rowLine(const siloma::table::Row& row, char32_t kanaOffset)
{
    QStringList syllables;
    // NoSyllable marks a cell as stored, so the test comes before the offset is added. The same
    // index picks the reading, which keeps glyph and reading paired when cells are skipped.
    for (std::size_t c = 0; c < row.hiragana.size(); ++c)
        if (row.hiragana[c] != siloma::table::NoSyllable)
            syllables << text(row.hiragana[c] + kanaOffset) + u' ' + text(row.readings[c]);
    return syllables.join(QStringLiteral(", "));
}

} // namespace

QString tableDescription(TableKana kana)
{
    namespace table = siloma::table;
    const bool katakana = kana == TableKana::Katakana;
    // Unicode lays out the two syllabaries in parallel: か is U+304B and カ is U+30AB, 0x60 apart.
    const char32_t offset = katakana ? table::KatakanaOffset : 0;

    QStringList lines;
    lines << (katakana ? QStringLiteral("Годзюон: 71 знак катаканы с русским чтением")
                       : QStringLiteral("Годзюон: 71 знак хираганы с русским чтением"));
    for (const table::Row& row : table::BasicBlock)
        lines << rowLine(row, offset);
    lines << QStringLiteral("С нигори:");
    for (const table::Row& row : table::VoicedUpper)
        lines << rowLine(row, offset);
    lines << rowLine(table::VoicedLower, offset);
    lines << QStringLiteral("С ханнигори:") << rowLine(table::HalfVoiced, offset);

    QStringList legend;
    // Legend entries carry a mark for each syllabary, so no offset is added here.
    for (const table::LegendEntry& entry : table::Legend)
        legend << text(katakana ? entry.katakanaMark : entry.hiraganaMark) + u' ' + text(entry.word);
    lines << QStringLiteral("Обозначения: ") + legend.join(QStringLiteral(", "));
    return lines.join(u'\n');
}
