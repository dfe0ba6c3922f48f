// A small X client for the end-to-end tests: what xdotool cannot do without a
// window manager, exact window lookup by caption, and pixel checks of screenshots.
//   x11probe find TITLE                 prints the ids of the shown windows (at any depth: a window
//                                       manager reparents them into its frames) whose caption
//                                       (_NET_WM_NAME) is exactly TITLE; fails if there are none
//   x11probe frame WINDOW               prints the id of the child of the root window that holds
//                                       WINDOW: its window manager's frame, or WINDOW itself
//   x11probe close WINDOW               sends WM_DELETE_WINDOW, as a window manager's close box does
//   x11probe wm-close WINDOW            asks the window manager to close the window (_NET_CLOSE_WINDOW),
//                                       as a click on its close box does
//   x11probe maximise WINDOW            asks the window manager to maximise the window
//                                       (_NET_WM_STATE), as a click on a maximise box or a
//                                       double click on the title bar does
//   x11probe frame-hints WINDOW         prints what the window manager makes of the frame:
//                                         allowed ACTION...   _NET_WM_ALLOWED_ACTIONS, set by the
//                                                             window manager ("close", "minimize",
//                                                             "maximize_horz", "resize", ...)
//                                         functions F...      _MOTIF_WM_HINTS' functions asked by
//                                                             the program ("all" without any)
//                                         decorations D...    _MOTIF_WM_HINTS' decorations, the
//                                                             frame's parts and title-bar buttons
//                                                             asked ("title", "menu", "minimize",
//                                                             "maximize", ...; "all" without any)
//                                         size MIN MAX        WM_NORMAL_HINTS' minimum and maximum
//                                                             size ("-" where not given)
//   x11probe shot WINDOW FILE           saves the window's contents as a PNG file
//   x11probe screen WINDOW FILE         saves what the screen shows over the window, windows
//                                       above it (an open menu) included, as a PNG file
//   x11probe icon WINDOW SIZE FILE      saves the SIZE x SIZE image of the window's icon
//                                       (_NET_WM_ICON, what window managers and task bars
//                                       show) as a PNG file; prints the sizes it holds
//   x11probe count FILE X Y W H         prints "black B white W other O" for that rectangle
//   x11probe tint FILE X Y W H          prints "red R green G": the pixels of that rectangle whose
//                                       red (green) exceeds both other channels by over 50 levels
//   x11probe white-box FILE X Y W H     prints "X Y W H", the bounding box of the pure white
//                                       pixels in that rectangle; fails if there are none
//   x11probe compare FILE X Y REF [W H] prints "same S close C total T": how many pixels of the
//                                       picture REF (first enlarged to W x H by repeating pixels), laid at
//                                       (X, Y) on FILE, are equal or within 32 levels per channel
//   x11probe glyph FILE X Y SIDE SHEET  prints "cell N same S total T": of the 71 60 x 60 cells of the
//                                       glyph sheet SHEET (four a row), the one that, enlarged to
//                                       SIDE x SIDE and laid at (X, Y) on FILE, matches the most
//                                       pixels as black or white (black: a dark sheet pixel)
//   x11probe glyph FILE X Y SIDE SHEET CELLS  the same of the first CELLS cells (a yōon
//                                       sheet's 66 halves)
// Exit code 0 on success, 1 on failure (with a message), 2 on bad usage.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int closeTolerance = 32;

int fail(const char* message)
{
    std::fprintf(stderr, "x11probe: %s\n", message);
    return 1;
}

Window windowOf(const char* text)
{
    return static_cast<Window>(std::strtoul(text, nullptr, 0));
}

// The window's UTF-8 caption as a window manager shows it; empty if it has none.
std::string captionOf(Display* display, Window window)
{
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long length = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::string caption;
    if (XGetWindowProperty(display, window, name, 0, 4096, False, utf8, &type, &format, &length, &remaining, &data)
            == Success
        && data != nullptr) {
        if (type == utf8 && format == 8)
            caption.assign(reinterpret_cast<const char*>(data), length);
        XFree(data);
    }
    return caption;
}

// Prints the shown windows under parent captioned title; true if there was one.
bool findUnder(Display* display, Window parent, const std::string& title)
{
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0)
        return false;
    bool found = false;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        if (captionOf(display, children[i]) == title) {
            std::printf("%lu\n", static_cast<unsigned long>(children[i]));
            found = true;
        }
        found = findUnder(display, children[i], title) || found;
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

