// The long drill as a figure: 1,000,000 presses of "Дальше!" (or the number
// given) on the real main window, offscreen, through all nine pairs of symbol
// set and display order. Prints the cards and passes, whether every pass was
// complete, the time taken, and the memory after a warm-up of 100,000 presses
// and at the end. Exit code 1 when a pass was incomplete or an error box came up.
//   long_drill [PRESSES]

#include "LongDrillRun.h"
#include "ModalBoxRecorder.h"

#include "Application.h"
#include "MainForm.h"
#include "RusSyllables.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char* argv[])
{
    const long presses = argc > 1 ? std::atol(argv[1]) : 1000000;
    const long warmUp = presses / 10;
    if (presses <= 0) {
        std::fprintf(stderr, "usage: long_drill [PRESSES]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    siloma::Application application(argv[0]);
    application.setTitle(QStringLiteral("Siloma"));
    QTemporaryDir folder; // the window's settings file goes here
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 2;

    siloma::test::ModalBoxRecorder boxes;
    const auto random = siloma::makeClockSeededRandom();
    siloma::ShuffledOrders orders(*random);
    siloma::test::LongDrillReport report;
    const auto start = std::chrono::steady_clock::now();
    {
        TMainFormWnd window(orders);
        window.show();
        report = siloma::test::runLongDrill(window, orders, presses, warmUp);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("presses                 %ld\n", report.presses);
    std::printf("cards drawn             %ld\n", report.cards);
    std::printf("passes checked          %ld (all nine pairs: %s)\n", report.passesChecked,
                report.pairsDrilled == 9 ? "yes" : "no");
    std::printf("incomplete passes etc.  %ld%s%s\n", report.faultCount,
                report.faults.empty() ? "" : ", first: ", report.faults.empty() ? "" : report.faults.front().c_str());
    std::printf("error boxes             %zu\n", boxes.boxes.size());
    std::printf("time                    %.2f s (%.1f us a press)\n", seconds, 1e6 * seconds / double(presses));
    std::printf("warm-up                 %ld presses\n", warmUp);
    std::printf("resident after warm-up  %ld KiB\n", report.afterWarmUp.residentKiB);
    std::printf("resident at the end     %ld KiB\n", report.atEnd.residentKiB);
    std::printf("heap after warm-up      %lld bytes\n", report.afterWarmUp.heapBytes);
    std::printf("heap at the end         %lld bytes\n", report.atEnd.heapBytes);
    return report.faultCount == 0 && boxes.boxes.empty() && report.pairsDrilled == 9 ? 0 : 1;
}
