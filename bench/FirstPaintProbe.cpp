// Start-up probe: a library that the start-up harness preloads (LD_PRELOAD) into
// the program it measures. It stands in for QBackingStore::flush, the call by
// which a widget window's painted content goes to the screen, and it defines
// siloma_startup_mark, the hook that the program's start-up trace points call
// when it is present (StartupTrace.h), so the program needs no switch of its own.
// Each mark is kept with its time, the peak resident memory and the processor
// time used so far; after the first flush, one line per mark and then one for the
// first paint, each "<CLOCK_MONOTONIC nanoseconds> <peak RSS in KiB> <processor
// microseconds, user and system> <phase>", go to the descriptor
// named by FIRST_PAINT_FD. The descriptor stays open for the first context menu:
// the first right button press (or context menu event, or Menu key) that the
// application receives after the first paint is the line "context menu
// requested", and the first flush of another window after it "context menu
// shown"; then the descriptor is closed. Every flush is passed on to Qt's own.
// Linux only (glibc, Itanium C++ ABI).

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>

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
int reportFd = -1;
QWindow* firstWindow = nullptr;
bool menuRequested = false;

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

void writeAll(const char* text, int length)
{
    for (int written = 0; written < length;) {
        const ssize_t n = write(reportFd, text + written, static_cast<size_t>(length - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<int>(n);
    }
}

// Appends mark's line to text (of room size at length); false when it is full.
bool appendLine(char* text, int room, int& length, const Mark& mark)
{
    const int n = std::snprintf(text + length, static_cast<size_t>(room - length), "%lld %ld %lld %s\n",
                                mark.nanoseconds, mark.peakKib, mark.cpuMicroseconds, mark.phase);
    if (n < 0 || n >= room - length)
        return false;
    length += n;
    return true;
}

void reportMark(const Mark& mark)
{
    char line[256];
    int length = 0;
    if (reportFd >= 0 && appendLine(line, static_cast<int>(sizeof line), length, mark))
        writeAll(line, length);
}

// Notes the first request for the context menu after the first paint.
class MenuRequestWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool request = event->type() == QEvent::ContextMenu
                             || (event->type() == QEvent::MouseButtonPress
                                 && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                             || (event->type() == QEvent::KeyPress
                                 && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Menu);
        if (request && !menuRequested) {
            menuRequested = true;
            reportMark(markNow("context menu requested"));
        }
        return QObject::eventFilter(watched, event);
    }
};

void reportFirstPaint()
{
    const Mark paint = markNow("first paint");
    const char* fdText = std::getenv("FIRST_PAINT_FD");
    if (fdText == nullptr)
        return;
    reportFd = std::atoi(fdText);
    static char text[64 * 128];
    int length = 0;
    for (int i = 0; i <= markCount; ++i) {
        if (!appendLine(text, static_cast<int>(sizeof text), length, i < markCount ? marks[i] : paint))
            break;
    }
    writeAll(text, length);
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(new MenuRequestWatch);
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
        firstWindow = window;
        reportFirstPaint();
    } else if (menuRequested && window != firstWindow && reportFd >= 0) {
        reportMark(markNow("context menu shown"));
        close(reportFd);
        reportFd = -1;
    }
}
