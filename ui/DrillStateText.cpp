#include "DrillStateText.h"

#include <QStringList>

namespace {

using siloma::Kana;
using siloma::Syllabary;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// More groups than this are counted, not listed.
constexpr int ListedGroups = 6;

QString groupsLine(const siloma::GroupChoice& groups)
{
    QStringList kana;
    for (int group = 0; group < siloma::GroupCount; ++group) {
        if (groups.chosen(group))
            kana << fromUtf8(Kana{Syllabary::Hiragana,
                                  static_cast<std::uint8_t>(siloma::Groups[static_cast<std::size_t>(group)].first)}
                                 .text());
    }
    // The yōon groups after the table's, by their first yōon ("きゃ"); counted
    // out of every group once one is chosen.
    for (int group = 0; group < siloma::YoonGroupCount; ++group) {
        if (groups.chosenYoon(group))
            kana << fromUtf8(Kana{Syllabary::Hiragana,
                                  static_cast<std::uint8_t>(siloma::YoonGroups[static_cast<std::size_t>(group)].first)}
                                 .text());
    }
    if (kana.size() > ListedGroups)
        return QStringLiteral("Ряды: %1 из %2")
            .arg(kana.size())
            .arg(groups.anyYoon() ? siloma::AllGroupCount : siloma::GroupCount);
    return QStringLiteral("Ряды: ") + kana.join(QLatin1Char(' '));
}

// Which of two kana that share a reading is meant, without drawing it.
QString sharedReadingHint(const Kana& kana)
{
    switch (kana.row) {
    case 4: return QStringLiteral("о — гласная");  // お
    case 45: return QStringLiteral("о — частица"); // を
    case 53: return QStringLiteral("дзу — от су"); // ず
    case 58: return QStringLiteral("дзу — от цу"); // づ
    default: return {};
    }
}

// "хирагана, о — частица": the syllabary when the set holds both, the hint when
// the reading is shared.
QString recallWords(const siloma::DrillState& state)
{
    QStringList words;
    if (state.toRecall) {
        if (state.recallSyllabary)
            words << (state.toRecall->syllabary == Syllabary::Katakana ? QStringLiteral("катакана")
                                                                       : QStringLiteral("хирагана"));
        if (state.toRecall->readingIsShared())
            words << sharedReadingHint(*state.toRecall);
    }
    return words.join(QStringLiteral(", "));
}

} // namespace

QString drillStateText(const siloma::DrillState& state)
{
    if (!state.shown)
        return {};
    QStringList lines;
    if (state.mostMissed)
        lines << QStringLiteral("Только частые ошибки");
    else if (state.groups)
        lines << groupsLine(*state.groups);
    if (state.passLength > 0)
        lines << QStringLiteral("Круг: %1 из %2").arg(state.placeInPass).arg(state.passLength);
    if (state.repeat)
        lines << QStringLiteral("Повтор ошибки");
    if (const QString recall = recallWords(state); !recall.isEmpty())
        lines << QStringLiteral("Вспомните: ") + recall;
    return lines.join(QLatin1Char('\n'));
}

QString drillStateAnnouncement(const siloma::DrillState& state)
{
    if (!state.shown)
        return {};
    QStringList parts;
    if (state.repeat)
        parts << QStringLiteral("повтор ошибки");
    if (const QString recall = recallWords(state); !recall.isEmpty())
        parts << QStringLiteral("вспомните: ") + recall;
    return parts.join(QStringLiteral(", "));
}
