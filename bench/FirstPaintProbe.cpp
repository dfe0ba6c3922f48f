// Start-up probe: a library that the start-up harness preloads (LD_PRELOAD) into
// the program it measures. It stands in for QBackingStore::flush, the call by
// which a widget window's painted content goes to the screen, and it defines
// siloma_startup_mark, the hook that the program's start-up trace points call
// when it is present (StartupTrace.h), so the program needs no switch of its own.
// Each mark is kept with its time, the peak resident memory and the processor
// time used so far; after the first flush, one line per mark and then one for the
// first paint, each "<CLOCK_MONOTONIC nanoseconds> <peak RSS in KiB> <processor
// microseconds, user and system> <phase>", go to the descriptor
// named by FIRST_PAINT_FD, which is then closed. Every flush is passed on to Qt's
// own. Linux only (glibc, Itanium C++ ABI).

#include <QBackingStore>

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Qt's QBackingStore::flush, called as the plain function that the C++ ABI makes of it.
using Flush = void (*)(QBackingStore*, const QRegion&, QWindow*, const QPoint&);

Flush qtFlush()
{
    static const Flush real = [] {
        void* symbol = dlsym(RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint");
        if (symbol == nullptr) {
            std::fprintf(stderr, "first paint probe: QBackingStore::flush not found\n");
            std::abort();
        }
        return reinterpret_cast<Flush>(symbol);
    }();
    return real;
}

struct Mark {
    long long nanoseconds;
    long peakKib;
    long long cpuMicroseconds;
    const char* phase;
};

Mark marks[64];
int markCount = 0;
bool painted = false;

Mark markNow(const char* phase)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto micro = [](const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000000LL + t.tv_usec; };
    return {static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, usage.ru_maxrss,
            micro(usage.ru_utime) + micro(usage.ru_stime), phase};
}

void reportFirstPaint()
{
    const Mark paint = markNow("first paint");
    const char* fdText = std::getenv("FIRST_PAINT_FD");
    if (fdText == nullptr)
        return;
    const int fd = std::atoi(fdText);
    static char text[64 * 128];
    int length = 0;
    for (int i = 0; i <= markCount; ++i) {
        const Mark& mark = i < markCount ? marks[i] : paint;
        const int room = static_cast<int>(sizeof text) - length;
        const int n = std::snprintf(text + length, static_cast<size_t>(room), "%lld %ld %lld %s\n", mark.nanoseconds,
                                    mark.peakKib, mark.cpuMicroseconds, mark.phase);
        if (n < 0 || n >= room)
            break;
        length += n;
    }
    const char* line = text;
    for (int written = 0; written < length;) {
        const ssize_t n = write(fd, line + written, static_cast<size_t>(length - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<int>(n);
    }
    close(fd);
}

} // namespace

// The program's start-up trace points land here (a weak reference in the program).
extern "C" __attribute__((visibility("default"))) void siloma_startup_mark(const char* phase)
{
    if (!painted && markCount < static_cast<int>(sizeof marks / sizeof marks[0]))
        marks[markCount++] = markNow(phase);
}

// Defined here, it takes the place of Qt's definition for every caller outside
// libQt6Gui, QWidget's repaint manager among them.
void QBackingStore::flush(const QRegion& region, QWindow* window, const QPoint& offset)
{
    qtFlush()(this, region, window, offset);
    if (!painted) {
        painted = true;
        reportFirstPaint();
    }
}
