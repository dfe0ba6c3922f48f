// A long drill on the real main window, offscreen: 100,000 presses of "Дальше!"
// through all nine pairs of symbol set and display order. Every pass is complete,
// no error box comes up, and the memory in use does not grow once warmed up.
// (bench/LongDrill.cpp runs the same drill for 1,000,000 presses and prints the figures.)

#include "InTemporaryFolder.h"
#include "LongDrillRun.h"
#include "ModalBoxRecorder.h"

#include "MainForm.h"
#include "RusSyllables.h"

#include <gtest/gtest.h>

namespace {

constexpr long kPresses = 100000;
constexpr long kWarmUp = 10000;
// Growth of the allocator's bytes in use over the 90,000 presses after the
// warm-up that still counts as noise: a leak of a single byte per press is more.
constexpr long long kHeapNoiseBytes = 64 * 1024;

TEST(LongDrill, EveryPassIsCompleteAndTheMemoryDoesNotGrow)
{
    const siloma::test::InTemporaryFolder folder; // the settings file of the window goes here
    ASSERT_TRUE(folder.entered());

    siloma::test::ModalBoxRecorder boxes;
    const auto random = siloma::makeClockSeededRandom();
    siloma::ShuffledOrders orders(*random);
    siloma::test::LongDrillReport report;
    {
        TMainFormWnd window(orders);
        window.show();
        report = siloma::test::runLongDrill(window, orders, kPresses, kWarmUp);
    }

    RecordProperty("cards", std::to_string(report.cards));
    RecordProperty("passes", std::to_string(report.passesChecked));
    RecordProperty("resident_kib_after_warm_up", std::to_string(report.afterWarmUp.residentKiB));
    RecordProperty("resident_kib_at_end", std::to_string(report.atEnd.residentKiB));
    RecordProperty("heap_bytes_after_warm_up", std::to_string(report.afterWarmUp.heapBytes));
    RecordProperty("heap_bytes_at_end", std::to_string(report.atEnd.heapBytes));

    EXPECT_EQ(report.presses, kPresses);
    EXPECT_EQ(report.faultCount, 0) << "first: " << (report.faults.empty() ? "" : report.faults.front());
    EXPECT_EQ(report.pairsDrilled, 9);
    // About three presses for every two cards: roughly 650 passes.
    EXPECT_GT(report.passesChecked, 400);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text.toStdString();
    if (report.atEnd.heapBytes < 0)
        GTEST_SKIP() << "the allocator's bytes in use cannot be read here";
    EXPECT_LE(report.atEnd.heapBytes - report.afterWarmUp.heapBytes, kHeapNoiseBytes)
        << "after warm-up " << report.afterWarmUp.heapBytes << " bytes, at the end " << report.atEnd.heapBytes;
}

} // namespace
