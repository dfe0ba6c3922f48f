#include "TotalsText.h"

#include "RussianPlural.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace siloma {

namespace {

// clang-format off
constexpr std::array<const char16_t*, 12> monthsOf{
    u"января", u"февраля", u"марта", u"апреля", u"мая", u"июня",
    u"июля", u"августа", u"сентября", u"октября", u"ноября", u"декабря"};
// clang-format on

// "5 января". A month out of 1..12 would index past the names: it is shown as
// its number ("5.13"), never read from beyond them.
QString dateOf(const DaySummary& day)
{
    if (day.month < 1 || day.month > 12)
        return QStringLiteral("%1.%2").arg(day.day).arg(day.month);
    return QString::number(day.day) + u' ' + QString::fromUtf16(monthsOf[static_cast<std::size_t>(day.month - 1)]);
}

QString answers(std::uint64_t count)
{
    return countOf(count, QStringLiteral("ответ"), QStringLiteral("ответа"), QStringLiteral("ответов"));
}

QString misses(std::uint64_t count)
{
    return countOf(count, QStringLiteral("ошибка"), QStringLiteral("ошибки"), QStringLiteral("ошибок"));
}

// "из N последних": the genitive after "из" takes the singular after 1, 21, 31 ...
QString ofRecent(std::uint64_t count)
{
    return QStringLiteral("из ")
           + countOf(count, QStringLiteral("последнего"), QStringLiteral("последних"), QStringLiteral("последних"));
}

// A recent figure larger than its count of answers is not one to believe: the
// misses are never shown below zero.
std::uint32_t recentMisses(const KanaSummary& summary)
{
    return summary.recentRight >= summary.recentAnswers ? 0 : summary.recentAnswers - summary.recentRight;
}

} // namespace

QString runText(const Tally& run)
{
    return QStringLiteral("Эта тренировка: %1, %2 верно, %3")
        .arg(countOf(run.shown, QStringLiteral("карточка"), QStringLiteral("карточки"), QStringLiteral("карточек")))
        .arg(run.right)
        .arg(misses(run.missed));
}

QString dayText(const DaySummary& day)
{
    const QString date = dateOf(day);
    if (day.answers == 0)
        return date + QStringLiteral(": ответов не было");
    // More right than answers is not a day to believe: never more right than answers.
    return QStringLiteral("%1: %2, верно %3").arg(date, answers(day.answers)).arg(std::min(day.right, day.answers));
}

QString daysCaption(const std::vector<DaySummary>& days)
{
    if (days.empty())
        return QStringLiteral("Ответов пока нет");
    return QStringLiteral("Ответы за %1, с %2 по %3")
        .arg(countOf(days.size(), QStringLiteral("день"), QStringLiteral("дня"), QStringLiteral("дней")),
             dateOf(days.front()), dateOf(days.back()));
}

QString dayLabel(const DaySummary& day)
{
    return QString::number(day.day);
}

QString answerTimeText(std::int64_t ms)
{
    const std::int64_t time = ms < 0 ? 0 : ms;
    const std::int64_t tenths = (time + 50) / 100;
    if (tenths < 100)
        return QStringLiteral("%1,%2 с").arg(tenths / 10).arg(tenths % 10);
    return QStringLiteral("%1 с").arg((time + 500) / 1000);
}

QString dateText(std::int64_t msSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toString(QStringLiteral("dd.MM.yyyy"));
}

QString kanaName(const Kana& kana)
{
    // The whole kana: a yōon is two code points (きゃ), not its full-size kana.
    const std::string text = kana.text();
    const std::string_view reading = kana.reading();
    return QString::fromStdString(text) + u' '
           + QString::fromUtf8(reading.data(), static_cast<qsizetype>(reading.size()));
}

QString cellText(const Kana& kana, const KanaSummary* summary)
{
    if (summary == nullptr || summary->answers == 0)
        return kanaName(kana) + QStringLiteral(": ещё не было ответов");
    QString text = kanaName(kana) + QStringLiteral(": ");
    if (summary->recentAnswers > 0) {
        text += QStringLiteral("верно %1 %2").arg(summary->recentRight).arg(ofRecent(summary->recentAnswers));
        if (summary->typicalMs)
            text += QStringLiteral(", обычно ") + answerTimeText(*summary->typicalMs);
        text += QStringLiteral("; ");
    }
    return text + QStringLiteral("всего %1, %2").arg(answers(summary->answers), misses(summary->missed));
}

QString weakestLine(const KanaSummary& summary)
{
    QString line = kanaName(summary.kana) + QStringLiteral(": ");
    if (summary.recentAnswers > 0)
        line += misses(recentMisses(summary)) + QStringLiteral(" из %1").arg(summary.recentAnswers);
    else
        line += misses(summary.missed);
    if (summary.lastMissed != 0)
        line += QStringLiteral(", последняя ") + dateText(summary.lastMissed);
    if (summary.typicalMs)
        line += QStringLiteral(", обычно ") + answerTimeText(*summary.typicalMs);
    return line;
}

} // namespace siloma