int findWindows(Display* display, const char* title)
{
    return findUnder(display, DefaultRootWindow(display), title) ? 0 : 1;
}

int frameOf(Display* display, Window window)
{
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return fail("no such window");
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        window = parent;
    }
    std::printf("%lu\n", static_cast<unsigned long>(window));
    return 0;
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

// Sends a client message about window to the root window, where the window
// manager takes it.
int askWindowManager(Display* display, Window window, const char* message, const long (&data)[5])
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = data[i];
    if (XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event)
        == 0)
        return fail("XSendEvent failed");
    XSync(display, False);
    return 0;
}

int wmClose(Display* display, Window window)
{
    // Time "now", source 2: a pager or task bar acting for the user.
    return askWindowManager(display, window, "_NET_CLOSE_WINDOW", {CurrentTime, 2, 0, 0, 0});
}

int maximise(Display* display, Window window)
{
    constexpr long add = 1;
    return askWindowManager(display, window, "_NET_WM_STATE",
                            {add, static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                             static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2, 0});
}

// The 32-bit items of a property (Xlib hands them over as longs); empty if absent.
std::vector<unsigned long> items32(Display* display, Window window, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long length = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, AnyPropertyType, &type,
                           &format, &length, &remaining, &data)
            == Success
        && data != nullptr) {
        if (format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            items.assign(values, values + length);
        }
        XFree(data);
    }
    return items;
}

int frameHints(Display* display, Window window)
{
    std::string allowed;
    for (const unsigned long atom : items32(display, window, "_NET_WM_ALLOWED_ACTIONS")) {
        char* name = XGetAtomName(display, static_cast<Atom>(atom));
        if (name == nullptr)
            continue;
        std::string action = name;
        XFree(name);
        const std::string prefix = "_NET_WM_ACTION_";
        if (action.rfind(prefix, 0) == 0)
            action.erase(0, prefix.size());
        std::transform(action.begin(), action.end(), action.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        allowed += " " + action;
    }
    std::printf("allowed%s\n", allowed.c_str());

    // Motif hints: flags, functions, decorations, input mode, status; flag 1 gives
    // the functions, flag 2 the decorations; bit 1 of either means "all".
    static const std::pair<unsigned long, const char*> functionNames[] = {
        {2, "resize"}, {4, "move"}, {8, "minimize"}, {16, "maximize"}, {32, "close"}};
    static const std::pair<unsigned long, const char*> decorationNames[] = {
        {2, "border"}, {4, "resizeh"}, {8, "title"}, {16, "menu"}, {32, "minimize"}, {64, "maximize"}};
    const std::vector<unsigned long> motif = items32(display, window, "_MOTIF_WM_HINTS");
    const auto motifField = [&motif](std::size_t field, unsigned long flag, const auto& names) {
        if (motif.size() <= field || (motif[0] & flag) == 0 || (motif[field] & 1) != 0)
            return std::string(" all");
        std::string listed;
        for (const auto& [bit, name] : names) {
            if ((motif[field] & bit) != 0)
                listed += std::string(" ") + name;
        }
        return listed;
    };
    std::printf("functions%s\n", motifField(1, 1, functionNames).c_str());
    std::printf("decorations%s\n", motifField(2, 2, decorationNames).c_str());

    XSizeHints hints{};
    long supplied = 0;
    std::string minimum = "-", maximum = "-";
    if (XGetWMNormalHints(display, window, &hints, &supplied) != 0) {
        if ((hints.flags & PMinSize) != 0)
            minimum = std::to_string(hints.min_width) + "x" + std::to_string(hints.min_height);
        if ((hints.flags & PMaxSize) != 0)
            maximum = std::to_string(hints.max_width) + "x" + std::to_string(hints.max_height);
    }
    std::printf("size %s %s\n", minimum.c_str(), maximum.c_str());
    return 0;
}

// Saves the rectangle (left, top, width, height) of the drawable as a PNG file.
int saveArea(Display* display, Drawable drawable, int left, int top, int width, int height, const char* file)
{
    XImage* image = XGetImage(display, drawable, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return fail("XGetImage failed (is the window mapped?)");
    QImage result(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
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

int shot(Display* display, Window window, const char* file)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return fail("no such window");
    return saveArea(display, window, 0, 0, attributes.width, attributes.height, file);
}

// The window's own contents leave out a menu open over it (a window of its own):
// the screen shows both.
int screenShot(Display* display, Window window, const char* file)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return fail("no such window");
    int left = 0, top = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &left, &top, &child);
    return saveArea(display, attributes.root, left, top, attributes.width, attributes.height, file);
}

int icon(Display* display, Window window, int size, const char* file)
{
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = None;
    int format = 0;
    unsigned long length = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &length,
                           &remaining, &data)
            != Success
        || data == nullptr || format != 32) {
        if (data != nullptr)
            XFree(data);
        return fail("the window has no _NET_WM_ICON");
    }
    // Width, height, then width x height ARGB pixels, image after image; Xlib
    // hands 32-bit items over as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    QImage found;
    std::string sizes;
    for (unsigned long at = 0; at + 2 <= length;) {
        const unsigned long width = items[at], height = items[at + 1];
        if (width == 0 || height == 0 || width * height > length - at - 2)
            break;
        sizes += (sizes.empty() ? "" : " ") + std::to_string(width) + "x" + std::to_string(height);
        if (found.isNull() && width == static_cast<unsigned long>(size) && height == static_cast<unsigned long>(size)) {
            found = QImage(size, size, QImage::Format_ARGB32);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    found.setPixel(x, y, static_cast<QRgb>(items[at + 2 + static_cast<unsigned long>(y * size + x)]));
        }
        at += 2 + width * height;
    }
    XFree(data);
    std::printf("%s\n", sizes.c_str());
    if (found.isNull())
        return fail("the icon has no image of that size");
    return found.save(QString::fromLocal8Bit(file), "PNG") ? 0 : fail("cannot write the PNG file");
}

