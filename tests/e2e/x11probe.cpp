// A small X client for the end-to-end test: what xdotool cannot do without a
// window manager, and pixel counts of screenshots.
//   x11probe close WINDOW         sends WM_DELETE_WINDOW, as a window manager's close box does
//   x11probe shot WINDOW FILE     saves the window's contents as a PNG file
//   x11probe count FILE X Y W H   prints "black B white W other O" for that rectangle
// Exit code 0 on success, 1 on failure (with a message), 2 on bad usage.

#include <QColor>
#include <QImage>
#include <QRect>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int fail(const char* message)
{
    std::fprintf(stderr, "x11probe: %s\n", message);
    return 1;
}

Window windowOf(const char* text)
{
    return static_cast<Window>(std::strtoul(text, nullptr, 0));
}

bool supportsDelete(Display* display, Window window, Atom deleteAtom)
{
    Atom* protocols = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(display, window, &protocols, &count) != 0) {
        for (int i = 0; i < count; ++i)
            found = found || protocols[i] == deleteAtom;
        XFree(protocols);
    }
    return found;
}

int closeWindow(Display* display, Window window)
{
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    if (!supportsDelete(display, window, deleteAtom))
        return fail("the window does not take WM_DELETE_WINDOW");
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteAtom);
    event.xclient.data.l[1] = CurrentTime;
    if (XSendEvent(display, window, False, NoEventMask, &event) == 0)
        return fail("XSendEvent failed");
    XSync(display, False);
    return 0;
}

int shot(Display* display, Window window, const char* file)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return fail("no such window");
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return fail("XGetImage failed (is the window mapped?)");
    QImage result(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // TrueColor visuals of depth 24: red, green, blue in the masks of the image.
            const auto channel = [pixel](unsigned long mask) {
                int shift = 0;
                while (mask != 0 && (mask & 1) == 0) {
                    mask >>= 1;
                    ++shift;
                }
                return static_cast<int>(((pixel >> shift) & mask) * 255 / (mask == 0 ? 1 : mask));
            };
            result.setPixel(x, y, qRgb(channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)));
        }
    }
    XDestroyImage(image);
    return result.save(QString::fromLocal8Bit(file), "PNG") ? 0 : fail("cannot write the PNG file");
}

int count(const char* file, const QRect& rect)
{
    const QImage image(QString::fromLocal8Bit(file));
    if (image.isNull())
        return fail("cannot read the PNG file");
    if (!image.rect().contains(rect))
        return fail("the rectangle lies outside the image");
    long black = 0, white = 0, other = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) & 0xffffffu;
            if (pixel == 0)
                ++black;
            else if (pixel == 0xffffffu)
                ++white;
            else
                ++other;
        }
    }
    std::printf("black %ld white %ld other %ld\n", black, white, other);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "count" && argc == 7) {
        return count(argv[2], QRect(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])));
    }
    if ((command == "close" && argc == 3) || (command == "shot" && argc == 4)) {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return fail("cannot open the display");
        const int result = command == "close" ? closeWindow(display, windowOf(argv[2]))
                                              : shot(display, windowOf(argv[2]), argv[3]);
        XCloseDisplay(display);
        return result;
    }
    std::fprintf(stderr, "usage: x11probe close WINDOW | shot WINDOW FILE | count FILE X Y W H\n");
    return 2;
}
