// "Итоги" built from a summary of the learner's history: its words (every count
// agreeing with its noun), the bar chart of the last days, the kana tables shaded
// by recent accuracy, the weakest list, "Сбросить" and "Только частые ошибки",
// and that nothing is cut short at the density of the screen the test runs on.

#include "DayChart.h"
#include "KanaTable.h"
#include "ModalBoxRecorder.h"
#include "TotalsText.h"
#include "TotalsWnd.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

using namespace siloma;

namespace {

constexpr Kana hiraKa{Syllabary::Hiragana, 5};
constexpr Kana kataKa{Syllabary::Katakana, 5};
constexpr Kana hiraDi{Syllabary::Hiragana, 57}; // ぢ, "ди/дзи", the longest reading
constexpr std::int64_t dec16 = 1765886400000;   // 2025-12-16 12:00 UTC, in ms

KanaSummary figures(Kana kana, std::uint32_t answers, std::uint32_t right, std::uint32_t recentAnswers,
                    std::uint32_t recentRight, std::int64_t lastMissed, std::optional<std::int64_t> typicalMs)
{
    return KanaSummary{kana, answers, right, answers - right, lastMissed, recentAnswers, recentRight, typicalMs};
}

// The 30 days from 7 December 2026 to 5 January 2027, answers only on the last
// day and on 31 December.
std::vector<DaySummary> decemberToJanuary()
{
    std::vector<DaySummary> days;
    for (int d = 7; d <= 31; ++d)
        days.push_back(DaySummary{2026, 12, d, d == 31 ? 12u : 0u, d == 31 ? 3u : 0u});
    for (int d = 1; d <= 5; ++d)
        days.push_back(DaySummary{2027, 1, d, d == 5 ? 24u : 0u, d == 5 ? 20u : 0u});
    return days;
}

constexpr Kana hiraKya{Syllabary::Hiragana, 71};  // きゃ, the first yōon
constexpr Kana kataSho{Syllabary::Katakana, 76};  // ショ, "сё/що", of the longest yōon readings
constexpr Kana kataPyo{Syllabary::Katakana, 103}; // ピョ, the last yōon

HistorySummary sample()
{
    HistorySummary summary;
    summary.run = Tally{6, 3, 3};
    summary.days = decemberToJanuary();
    summary.kana = {figures(hiraKa, 25, 22, 10, 8, dec16, 1449), figures(hiraDi, 3, 0, 3, 0, dec16, 12'400),
                    figures(kataKa, 2, 2, 2, 2, 0, std::nullopt)};
    summary.weakest = {hiraDi, hiraKa};
    return summary;
}

// The sample with yōon answered: きゃ mostly missed, ショ always right, きゃ
// the weakest of all.
HistorySummary sampleWithYoon()
{
    HistorySummary summary = sample();
    summary.kana.push_back(figures(hiraKya, 3, 1, 3, 1, dec16, 2'000));
    summary.kana.push_back(figures(kataSho, 4, 4, 4, 4, 0, 900));
    summary.weakest.insert(summary.weakest.begin(), hiraKya);
    return summary;
}

// Every cell's text has the room it needs, between the style's margins of the
// focus frame, and the table all its cells: nothing to scroll.
void expectEveryCellFits(QTableWidget* table)
{
    SCOPED_TRACE(table->accessibleName().toStdString());
    const QFontMetrics metrics(table->font());
    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (int line = 0; line < table->rowCount(); ++line) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QString text = table->item(line, column)->text();
            EXPECT_LE(metrics.horizontalAdvance(text) + margins, table->columnWidth(column)) << text.toStdString();
            EXPECT_LE(metrics.height(), table->rowHeight(line)) << text.toStdString();
        }
    }
    EXPECT_FALSE(table->verticalScrollBar()->isVisible());
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    EXPECT_GE(table->viewport()->width(), table->columnCount() * table->columnWidth(0));
    EXPECT_GE(table->viewport()->height(), table->rowCount() * table->rowHeight(0));
}

} // namespace

TEST(TotalsText, CountsAgreeWithTheirNouns)
{
    struct Case {
        DaySummary day;
        const char16_t* text;
    };
    // clang-format off
    for (const Case& c : {
             Case{{2027, 1, 5, 0, 0}, u"5 января: ответов не было"},
             Case{{2027, 1, 5, 1, 1}, u"5 января: 1 ответ, верно 1"},
             Case{{2027, 2, 1, 2, 0}, u"1 февраля: 2 ответа, верно 0"},
             Case{{2027, 3, 8, 5, 4}, u"8 марта: 5 ответов, верно 4"},
             Case{{2027, 5, 9, 11, 9}, u"9 мая: 11 ответов, верно 9"},
             Case{{2027, 6, 12, 21, 20}, u"12 июня: 21 ответ, верно 20"},
             Case{{2027, 8, 30, 24, 20}, u"30 августа: 24 ответа, верно 20"},
             Case{{2027, 12, 31, 111, 100}, u"31 декабря: 111 ответов, верно 100"},
             Case{{2027, 13, 31, 1, 1}, u"31.13: 1 ответ, верно 1"},
             Case{{2027, 1, 5, 3, 5}, u"5 января: 3 ответа, верно 3"}}) // clang-format on
        EXPECT_EQ(dayText(c.day), QString::fromUtf16(c.text)) << c.day.answers;

    EXPECT_EQ(runText(Tally{6, 3, 3}), QStringLiteral("Эта тренировка: 6 карточек, 3 верно, 3 ошибки"));
    EXPECT_EQ(runText(Tally{1, 1, 0}), QStringLiteral("Эта тренировка: 1 карточка, 1 верно, 0 ошибок"));
    EXPECT_EQ(runText(Tally{22, 21, 1}), QStringLiteral("Эта тренировка: 22 карточки, 21 верно, 1 ошибка"));
    EXPECT_EQ(daysCaption(decemberToJanuary()), QStringLiteral("Ответы за 30 дней, с 7 декабря по 5 января"));
    EXPECT_EQ(daysCaption({DaySummary{2027, 1, 5, 0, 0}}), QStringLiteral("Ответы за 1 день, с 5 января по 5 января"));
    EXPECT_EQ(daysCaption({}), QStringLiteral("Ответов пока нет"));
}

TEST(TotalsText, AnswerTimesInTenthsThenWholeSeconds)
{
    // clang-format off
    for (const auto& [ms, text] : std::vector<std::pair<std::int64_t, const char16_t*>>{
             {0, u"0,0 с"}, {-40, u"0,0 с"}, {949, u"0,9 с"}, {950, u"1,0 с"}, {1449, u"1,4 с"},
             {1450, u"1,5 с"}, {9949, u"9,9 с"}, {9950, u"10 с"}, {12'499, u"12 с"}, {12'500, u"13 с"},
             {600'000, u"600 с"}}) // clang-format on
        EXPECT_EQ(answerTimeText(ms), QString::fromUtf16(text)) << ms;
}

TEST(TotalsText, ACellAndAWeakLineTellTheRecentAnswersFirst)
{
    const KanaSummary ka = figures(hiraKa, 25, 22, 10, 8, dec16, 1449);
    EXPECT_EQ(cellText(hiraKa, &ka),
              QStringLiteral("か ка: верно 8 из 10 последних, обычно 1,4 с; всего 25 ответов, 3 ошибки"));
    const KanaSummary once = figures(kataKa, 21, 20, 1, 1, dec16, std::nullopt);
    EXPECT_EQ(cellText(kataKa, &once), QStringLiteral("カ ка: верно 1 из 1 последнего; всего 21 ответ, 1 ошибка"));
    EXPECT_EQ(cellText(Kana{Syllabary::Hiragana, 1}, nullptr), QStringLiteral("い и: ещё не было ответов"));

    EXPECT_EQ(weakestLine(ka), QStringLiteral("か ка: 2 ошибки из 10, последняя 16.12.2025, обычно 1,4 с"));
    const KanaSummary di = figures(hiraDi, 21, 0, 21, 0, dec16, 12'400);
    EXPECT_EQ(weakestLine(di), QStringLiteral("ぢ ди/дзи: 21 ошибка из 21, последняя 16.12.2025, обычно 12 с"));
    // A recent count that says more right than answers shows no misses below zero.
    const KanaSummary odd = figures(kataKa, 5, 1, 2, 3, 0, std::nullopt);
    EXPECT_EQ(weakestLine(odd), QStringLiteral("カ ка: 0 ошибок из 2"));
}

// A yōon is named by both its kana, not by its full-size one alone.
TEST(TotalsText, AYoonIsNamedByBothItsKana)
{
    EXPECT_EQ(kanaName(hiraKya), QStringLiteral("きゃ кя"));
    EXPECT_EQ(kanaName(kataPyo), QStringLiteral("ピョ пё"));
    const KanaSummary kya = figures(hiraKya, 3, 1, 3, 1, dec16, 2'000);
    EXPECT_EQ(cellText(hiraKya, &kya),
              QStringLiteral("きゃ кя: верно 1 из 3 последних, обычно 2,0 с; всего 3 ответа, 2 ошибки"));
    EXPECT_EQ(cellText(kataSho, nullptr), QStringLiteral("ショ сё/що: ещё не было ответов"));
    EXPECT_EQ(weakestLine(kya), QStringLiteral("きゃ кя: 2 ошибки из 3, последняя 16.12.2025, обычно 2,0 с"));
}

TEST(TotalsWnd, ShowsTheRunTheDaysTheKanaAndTheWeakestFirst)
{
    TotalsWnd totals(sample(), [] { return HistorySummary{}; });
    EXPECT_EQ(totals.windowTitle(), QStringLiteral("Итоги"));
    EXPECT_EQ(totals.tallyLabel()->text(), QStringLiteral("Эта тренировка: 6 карточек, 3 верно, 3 ошибки"));
    EXPECT_EQ(totals.daysLabel()->text(), QStringLiteral("Ответы за 30 дней, с 7 декабря по 5 января"));
    EXPECT_EQ(totals.dayChart()->days(), decemberToJanuary());
    EXPECT_FALSE(totals.notKeptLabel()->isVisibleTo(&totals)) << "answers kept: nothing to say";

    struct Cell {
        bool katakana;
        int line, column;
        const char16_t* text;
        const char16_t* told;
        QColor shade;
    };
    // clang-format off
    for (const Cell& c : {
             Cell{false, 1, 0, u"か ка", u"か ка: верно 8 из 10 последних, обычно 1,4 с; всего 25 ответов, 3 ошибки",
                  QColor(233, 165, 165)}, // 2 of 10 missed: 0.25 + 0.75 * 0.2 of the way to deep red
             Cell{false, 12, 1, u"ぢ ди/дзи", u"ぢ ди/дзи: верно 0 из 3 последних, обычно 12 с; всего 3 ответа, 3 ошибки",
                  QColor(200, 30, 30)},
             Cell{true, 1, 0, u"カ ка", u"カ ка: верно 2 из 2 последних; всего 2 ответа, 0 ошибок", QColor(222, 242, 222)},
             Cell{false, 0, 1, u"い и", u"い и: ещё не было ответов", QColor(Qt::white)},
             Cell{false, 7, 2, u"よ ё", u"よ ё: ещё не было ответов", QColor(Qt::white)},
             Cell{true, 9, 2, u"ヲ о", u"ヲ о: ещё не было ответов", QColor(Qt::white)}}) { // clang-format on
        QTableWidgetItem* cell = totals.table(c.katakana)->item(c.line, c.column);
        EXPECT_EQ(cell->text(), QString::fromUtf16(c.text));
        EXPECT_EQ(cell->data(Qt::AccessibleTextRole).toString(), QString::fromUtf16(c.told));
        EXPECT_EQ(cell->toolTip(), QString::fromUtf16(c.told));
        EXPECT_EQ(cell->background().color(), c.shade) << cell->text().toStdString();
    }
    // や's line has three kana; its other cells are empty and take no focus.
    EXPECT_EQ(totals.table(false)->item(7, 3)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(totals.table(false)->item(7, 3)->text(), QString());

    ASSERT_EQ(totals.mostMissedList()->count(), 2);
    EXPECT_EQ(totals.mostMissedList()->item(0)->text(),
              QStringLiteral("ぢ ди/дзи: 3 ошибки из 3, последняя 16.12.2025, обычно 12 с"));
    EXPECT_EQ(totals.mostMissedList()->item(1)->text(),
              QStringLiteral("か ка: 2 ошибки из 10, последняя 16.12.2025, обычно 1,4 с"));
    EXPECT_TRUE(totals.drillButton()->isEnabled());
    EXPECT_TRUE(totals.resetButton()->isEnabled());
}

// Once a yōon has answers, each syllabary's yōon have a table, a group a line of
// three, their cells shaded and described as the seed's are.
TEST(TotalsWnd, TheYoonHaveTablesOnceOneHasAnswers)
{
    TotalsWnd totals(sampleWithYoon());
    totals.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&totals));
    for (const bool katakana : {false, true}) {
        QTableWidget* table = totals.yoonTable(katakana);
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(table->isVisible()) << katakana;
        EXPECT_EQ(table->rowCount(), 11);
        EXPECT_EQ(table->columnCount(), 3);
        EXPECT_EQ(table->accessibleName(),
                  katakana ? QStringLiteral("Сочетания катаканы") : QStringLiteral("Сочетания хираганы"));
    }

    struct Cell {
        bool katakana;
        int line, column;
        const char16_t* text;
        const char16_t* told;
        QColor shade;
    };
    // clang-format off
    for (const Cell& c : {
             Cell{false, 0, 0, u"きゃ кя", u"きゃ кя: верно 1 из 3 последних, обычно 2,0 с; всего 3 ответа, 2 ошибки",
                  QColor(214, 86, 86)}, // 2 of 3 missed: 0.25 + 0.75 * 2/3 of the way to deep red
             Cell{true, 1, 2, u"ショ сё/що", u"ショ сё/що: верно 4 из 4 последних, обычно 0,9 с; всего 4 ответа, 0 ошибок",
                  QColor(222, 242, 222)},
             Cell{false, 1, 2, u"しょ сё/що", u"しょ сё/що: ещё не было ответов", QColor(Qt::white)},
             Cell{true, 0, 0, u"キャ кя", u"キャ кя: ещё не было ответов", QColor(Qt::white)},
             Cell{false, 8, 1, u"じゅ дзю", u"じゅ дзю: ещё не было ответов", QColor(Qt::white)},
             Cell{true, 10, 2, u"ピョ пё", u"ピョ пё: ещё не было ответов", QColor(Qt::white)}}) { // clang-format on
        QTableWidgetItem* cell = totals.yoonTable(c.katakana)->item(c.line, c.column);
        EXPECT_EQ(cell->text(), QString::fromUtf16(c.text));
        EXPECT_EQ(cell->data(Qt::AccessibleTextRole).toString(), QString::fromUtf16(c.told));
        EXPECT_EQ(cell->toolTip(), QString::fromUtf16(c.told));
        EXPECT_EQ(cell->background().color(), c.shade) << cell->text().toStdString();
        EXPECT_EQ(cell->flags(), Qt::ItemIsEnabled | Qt::ItemIsSelectable) << cell->text().toStdString();
    }
    // The seed's cells are as they were.
    EXPECT_EQ(totals.table(false)->item(1, 0)->background().color(), QColor(233, 165, 165));

    ASSERT_EQ(totals.mostMissedList()->count(), 3);
    EXPECT_EQ(totals.mostMissedList()->item(0)->text(),
              QStringLiteral("きゃ кя: 2 ошибки из 3, последняя 16.12.2025, обычно 2,0 с"));
}

// A learner who never answered a yōon sees no yōon table, nor after "Сбросить"
// cleared the history that had some.
TEST(TotalsWnd, NoYoonTableWithoutYoonAnswers)
{
    HistorySummary onlySeed = sample();
    // A yōon listed without answers is not an answer either.
    onlySeed.kana.push_back(figures(kataPyo, 0, 0, 0, 0, 0, std::nullopt));
    for (const HistorySummary& summary : {sample(), onlySeed}) {
        TotalsWnd totals(summary);
        totals.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&totals));
        EXPECT_FALSE(totals.yoonTable(false)->isVisible());
        EXPECT_FALSE(totals.yoonTable(true)->isVisible());
        int shownTables = 0;
        for (const QTableWidget* table : totals.findChildren<QTableWidget*>())
            shownTables += table->isVisible() ? 1 : 0;
        EXPECT_EQ(shownTables, 2) << "the seed's two tables only";
        for (const QLabel* label : totals.findChildren<QLabel*>())
            EXPECT_FALSE(label->isVisible() && label->text().startsWith(QStringLiteral("Сочетания")));
    }

    TotalsWnd cleared(sampleWithYoon(), [] { return HistorySummary{}; });
    cleared.confirmReset = [](QWidget*) { return true; };
    cleared.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cleared));
    EXPECT_TRUE(cleared.yoonTable(false)->isVisible());
    cleared.resetButton()->click();
    EXPECT_FALSE(cleared.yoonTable(false)->isVisible());
    EXPECT_FALSE(cleared.yoonTable(true)->isVisible());
}

TEST(TotalsWnd, SaysWhyAnswersAreNotKept)
{
    HistorySummary summary = sample();
    summary.kept = false;
    summary.notKeptReason = "журнал ответов ./siloma-history.db занят другой программой";
    TotalsWnd totals(summary);
    EXPECT_TRUE(totals.notKeptLabel()->isVisibleTo(&totals));
    EXPECT_EQ(totals.notKeptLabel()->text(),
              QStringLiteral("Ответы этой тренировки не сохраняются: журнал ответов ./siloma-history.db занят "
                             "другой программой"));
    EXPECT_FALSE(totals.resetButton()->isEnabled()) << "no way given to clear the history";
}

TEST(TotalsWnd, AnEmptyHistoryOffersNothingToDrillOrClear)
{
    HistorySummary empty;
    empty.days = {DaySummary{2027, 1, 5, 0, 0}};
    TotalsWnd totals(empty, [] { return HistorySummary{}; });
    ASSERT_EQ(totals.mostMissedList()->count(), 1);
    EXPECT_EQ(totals.mostMissedList()->item(0)->text(), QStringLiteral("Ошибок пока нет"));
    EXPECT_FALSE(totals.drillButton()->isEnabled());
    EXPECT_FALSE(totals.resetButton()->isEnabled());
    EXPECT_EQ(totals.dayChart()->accessibleDescription(), QStringLiteral("5 января: ответов не было"));
}

TEST(TotalsWnd, ResetAsksFirstAndShowsWhatIsLeftOnlyWhenConfirmed)
{
    int cleared = 0;
    HistorySummary after;
    after.days = {DaySummary{2027, 1, 5, 0, 0}};
    TotalsWnd totals(sample(), [&] {
        ++cleared;
        return after;
    });
    int asked = 0;
    bool answer = false;
    totals.confirmReset = [&](QWidget* owner) {
        EXPECT_EQ(owner, &totals);
        ++asked;
        return answer;
    };
    totals.resetButton()->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(cleared, 0) << "declined: nothing cleared";
    EXPECT_EQ(totals.mostMissedList()->count(), 2);
    answer = true;
    totals.resetButton()->click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(totals.summary(), after);
    EXPECT_EQ(totals.mostMissedList()->item(0)->text(), QStringLiteral("Ошибок пока нет"));
    EXPECT_EQ(totals.tallyLabel()->text(), QStringLiteral("Эта тренировка: 0 карточек, 0 верно, 0 ошибок"));
    EXPECT_EQ(totals.table(false)->item(1, 0)->background().color(), QColor(Qt::white));
    EXPECT_FALSE(totals.drillButton()->isEnabled());
    EXPECT_FALSE(totals.resetButton()->isEnabled());
}

// A history that cannot be cleared is said so, and the window goes on showing it.
TEST(TotalsWnd, AFailedResetKeepsTheHistoryOnScreen)
{
    TotalsWnd totals(sample(), []() -> HistorySummary { throw std::runtime_error("Unable to clear the history"); });
    totals.confirmReset = [](QWidget*) { return true; };
    siloma::test::ModalBoxRecorder recorder;
    totals.resetButton()->click();
    QTRY_COMPARE(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Unable to clear the history."));
    EXPECT_EQ(totals.summary(), sample());
    EXPECT_EQ(totals.mostMissedList()->count(), 2);
    EXPECT_TRUE(totals.resetButton()->isEnabled());
}

// The focus starts in the hiragana table, as it always has, and Tab goes on
// through the katakana, the weakest list and the chart to the buttons.
TEST(TotalsWnd, TheTablesComeFirstInTheTabOrder)
{
    TotalsWnd totals(sample(), [] { return HistorySummary{}; });
    totals.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&totals));
    std::vector<QWidget*> stops{QApplication::focusWidget()};
    for (int press = 0; press < 4; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(stops, (std::vector<QWidget*>{totals.table(false), totals.table(true), totals.mostMissedList(),
                                            totals.dayChart(), totals.drillButton()}));
}

// With the yōon shown, their tables follow the seed's before the weakest list.
TEST(TotalsWnd, TheYoonTablesFollowTheSeedsInTheTabOrder)
{
    TotalsWnd totals(sampleWithYoon(), [] { return HistorySummary{}; });
    totals.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&totals));
    std::vector<QWidget*> stops{QApplication::focusWidget()};
    for (int press = 0; press < 6; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(stops, (std::vector<QWidget*>{totals.table(false), totals.table(true), totals.yoonTable(false),
                                            totals.yoonTable(true), totals.mostMissedList(), totals.dayChart(),
                                            totals.drillButton()}));
}

