#include "LongDrillRun.h"

#include "MainForm.h"
#include "RusSyllables.h"

#include <QCoreApplication>

#include <bitset>
#include <cstddef>
#include <fstream>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define SILOMA_ASAN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SILOMA_ASAN_HEAP 1
#endif
#endif
#if defined(SILOMA_ASAN_HEAP)
// The sanitizer's allocator counts the bytes in use (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
#define SILOMA_GLIBC_HEAP 1
#include <malloc.h>
#endif

namespace siloma::test {

namespace {

// Every pair of symbol set and display order, the order changing fastest.
constexpr int kPairs = 9;

// The draws of one pass, in one symbol set: from its first position to the end
// of its order, every item once.
class PassCheck {
public:
    void start(SymbolSetKind set, int firstPosition)
    {
        set_ = set;
        first_ = firstPosition;
        draws_ = 0;
        seen_.reset();
        open_ = true;
    }

    bool open() const { return open_; }

    // An empty text when the draw fits the pass.
    std::string take(int item)
    {
        if (item < 0 || item >= passLength(set_))
            return "item " + std::to_string(item) + " is outside its set";
        if (seen_.test(static_cast<std::size_t>(item)))
            return "item " + std::to_string(item) + " came twice in one pass";
        seen_.set(static_cast<std::size_t>(item));
        ++draws_;
        return {};
    }

    // An empty text when the pass handed out all it had to.
    std::string finish()
    {
        open_ = false;
        const int expected = passLength(set_) - first_;
        if (draws_ == expected)
            return {};
        return "a pass of set " + std::to_string(static_cast<int>(set_)) + " from position " + std::to_string(first_)
               + " drew " + std::to_string(draws_) + " cards, not " + std::to_string(expected);
    }

private:
    SymbolSetKind set_ = SymbolSetKind::Both;
    int first_ = 0;
    int draws_ = 0;
    std::bitset<2 * RowCount> seen_;
    bool open_ = false;
};

void choosePair(TMainFormWnd& window, int pair)
{
    // A click on the radio item, as the learner chooses.
    window.SymbolSet->item(pair / 3)->click();
    window.ShowFirst->item(pair % 3)->click();
}

} // namespace

MemoryUse currentMemoryUse()
{
    MemoryUse use;
    std::ifstream statm("/proc/self/statm");
    long sizePages = 0;
    long residentPages = 0;
    if (statm >> sizePages >> residentPages)
        use.residentKiB = residentPages * (::sysconf(_SC_PAGESIZE) / 1024);
#if defined(SILOMA_ASAN_HEAP)
    use.heapBytes = static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#elif defined(SILOMA_GLIBC_HEAP)
    const struct mallinfo2 info = ::mallinfo2();
    use.heapBytes = static_cast<long long>(info.uordblks + info.hblkhd);
#endif
    return use;
}

LongDrillReport runLongDrill(TMainFormWnd& window, const ShuffledOrders& orders, long presses, long warmUp)
{
    LongDrillReport report;
    const auto fault = [&](const std::string& what) {
        if (what.empty())
            return;
        if (++report.faultCount <= 5)
            report.faults.push_back("press " + std::to_string(report.presses) + ": " + what);
    };

    int pair = 0;
    std::bitset<kPairs> drilled;
    choosePair(window, pair);
    drilled.set(0);
    PassCheck pass;
    bool lastPressRevealed = false;
    if (warmUp == 0)
        report.afterWarmUp = currentMemoryUse();

    while (report.presses < presses) {
        const int before = orders.OrderPos();
        window.ShowNextBtn->click();
        ++report.presses;
        const int after = orders.OrderPos();
        const SymbolSetKind set = window.session().cycle().SelectedSet;

        if (after == before) {
            // No card drawn: the press revealed the hidden face, once.
            if (lastPressRevealed || !window.session().cycle().symbolShown() || !window.session().cycle().pronShown())
                fault("a press drew no card and revealed nothing");
            lastPressRevealed = true;
        } else {
            lastPressRevealed = false;
            ++report.cards;
            const bool reshuffled = after != before + 1;
            if (reshuffled && pass.open()) {
                fault(pass.finish());
                ++report.passesChecked;
            }
            if (!pass.open())
                pass.start(set, after - 1);
            fault(pass.take(window.session().cycle().curIndex()));
            // The last item of the order: the pass is over, time for the next pair.
            if (after == passLength(set)) {
                fault(pass.finish());
                ++report.passesChecked;
                pair = (pair + 1) % kPairs;
                drilled.set(static_cast<std::size_t>(pair));
                choosePair(window, pair);
            }
        }

        if (report.presses % 100 == 0)
            QCoreApplication::processEvents();
        if (report.presses == warmUp)
            report.afterWarmUp = currentMemoryUse();
    }
    QCoreApplication::processEvents();
    report.atEnd = currentMemoryUse();
    report.pairsDrilled = static_cast<int>(drilled.count());
    return report;
}

} // namespace siloma::test
