// Start-up probe: a library that the start-up harness preloads (LD_PRELOAD) into
// the program it measures, so that nothing in the program has to change. It stands
// in for QBackingStore::flush, the call by which a widget window's painted content
// goes to the screen; after the first one it writes the time (CLOCK_MONOTONIC, in
// nanoseconds, one line) to the descriptor named by FIRST_PAINT_FD and closes it.
// Every call is passed on to Qt's own flush. Linux only (glibc, Itanium C++ ABI).

#include <QBackingStore>

#include <dlfcn.h>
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

void reportFirstPaint()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* fdText = std::getenv("FIRST_PAINT_FD");
    if (fdText == nullptr)
        return;
    const int fd = std::atoi(fdText);
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%lld\n",
                                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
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

// Defined here, it takes the place of Qt's definition for every caller outside
// libQt6Gui, QWidget's repaint manager among them.
void QBackingStore::flush(const QRegion& region, QWindow* window, const QPoint& offset)
{
    static bool reported = false;
    qtFlush()(this, region, window, offset);
    if (!reported) {
        reported = true;
        reportFirstPaint();
    }
}
