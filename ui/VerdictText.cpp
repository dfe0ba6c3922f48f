/*
 * Turns a card's verdict into text for the learner. Both functions trim the typed answer before
 * testing it, so one made of spaces alone counts as empty.
 */
#include "VerdictText.h"

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString verdictShown(const siloma::CardVerdict& verdict, std::string_view reading)
{
    const QString typed = fromUtf8(verdict.typed).trimmed();
    if (verdict.right || typed.isEmpty())
        return fromUtf8(reading);
    return fromUtf8(reading) + QStringLiteral(" ≠ ") + typed;
}

QString verdictAnnouncement(const siloma::CardVerdict& verdict, std::string_view reading)
{
    const QString shown = fromUtf8(reading);
    if (verdict.right)
        return QStringLiteral("Верно: ") + shown;
    // Tested before the typed text, so a self-graded card with nothing typed is announced as not
    // known, not as a missing answer.
    if (verdict.selfGraded)
        return QStringLiteral("Не знал: ") + shown;
    const QString typed = fromUtf8(verdict.typed).trimmed();
    if (typed.isEmpty())
        return QStringLiteral("Неверно: ") + shown + QStringLiteral(", ответа нет");
    return QStringLiteral("Неверно: ") + shown + QStringLiteral(", ваш ответ: ") + typed;
}
