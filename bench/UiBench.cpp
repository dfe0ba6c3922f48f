// Costs of the windows, measured in the process against the real main window on
// Qt's offscreen platform (unless QT_QPA_PLATFORM names another): one press of
// "Дальше!" under each display order, from its handler to the repainted glyph
// area and reading box; showing a table window, the first time and again; the
// first opening of the context menu; opening and closing the help window
// with a 100 KB help text; and opening "Итоги" over a year of answers. Each benchmark
// checks that what it times really reached the screen, and fails otherwise.

#include "AdditionsMenu.h"
#include "Application.h"
#include "HelpWndUnit.h"
#include "HiraganaUnit.h"
#include "KatakanaUnit.h"
#include "MainForm.h"
#include "RusSyllables.h"
#include "TotalsWnd.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The help text of the help window benchmark: the shipped text repeated to this size.
constexpr qint64 helpTextBytes = 100 * 1024;

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    void watch(QWidget* widget)
    {
        counts_[widget] = 0;
        widget->installEventFilter(this);
    }
    int count(QWidget* widget) const { return counts_.at(widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts_[watched];
        return false;
    }

private:
    std::map<const QObject*, int> counts_;
};

// Dispatches events until done() holds; false after two seconds without it.
template <class Done>
bool processEventsUntil(Done done)
{
    const QDeadlineTimer deadline(2000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The main window as the program makes it, shown and painted once.
struct ShownMainWindow {
    std::unique_ptr<siloma::RandomSource> random = siloma::makeClockSeededRandom();
    siloma::ShuffledOrders orders{*random};
    TMainFormWnd window{orders};

    // Returns once the window has been painted and the work that its first paint
    // leaves queued (the table pictures) is done, as it is long before a person
    // can press anything.
    ShownMainWindow()
    {
        PaintCounter painted;
        painted.watch(window.SymbolDisplay);
        window.show();
        processEventsUntil([&] { return painted.count(window.SymbolDisplay) > 0; });
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One press of "Дальше!" under display order state.range(0) (0 symbol first,
// 1 reading first, 2 together), set "Оба": the click, its handler, and the
// repaint of the glyph area and the reading box that the event loop does next.
void BM_Press(benchmark::State& state)
{
    ShownMainWindow main;
    TMainFormWnd& window = main.window;
    window.SymbolSet->setItemIndex(static_cast<int>(siloma::SymbolSetKind::Both));
    window.ShowFirst->setItemIndex(static_cast<int>(state.range(0)));
    PaintCounter painted;
    painted.watch(window.SymbolDisplay);
    painted.watch(window.RusPron);
    const auto paints = [&] { return painted.count(window.SymbolDisplay) + painted.count(window.RusPron); };

    int silentPresses = 0;
    for (auto _ : state) {
        const int before = paints();
        window.ShowNextBtn->click();
        QCoreApplication::processEvents();
        if (paints() == before)
            ++silentPresses;
    }
    if (silentPresses > 0)
        state.SkipWithError("a press repainted neither the glyph area nor the reading box");
    using benchmark::Counter;
    state.counters["glyph_paints"] = Counter(painted.count(window.SymbolDisplay), Counter::kAvgIterations);
    state.counters["reading_paints"] = Counter(painted.count(window.RusPron), Counter::kAvgIterations);
}
BENCHMARK(BM_Press)
    ->ArgName("order")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// One press of "Дальше!" with every addition on (typed answers, missed cards
// again), "Сначала символ", set "Оба": presses alternate between a new card that
// waits for its answer (the reading box made editable and focused) and the check
// of an answer put in the box, every third one wrong, so that missed cards come
// back and their verdicts are marked and spoken. Putting the answer in the box
// is timed with the press.
void BM_PressWithAdditions(benchmark::State& state)
{
    ShownMainWindow main;
    TMainFormWnd& window = main.window;
    window.SymbolSet->setItemIndex(static_cast<int>(siloma::SymbolSetKind::Both));
    window.ShowFirst->setItemIndex(static_cast<int>(siloma::ShowOrderKind::SymbolFirst));
    // (A run before this one may have left them on in siloma.ini.)
    for (QAction* addition : {window.additionsMenu().typedAnswers, window.additionsMenu().missedAgain})
        if (!addition->isChecked())
            addition->trigger();
    PaintCounter painted;
    painted.watch(window.SymbolDisplay);
    painted.watch(window.RusPron);
    const auto paints = [&] { return painted.count(window.SymbolDisplay) + painted.count(window.RusPron); };

    int silentPresses = 0, verdicts = 0, repeats = 0, answers = 0;
    for (auto _ : state) {
        const int before = paints();
        if (window.session().cycle().awaitingAnswer()) {
            const std::string reading = window.session().cycle().curPron();
            window.RusPron->setText(++answers % 3 == 0 ? QStringLiteral("ъ") : QString::fromStdString(reading));
        }
        window.ShowNextBtn->click();
        QCoreApplication::processEvents();
        if (paints() == before)
            ++silentPresses;
        verdicts += window.session().cycle().verdict().has_value() ? 1 : 0;
        repeats += window.session().cycle().curIsRepeat() && window.session().cycle().awaitingAnswer() ? 1 : 0;
    }
    if (silentPresses > 0)
        state.SkipWithError("a press repainted neither the glyph area nor the reading box");
    else if (state.iterations() > 20 && (verdicts == 0 || repeats == 0)) {
        static std::string message; // the library keeps the pointer
        message = "no verdict, or no missed card came back in " + std::to_string(state.iterations())
                  + " presses: " + std::to_string(verdicts) + " verdicts, " + std::to_string(repeats) + " repeats";
        state.SkipWithError(message.c_str());
    }
    using benchmark::Counter;
    state.counters["verdicts"] = Counter(verdicts, Counter::kAvgIterations);
    state.counters["repeats"] = Counter(repeats, Counter::kAvgIterations);
}
BENCHMARK(BM_PressWithAdditions)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// "Выбирать знак" with missed cards again, "Сначала русский слог", set "Оба":
// presses alternate between Enter on "Дальше!" (a new card: its reading, six
// choices drawn into the row and said) and a pick by its number key (the
// verdict marked, said and stored), every third pick wrong.
void BM_PressWithGlyphPicks(benchmark::State& state)
{
    ShownMainWindow main;
    TMainFormWnd& window = main.window;
    window.SymbolSet->setItemIndex(static_cast<int>(siloma::SymbolSetKind::Both));
    window.ShowFirst->setItemIndex(static_cast<int>(siloma::ShowOrderKind::ReadingFirst));
    for (QAction* addition : {window.additionsMenu().pickGlyph, window.additionsMenu().missedAgain})
        if (!addition->isChecked())
            addition->trigger();
    window.ShowNextBtn->click(); // the first card's row, and the log, made before the timing

    int picks = 0, verdicts = 0;
    for (auto _ : state) {
        if (window.session().awaitingPick()) {
            const int right = window.session().glyphChoice()->right;
            const int place = ++picks % 3 == 0 ? (right + 1) % siloma::ChoiceCount : right;
            QKeyEvent key(QEvent::KeyPress, Qt::Key_1 + place, Qt::NoModifier, QString::number(place + 1));
            QApplication::sendEvent(window.ShowNextBtn, &key);
        } else {
            window.ShowNextBtn->click();
        }
        QCoreApplication::processEvents();
        verdicts += window.session().cycle().verdict().has_value() && !window.session().awaitingPick() ? 1 : 0;
    }
    if (state.iterations() > 20 && picks == 0) {
        state.SkipWithError("no card waited for a pick");
    }
    using benchmark::Counter;
    state.counters["picks"] = Counter(picks, Counter::kAvgIterations);
    state.counters["verdicts"] = Counter(verdicts, Counter::kAvgIterations);
}
BENCHMARK(BM_PressWithGlyphPicks)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The table window that button shows, and its picture.
struct TableUnderTest {
    QPushButton* button;
    QWidget* window;
    QLabel* picture;
};

TableUnderTest tableOf(TMainFormWnd& main, bool katakana)
{
    if (katakana) {
        auto* table = main.findChild<TKatakanaDisplayWnd*>();
        return {main.ShowKataBtn, table, table->findChild<QLabel*>(QStringLiteral("KatakanaImg"))};
    }
    auto* table = main.findChild<THiraganaDisplayWnd*>();
    return {main.ShowHiraBtn, table, table->findChild<QLabel*>(QStringLiteral("HiraganaImg"))};
}

// From the click on the table button to the table picture painted; false if it never was.
bool timeTableShow(benchmark::State& state, const TableUnderTest& table)
{
    PaintCounter painted;
    painted.watch(table.picture);
    const auto start = Clock::now();
    table.button->click();
    const bool shown = processEventsUntil([&] { return painted.count(table.picture) > 0; });
    state.SetIterationTime(secondsSince(start));
    return shown;
}

// Not a target, but the time that start-up leaves for after the main window's
// first paint: decoding both table pictures,
// queued by that paint and timed here as the queued calls are delivered. The
// picture at the control's size is made when a window is first shown.
void BM_TablePicturesAfterFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<siloma::RandomSource> random = siloma::makeClockSeededRandom();
        siloma::ShuffledOrders orders(*random);
        TMainFormWnd window(orders);
        const TableUnderTest tables[] = {tableOf(window, false), tableOf(window, true)};
        window.grab();         // the first paint, without the event loop that would run the queued calls
        QPixmapCache::clear(); // decoded afresh, as once in the program
        const auto start = Clock::now();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        state.SetIterationTime(secondsSince(start));
        if (!static_cast<TableWindow*>(tables[0].window)->pictureDecoded()
            || !static_cast<TableWindow*>(tables[1].window)->pictureDecoded()) {
            state.SkipWithError("the first paint did not prepare the table pictures");
            break;
        }
    }
}
BENCHMARK(BM_TablePicturesAfterFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A table window (state.range(0): 0 hiragana, 1 katakana) shown by its button the
// first time after start-up, in a main window made afresh (untimed) for each show.
void BM_ShowTableFirst(benchmark::State& state)
{
    for (auto _ : state) {
        ShownMainWindow main;
        if (!timeTableShow(state, tableOf(main.window, state.range(0) != 0))) {
            state.SkipWithError("the table picture was never painted");
            break;
        }
    }
}
BENCHMARK(BM_ShowTableFirst)
    ->ArgName("katakana")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The context menu opened for the first time after start-up, in a main window
// made afresh (untimed) for each opening: from the request (the right button,
// the Menu key or Shift+F10 all come to popup) to the menu's first paint.
void BM_FirstContextMenu(benchmark::State& state)
{
    for (auto _ : state) {
        ShownMainWindow main;
        const auto start = Clock::now();
        siloma::AdditionsMenu& additions = main.window.additionsMenu();
        additions.popup(main.window.mapToGlobal(QPoint(5, 5)));
        PaintCounter painted;
        painted.watch(&additions.menu());
        if (!processEventsUntil([&] { return painted.count(&additions.menu()) > 0; })) {
            state.SkipWithError("the context menu was never painted");
            break;
        }
        state.SetIterationTime(secondsSince(start));
        additions.menu().close();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FirstContextMenu)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same window shown again after "Закрыть" (the hiding is not timed).
void BM_ShowTableAgain(benchmark::State& state)
{
    ShownMainWindow main;
    const TableUnderTest table = tableOf(main.window, state.range(0) != 0);
    auto* closeButton = table.window->findChild<QPushButton*>(QStringLiteral("CloseBtn"));
    for (auto _ : state) {
        if (!timeTableShow(state, table)) {
            state.SkipWithError("the table picture was never painted");
            break;
        }
        closeButton->click();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ShowTableAgain)
    ->ArgName("katakana")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Closes the help window once its text has been painted, and ends any modal
// window that is still open after five seconds, so that no run can hang.
class HelpCloser : public QObject {
public:
    HelpCloser()
    {
        rescue_.setInterval(5000);
        connect(&rescue_, &QTimer::timeout, this, [this] {
            failed_ = true;
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
    }

    // Before each opening.
    void arm()
    {
        armed_ = true;
        textLength_ = 0;
        rescue_.start();
    }
    // After it: whether the window was painted with its text and then closed.
    bool closedAfterPaint()
    {
        rescue_.stop();
        return !armed_ && !failed_;
    }
    int textLength() const { return textLength_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!armed_ || event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* help = widget == nullptr ? nullptr : qobject_cast<THelpWnd*>(widget->window());
        auto* text = help == nullptr ? nullptr : help->findChild<QPlainTextEdit*>();
        if (text != nullptr && widget == text->viewport()) {
            armed_ = false;
            textLength_ = text->document()->characterCount();
            // Queued: the paint under way finishes and reaches the screen first.
            QMetaObject::invokeMethod(help, &QDialog::accept, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QTimer rescue_;
    bool armed_ = false;
    bool failed_ = false;
    int textLength_ = 0;
};

// A press of "Справка": the help window built, its 100 KB text loaded and shown,
// then closed with "OK" and destroyed, and the focus back on "Дальше!".
void BM_HelpWindow(benchmark::State& state)
{
    ShownMainWindow main;
    HelpCloser closer;
    QCoreApplication::instance()->installEventFilter(&closer);
    for (auto _ : state) {
        closer.arm();
        const auto start = Clock::now();
        main.window.HelpBtn->click();
        state.SetIterationTime(secondsSince(start));
        if (!closer.closedAfterPaint() || closer.textLength() < helpTextBytes * 9 / 10) {
            state.SkipWithError("the help window was not shown with its whole text");
            break;
        }
    }
    QCoreApplication::instance()->removeEventFilter(&closer);
    state.counters["text_chars"] = closer.textLength();
}
BENCHMARK(BM_HelpWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A year of answers as "Итоги" is given it: every kana of both syllabaries with
// its figures and typical time, 30 days, ten weakest kana.
siloma::HistorySummary yearOfAnswers()
{
    siloma::HistorySummary summary;
    summary.run = siloma::Tally{120, 100, 20};
    for (int d = 1; d <= siloma::HistorySummary::DayCount; ++d)
        summary.days.push_back(siloma::DaySummary{2026, 12, d, 250u + static_cast<std::uint32_t>(d), 200u});
    for (int item = 0; item < siloma::Progress::ItemCount; ++item) {
        const auto kana = siloma::Kana::ofItem(siloma::SymbolSetKind::Both, static_cast<std::uint8_t>(item));
        summary.kana.push_back(siloma::KanaSummary{kana, 700, 600, 100, 1765886400000, 10,
                                                   static_cast<std::uint32_t>(item % 11), 1200 + item});
    }
    for (int item = 0; item < 10; ++item)
        summary.weakest.push_back(summary.kana[static_cast<std::size_t>(item * 7)].kana);
    return summary;
}

// "Итоги" from a summary of a year of answers (142 kana, 30 days): the window
// built, shown and painted once, then closed. The summary is made before the
// clock starts: only the window's part is timed.
void BM_TotalsWindow(benchmark::State& state)
{
    const siloma::HistorySummary summary = yearOfAnswers();
    for (auto _ : state) {
        const auto start = Clock::now();
        siloma::TotalsWnd totals(summary, [] { return siloma::HistorySummary{}; });
        PaintCounter paints;
        paints.watch(totals.table(true)->viewport());
        totals.show();
        if (!processEventsUntil([&] { return paints.count(totals.table(true)->viewport()) > 0; })) {
            state.SkipWithError("Итоги was not painted");
            break;
        }
        state.SetIterationTime(secondsSince(start));
    }
}
BENCHMARK(BM_TotalsWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The shipped help text repeated to helpTextBytes, as Help.txt in the current directory.
bool writeHelpText()
{
    QFile shipped(QStringLiteral(SILOMA_SHIPPED_HELP));
    if (!shipped.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = shipped.readAll();
    if (text.isEmpty())
        return false;
    QByteArray help;
    while (help.size() < helpTextBytes)
        help += text;
    help.truncate(helpTextBytes);
    QFile file(THelpWnd::HelpFileName);
    return file.open(QIODevice::WriteOnly) && file.write(help) == help.size();
}

QtMessageHandler qtMessageHandler = nullptr;

// The offscreen platform warns at every raise() of a table window; the rest passes.
void quietRaiseWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (qtMessageHandler != nullptr && !message.contains(QStringLiteral("does not support raise()")))
        qtMessageHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtMessageHandler = qInstallMessageHandler(quietRaiseWarnings);
    siloma::Application application(argv[0]);
    application.setTitle(QStringLiteral("Siloma"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // The windows read Help.txt and write siloma.ini in the current directory.
    QTemporaryDir directory;
    if (!directory.isValid() || !QDir::setCurrent(directory.path()) || !writeHelpText()) {
        std::fprintf(stderr, "ui_bench: cannot prepare a directory with a %lld-byte Help.txt\n",
                     static_cast<long long>(helpTextBytes));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir::setCurrent(QDir::rootPath()); // leave the directory before it is removed
    return 0;
}