bool load(const char* file, QImage& image)
{
    image = QImage(QString::fromLocal8Bit(file));
    return !image.isNull();
}

// Calls visit(x, y, pixel) for every pixel of rect in the PNG file; returns the
// failure's message, or nullptr.
template <class Visit>
const char* visitPixels(const char* file, const QRect& rect, Visit visit)
{
    QImage image;
    if (!load(file, image))
        return "cannot read the PNG file";
    if (!image.rect().contains(rect))
        return "the rectangle lies outside the image";
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            visit(x, y, image.pixel(x, y));
    }
    return nullptr;
}

int count(const char* file, const QRect& rect)
{
    long black = 0, white = 0, other = 0;
    const char* failure = visitPixels(file, rect, [&](int, int, QRgb pixel) {
        pixel &= 0xffffffu;
        if (pixel == 0)
            ++black;
        else if (pixel == 0xffffffu)
            ++white;
        else
            ++other;
    });
    if (failure != nullptr)
        return fail(failure);
    std::printf("black %ld white %ld other %ld\n", black, white, other);
    return 0;
}

int tint(const char* file, const QRect& rect)
{
    long red = 0, green = 0;
    const char* failure = visitPixels(file, rect, [&](int, int, QRgb pixel) {
        red += qRed(pixel) > std::max(qGreen(pixel), qBlue(pixel)) + 50 ? 1 : 0;
        green += qGreen(pixel) > std::max(qRed(pixel), qBlue(pixel)) + 50 ? 1 : 0;
    });
    if (failure != nullptr)
        return fail(failure);
    std::printf("red %ld green %ld\n", red, green);
    return 0;
}

int whiteBox(const char* file, const QRect& rect)
{
    QRect box;
    const char* failure = visitPixels(file, rect, [&](int x, int y, QRgb pixel) {
        if ((pixel & 0xffffffu) == 0xffffffu)
            box |= QRect(x, y, 1, 1);
    });
    if (failure != nullptr)
        return fail(failure);
    if (box.isNull())
        return fail("no white pixel in the rectangle");
    std::printf("%d %d %d %d\n", box.x(), box.y(), box.width(), box.height());
    return 0;
}

int compare(const char* file, int left, int top, const char* referenceFile, const QSize& size)
{
    QImage image, reference;
    if (!load(file, image) || !load(referenceFile, reference))
        return fail("cannot read a picture file");
    if (size.isValid()) {
        // Pixel (x, y) repeats the reference's (floor(x * w / W), floor(y * h / H)).
        const QImage from = reference.convertToFormat(QImage::Format_RGB32);
        reference = QImage(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                reference.setPixel(x, y,
                                   from.pixel(static_cast<int>(qint64(x) * from.width() / size.width()),
                                              static_cast<int>(qint64(y) * from.height() / size.height())));
        }
    }
    const QRect rect(QPoint(left, top), reference.size());
    if (!image.rect().contains(rect))
        return fail("the picture does not fit in the image at that place");
    long same = 0, close = 0;
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x) {
            const QRgb a = image.pixel(left + x, top + y);
            const QRgb b = reference.pixel(x, y);
            const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                             std::abs(qBlue(a) - qBlue(b))});
            same += difference == 0 ? 1 : 0;
            close += difference <= closeTolerance ? 1 : 0;
        }
    }
    std::printf("same %ld close %ld total %ld\n", same, close, static_cast<long>(rect.width()) * rect.height());
    return 0;
}