TEST(TotalsWnd, OnlyTheWeakestClosesTheWindowWithThatChoice)
{
    TotalsWnd totals(sample());
    totals.show();
    EXPECT_FALSE(totals.drillMostMissed());
    totals.drillButton()->click();
    EXPECT_TRUE(totals.drillMostMissed());
    EXPECT_EQ(totals.result(), QDialog::Accepted);
}

TEST(DayChart, TellsEveryDayToScreenReaders)
{
    DayChart chart;
    chart.setDays(decemberToJanuary());
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(&chart);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->text(QAccessible::Name), QStringLiteral("Ответы за 30 дней, с 7 декабря по 5 января"));
    const QStringList days = told->text(QAccessible::Description).split(QStringLiteral(";\n"));
    ASSERT_EQ(days.size(), 30);
    EXPECT_EQ(days[0], QStringLiteral("7 декабря: ответов не было"));
    EXPECT_EQ(days[24], QStringLiteral("31 декабря: 12 ответов, верно 3"));
    EXPECT_EQ(days[29], QStringLiteral("5 января: 24 ответа, верно 20"));
    EXPECT_EQ(chart.label(24), QStringLiteral("31"));
    EXPECT_EQ(chart.label(25), QStringLiteral("1"));
}

// With the focus, the keys choose a day, and each day chosen is said at once:
// today's first, as the focus comes.
TEST(DayChart, TheKeysChooseADayAndSayIt)
{
    DayChart chart;
    chart.setDays(decemberToJanuary());
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chart));
    chart.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(chart.hasFocus());
    EXPECT_EQ(chart.current(), 29);
    EXPECT_EQ(chart.lastSaid(), QStringLiteral("5 января: 24 ответа, верно 20"));
    struct Step {
        Qt::Key key;
        int day;
        const char16_t* said;
    };
    // clang-format off
    for (const Step& step : {
             Step{Qt::Key_Right, 29, u"5 января: 24 ответа, верно 20"}, // the last day stays
             Step{Qt::Key_Left, 28, u"4 января: ответов не было"},
             Step{Qt::Key_Home, 0, u"7 декабря: ответов не было"},
             Step{Qt::Key_Left, 0, u"7 декабря: ответов не было"},     // the first day stays
             Step{Qt::Key_Right, 1, u"8 декабря: ответов не было"},
             Step{Qt::Key_End, 29, u"5 января: 24 ответа, верно 20"}}) { // clang-format on
        QTest::keyClick(&chart, step.key);
        EXPECT_EQ(chart.current(), step.day) << step.key;
        EXPECT_EQ(chart.lastSaid(), QString::fromUtf16(step.said)) << step.key;
    }
}

