/*
 * Puts the kana of a choice, and the verdict on a pick, into sentences, with both using the same
 * naming of a single kana.
 */
#include "ChoiceText.h"

#include "GlyphChoiceRow.h"

namespace {

// place is an index into choice.kana and counts from 0.
QString named(const siloma::GlyphChoice& choice, int place)
{
    return siloma::GlyphChoiceRow::describe(place, choice.kana[static_cast<std::size_t>(place)]);
}

} // namespace

QString choiceAnnouncement(const siloma::GlyphChoice& choice)
{
    QString said = QStringLiteral("Выберите знак: ");
    for (int place = 0; place < siloma::ChoiceCount; ++place)
        said += (place > 0 ? QStringLiteral("; ") : QString()) + named(choice, place);
    return said;
}

QString pickAnnouncement(const siloma::GlyphChoice& choice, std::optional<int> picked)
{
    // An empty picked equals no number, so giving up falls through to the wrong verdict.
    if (picked == choice.right)
        return QStringLiteral("Верно: ") + named(choice, choice.right);
    return QStringLiteral("Неверно: верный ") + named(choice, choice.right)
           + (picked ? QStringLiteral(", ваш выбор ") + named(choice, *picked) : QStringLiteral(", выбора нет"));
}
