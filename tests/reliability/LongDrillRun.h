#pragma once
// A long drill on the real main window: "Дальше!" pressed press after press,
// the symbol set and the display order moved on at the end of every pass so
// that all nine pairs are drilled in turn, every pass checked for completeness,
// and the memory in use measured after a warm-up and at the end.

#include <string>
#include <vector>

class TMainFormWnd;

namespace siloma {
class ShuffledOrders;
}

namespace siloma::test {

struct MemoryUse {
    long residentKiB = -1;    // resident set size, from /proc/self/statm
    long long heapBytes = -1; // bytes handed out by the allocator and not yet freed; -1 where unknown
};

MemoryUse currentMemoryUse();

struct LongDrillReport {
    long presses = 0;
    long cards = 0;                  // presses that drew a new card
    long passesChecked = 0;          // passes that ran to their end (the final, unfinished one is not counted)
    int pairsDrilled = 0;            // of the nine (symbol set, display order) pairs
    std::vector<std::string> faults; // the first few, in words
    long faultCount = 0;
    MemoryUse afterWarmUp;
    MemoryUse atEnd;
};

// Presses window's "Дальше!" `presses` times; window must draw from orders. The
// memory is taken after `warmUp` presses and after the last. A pass is complete
// when it hands out every item of its order from its first position to the
// order's end, each once; a press that draws no card must reveal the hidden face.
// Events are processed every 100 presses, so the window also paints.
LongDrillReport runLongDrill(TMainFormWnd& window, const ShuffledOrders& orders, long presses, long warmUp);

} // namespace siloma::test