// The bars stand for the days: the busiest day's fills its column, a day with
// half its answers half of it, green for the right answers at the foot.
TEST(DayChart, BarsAreAsTallAsTheDaysAnswers)
{
    DayChart chart;
    chart.setDays({DaySummary{2027, 1, 4, 12, 3}, DaySummary{2027, 1, 5, 24, 24}, DaySummary{2027, 1, 6, 0, 0}});
    chart.resize(chart.sizeHint());
    QImage image(chart.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    chart.render(&image);
    const auto count = [&](int i, const QColor& colour) {
        const QRect column = chart.barColumn(i);
        int rows = 0;
        for (int y = column.top(); y <= column.bottom(); ++y)
            rows += image.pixelColor(column.center().x(), y) == colour ? 1 : 0;
        return rows;
    };
    const int full = chart.barColumn(1).height();
    EXPECT_EQ(count(1, DayChart::RightColor), full);
    EXPECT_EQ(count(1, DayChart::MissedColor), 0);
    EXPECT_NEAR(count(0, DayChart::RightColor), full / 8.0, 1.0) << "3 of 24";
    EXPECT_NEAR(count(0, DayChart::RightColor) + count(0, DayChart::MissedColor), full / 2.0, 1.0) << "12 of 24";
    EXPECT_EQ(count(2, DayChart::RightColor) + count(2, DayChart::MissedColor), 0);
}

// Drawn at fractional scales, every pixel of a bar is the bar's own colour or
// the background's: no blurred edges.
TEST(DayChart, BarsStaySharpAtEveryScale)
{
    DayChart chart;
    chart.setDays(decemberToJanuary());
    chart.resize(chart.sizeHint());
    for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        QImage image((QSizeF(chart.size()) * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        chart.render(&image);
        std::set<QRgb> colours;
        for (const int i : {24, 29}) {
            const QRect column = chart.barColumn(i);
            const QRect pixels(QPoint(static_cast<int>(column.left() * ratio), static_cast<int>(column.top() * ratio)),
                               QPoint(static_cast<int>(column.right() * ratio),
                                      static_cast<int>(column.bottom() * ratio)));
            for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                for (int x = pixels.left(); x <= pixels.right(); ++x)
                    colours.insert(image.pixel(x, y));
        }
        colours.erase(QColor(Qt::white).rgb());
        colours.erase(chart.palette().color(QPalette::Window).rgb());
        colours.erase(DayChart::RightColor.rgb());
        colours.erase(DayChart::MissedColor.rgb());
        EXPECT_TRUE(colours.empty()) << ratio << ": " << colours.size() << " blended colours, such as "
                                     << QColor(colours.empty() ? 0 : *colours.begin()).name().toStdString();
    }
}

// The fullest window there is: every kana answered, the weakest list full of the
// longest lines, the busiest days in the thousands. At the density of the screen
// the test runs on, every text has the room it needs and the window fits the screen.
TEST(TotalsWnd, NothingIsCutShortAndTheWindowFitsTheScreen)
{
    HistorySummary summary;
    summary.run = Tally{99'999, 88'888, 11'111};
    summary.days = decemberToJanuary();
    summary.days[3].answers = 8888;
    summary.days[3].right = 4444;
    for (int item = 0; item < Progress::ItemCount; ++item) {
        const Kana kana = Kana::ofItem(SymbolSetKind::Both, static_cast<std::uint8_t>(item));
        summary.kana.push_back(figures(kana, 99'999, 99'000, 10, item % 10, dec16, 98'765));
    }
    for (const int row : {57, 56, 52, 53, 58, 29, 20, 21, 22, 23})
        summary.weakest.push_back(Kana{Syllabary::Katakana, static_cast<std::uint8_t>(row)});
    summary.kept = false;
    // As long as a deep folder's path makes it: wider than the screen on one line.
    std::string folder;
    for (int depth = 0; depth < 12; ++depth)
        folder += "/очень-глубокая-папка";
    summary.notKeptReason = "журнал ответов " + folder + "/siloma-history.db не открылся: диск полон";
    TotalsWnd totals(summary, [] { return HistorySummary{}; });
    totals.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&totals));

    const QRect screen = totals.screen()->availableGeometry();
    EXPECT_LE(totals.frameGeometry().width(), screen.width());
    EXPECT_LE(totals.frameGeometry().height(), screen.height());

    for (QLabel* label : totals.findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        if (label->wordWrap()) {
            // A wrapped text needs its height at the width it was given.
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
            continue;
        }
        EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
        EXPECT_LE(label->sizeHint().height(), label->height()) << label->text().toStdString();
    }
    EXPECT_TRUE(totals.notKeptLabel()->isVisible());
    for (QPushButton* button : totals.findChildren<QPushButton*>())
        EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();

    // A cell's text is laid out between the style's margins of the focus frame.
    for (const bool katakana : {false, true}) {
        QTableWidget* table = totals.table(katakana);
        const QFontMetrics metrics(table->font());
        const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
        for (int line = 0; line < table->rowCount(); ++line) {
            for (int column = 0; column < table->columnCount(); ++column) {
                const QString text = table->item(line, column)->text();
                EXPECT_LE(metrics.horizontalAdvance(text) + margins, table->columnWidth(column)) << text.toStdString();
                EXPECT_LE(metrics.height(), table->rowHeight(line)) << text.toStdString();
            }
        }
        EXPECT_FALSE(table->verticalScrollBar()->isVisible());
        EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
        EXPECT_GE(table->viewport()->width(), table->columnCount() * table->columnWidth(0));
        EXPECT_GE(table->viewport()->height(), table->rowCount() * table->rowHeight(0));
    }

    QListWidget* list = totals.mostMissedList();
    ASSERT_EQ(list->count(), 10);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("ヂ ди/дзи: 2 ошибки из 10, последняя 16.12.2025, обычно 99 с"));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "no date hidden behind a scroll bar";
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    const QFontMetrics listMetrics(list->font());
    for (int i = 0; i < list->count(); ++i) {
        const QRect place = list->visualItemRect(list->item(i));
        EXPECT_TRUE(list->viewport()->rect().contains(place)) << i;
        EXPECT_LE(listMetrics.horizontalAdvance(list->item(i)->text()), list->viewport()->width()) << i;
    }

    const DayChart* chart = totals.dayChart();
    const QFontMetrics chartMetrics(chart->font());
    EXPECT_GE(chart->width(), chart->labelRect(29).right() + 1);
    EXPECT_GE(chart->height(), chart->labelRect(29).bottom() + 1);
    for (int i = 0; i < 30; ++i) {
        EXPECT_LE(chartMetrics.horizontalAdvance(chart->label(i)), chart->labelRect(i).width()) << i;
        EXPECT_LE(chartMetrics.height(), chart->labelRect(i).height()) << i;
        if (i > 0) {
            EXPECT_LE(chart->labelRect(i - 1).right(), chart->labelRect(i).left()) << "labels overlap at " << i;
        }
    }
}

// The fullest window with the yōon: every kana and every yōon answered, the
// weakest list full of the longest yōon lines. The yōon's tables fit beside the
// rest, every text has its room and the window still fits the screen.
// Every kana answered, the yōon too, the longest lines in the weakest list.
HistorySummary fullestWithTheYoon()
{
    HistorySummary summary;
    summary.run = Tally{99'999, 88'888, 11'111};
    summary.days = decemberToJanuary();
    summary.days[3].answers = 8888;
    summary.days[3].right = 4444;
    for (int item = 0; item < AllBothItemCount; ++item) {
        const Kana kana = Kana::ofAnyItem(SymbolSetKind::Both, static_cast<std::uint8_t>(item));
        summary.kana.push_back(figures(kana, 99'999, 99'000, 10, item % 10, dec16, 98'765));
    }
    for (const int row : {74, 75, 76, 95, 96, 97, 57, 56, 52, 53})
        summary.weakest.push_back(Kana{Syllabary::Katakana, static_cast<std::uint8_t>(row)});
    return summary;
}

TEST(TotalsWnd, NothingIsCutShortWithTheYoonShown)
{
    TotalsWnd totals(fullestWithTheYoon(), [] { return HistorySummary{}; });
    totals.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&totals));

    const QRect screen = totals.screen()->availableGeometry();
    EXPECT_LE(totals.frameGeometry().width(), screen.width());
    EXPECT_LE(totals.frameGeometry().height(), screen.height());

    for (QLabel* label : totals.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->wordWrap())
            continue;
        EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
        EXPECT_LE(label->sizeHint().height(), label->height()) << label->text().toStdString();
    }
    for (const bool katakana : {false, true}) {
        ASSERT_TRUE(totals.yoonTable(katakana)->isVisible());
        expectEveryCellFits(totals.table(katakana));
        expectEveryCellFits(totals.yoonTable(katakana));
    }
    // Every table whole inside the window and clear of the others and the list.
    std::vector<QWidget*> parts{totals.table(false),    totals.table(true),      totals.yoonTable(false),
                                totals.yoonTable(true), totals.mostMissedList(), totals.dayChart()};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const QRect place(parts[i]->mapTo(&totals, QPoint(0, 0)), parts[i]->size());
        EXPECT_TRUE(totals.rect().contains(place)) << parts[i]->accessibleName().toStdString();
        for (std::size_t j = 0; j < i; ++j) {
            const QRect other(parts[j]->mapTo(&totals, QPoint(0, 0)), parts[j]->size());
            EXPECT_FALSE(place.intersects(other))
                << parts[i]->accessibleName().toStdString() << " over " << parts[j]->accessibleName().toStdString();
        }
    }

    QListWidget* list = totals.mostMissedList();
    ASSERT_EQ(list->count(), 10);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("シャ ся/ща: 2 ошибки из 10, последняя 16.12.2025, обычно 99 с"));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "no date hidden behind a scroll bar";
    const QFontMetrics listMetrics(list->font());
    for (int i = 0; i < list->count(); ++i)
        EXPECT_LE(listMetrics.horizontalAdvance(list->item(i)->text()), list->viewport()->width()) << i;
}