int glyph(const char* file, int left, int top, int side, const char* sheetFile, int Cells = 71)
{
    constexpr int Cell = 60, Columns = 4;
    QImage image, sheet;
    if (!load(file, image) || !load(sheetFile, sheet))
        return fail("cannot read a picture file");
    if (side <= 0 || !image.rect().contains(QRect(left, top, side, side)))
        return fail("the glyph area lies outside the image");
    if (sheet.width() < Columns * Cell || sheet.height() < (Cells + Columns - 1) / Columns * Cell)
        return fail("the sheet is too small");
    const auto dark = [](QRgb pixel) { return qGray(pixel) < 128; };
    int best = -1;
    long bestSame = -1;
    for (int n = 0; n < Cells; ++n) {
        const int cellX = Cell * (n % Columns), cellY = Cell * (n / Columns);
        long same = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const bool shown = dark(image.pixel(left + x, top + y));
                const bool wanted = dark(sheet.pixel(cellX + x * Cell / side, cellY + y * Cell / side));
                same += shown == wanted ? 1 : 0;
            }
        }
        if (same > bestSame) {
            bestSame = same;
            best = n;
        }
    }
    std::printf("cell %d same %ld total %ld\n", best, bestSame, static_cast<long>(side) * side);
    return 0;
}

QRect rectOf(char* argv[])
{
    return {std::atoi(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3])};
}

// The verbs that talk to the X server.
int withDisplay(const std::string& command, char* argv[])
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return fail("cannot open the display");
    int result = 0;
    if (command == "find")
        result = findWindows(display, argv[2]);
    else if (command == "close")
        result = closeWindow(display, windowOf(argv[2]));
    else if (command == "frame")
        result = frameOf(display, windowOf(argv[2]));
    else if (command == "wm-close")
        result = wmClose(display, windowOf(argv[2]));
    else if (command == "maximise")
        result = maximise(display, windowOf(argv[2]));
    else if (command == "frame-hints")
        result = frameHints(display, windowOf(argv[2]));
    else if (command == "icon")
        result = icon(display, windowOf(argv[2]), std::atoi(argv[3]), argv[4]);
    else if (command == "screen")
        result = screenShot(display, windowOf(argv[2]), argv[3]);
    else
        result = shot(display, windowOf(argv[2]), argv[3]);
    XCloseDisplay(display);
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string command = argc > 1 ? argv[1] : "";
    if ((command == "find" || command == "close" || command == "frame" || command == "wm-close" || command == "maximise"
         || command == "frame-hints")
        && argc == 3)
        return withDisplay(command, argv);
    if (((command == "shot" || command == "screen") && argc == 4) || (command == "icon" && argc == 5))
        return withDisplay(command, argv);
    if (command == "count" && argc == 7)
        return count(argv[2], rectOf(argv + 3));
    if (command == "tint" && argc == 7)
        return tint(argv[2], rectOf(argv + 3));
    if (command == "white-box" && argc == 7)
        return whiteBox(argv[2], rectOf(argv + 3));
    if (command == "compare" && (argc == 6 || argc == 8)) {
        const QSize size = argc == 8 ? QSize(std::atoi(argv[6]), std::atoi(argv[7])) : QSize();
        return compare(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5], size);
    }
    if (command == "glyph" && argc == 7)
        return glyph(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), argv[6]);
    if (command == "glyph" && argc == 8 && std::atoi(argv[7]) > 0)
        return glyph(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), argv[6], std::atoi(argv[7]));
    std::fprintf(stderr,
                 "usage: x11probe find TITLE | close WINDOW | wm-close WINDOW | maximise WINDOW | frame WINDOW\n"
                 "       | frame-hints WINDOW | shot WINDOW FILE | screen WINDOW FILE | icon WINDOW SIZE FILE\n"
                 "       | count FILE X Y W H | tint FILE X Y W H\n"
                 "       | white-box FILE X Y W H | compare FILE X Y REF [W H] | glyph FILE X Y SIDE SHEET [CELLS]\n");
    return 2;
}