// On a screen too small for the window (1366 x 768 at 120 dpi, a laptop's) the
// figures scroll: the window fits the screen, and each table, the weakest list
// and the chart can be scrolled whole into view. Where the window fits, nothing
// scrolls. The suite's screens fit; the small one is a run of its own.
TEST(TotalsWnd, AWindowTooLargeForItsScreenScrollsItsFigures)
{
    TotalsWnd totals(fullestWithTheYoon(), [] { return HistorySummary{}; });
    totals.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&totals));
    const QRect screen = totals.screen()->availableGeometry();
    if (screen.width() >= 1600) {
        EXPECT_EQ(totals.scrollArea(), nullptr) << "the window fits: nothing scrolls";
        return;
    }
    QScrollArea* area = totals.scrollArea();
    ASSERT_NE(area, nullptr);
    EXPECT_LE(totals.width(), screen.width());
    EXPECT_LE(totals.height(), screen.height());
    for (QWidget* part : std::vector<QWidget*>{totals.table(false), totals.table(true), totals.yoonTable(false),
                                               totals.yoonTable(true), totals.mostMissedList(), totals.dayChart()}) {
        area->ensureWidgetVisible(part, 0, 0);
        const QRect place(part->mapTo(area->viewport(), QPoint(0, 0)), part->size());
        EXPECT_TRUE(area->viewport()->rect().contains(place)) << part->accessibleName().toStdString();
    }
    for (QWidget* button : std::vector<QWidget*>{totals.drillButton(), totals.resetButton()}) {
        const QRect place(button->mapTo(&totals, QPoint(0, 0)), button->size());
        EXPECT_TRUE(totals.rect().contains(place)) << "the buttons stay in the window";
    }
}
