/* Reads what Windows itself holds about the program's windows, for the tests of
 * the window behaviours under Wine, where the X window manager only sees Wine's
 * translation of it. Windows are named by their X window ids, as the tests'
 * xdotool and x11probe name them (Wine keeps each top-level window's X id in a
 * window property).
 *
 *   window_probe.exe style XID    the window's frame as Windows has it: words of
 *                                 caption sysmenu minimizebox maximizebox
 *                                 thickframe dlgframe border dlgmodalframe
 *   window_probe.exe foreground   the X id of the foreground window (0 if none,
 *                                 or one that Wine did not make)
 *   window_probe.exe zorder       the X ids of the visible top-level windows,
 *                                 top first, one a line
 *   window_probe.exe popups       the X ids of the visible popups (menus, lists
 *                                 opened from a box), top first, one a line
 *   window_probe.exe clipboard    the text on the clipboard (CF_UNICODETEXT) in
 *                                 UTF-8; fails if it holds no text
 *   window_probe.exe exit-code XID  waits (at most 60 s) for the process of that
 *                                 window to end and prints its exit code as
 *                                 Windows keeps it: the one a process gives itself,
 *                                 or the one it was ended with
 *   window_probe.exe end-session XID query|cancel|end
 *                                 sends what Windows sends at a sign-out to every
 *                                 top-level window of that window's process, shown
 *                                 or not: WM_QUERYENDSESSION (query; prints "yes"
 *                                 when every window answered TRUE, else "no"), or
 *                                 WM_ENDSESSION with FALSE (cancel: the sign-out
 *                                 called off) or TRUE (end); each message waits
 *                                 at most 20 s for its answer */

#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

static const char xid_property[] = "__wine_x11_whole_window";

static unsigned long xid_of(HWND window)
{
    return window ? (unsigned long)(ULONG_PTR)GetPropA(window, xid_property) : 0;
}

struct search {
    unsigned long xid;
    HWND found;
};

static BOOL CALLBACK match_xid(HWND window, LPARAM data)
{
    struct search *search = (struct search *)data;
    if (xid_of(window) != search->xid)
        return TRUE;
    search->found = window;
    return FALSE;
}

static BOOL CALLBACK print_if_visible(HWND window, LPARAM data)
{
    (void)data;
    if (IsWindowVisible(window) && xid_of(window))
        printf("%lu\n", xid_of(window));
    return TRUE;
}

/* Qt names the window class of a popup so (its menus, a box's list). */
static BOOL CALLBACK print_if_popup(HWND window, LPARAM data)
{
    char name[256];
    (void)data;
    if (IsWindowVisible(window) && xid_of(window) && GetClassNameA(window, name, sizeof name)
        && strstr(name, "Popup"))
        printf("%lu\n", xid_of(window));
    return TRUE;
}

static int print_style(unsigned long xid)
{
    struct search search = {xid, NULL};
    LONG style, extended;
    EnumWindows(match_xid, (LPARAM)&search);
    if (!search.found) {
        fprintf(stderr, "no top-level window has the X id %lu\n", xid);
        return 1;
    }
    style = GetWindowLongW(search.found, GWL_STYLE);
    extended = GetWindowLongW(search.found, GWL_EXSTYLE);
    /* WS_CAPTION is WS_BORDER | WS_DLGFRAME: the caption is named for itself. */
    if ((style & WS_CAPTION) == WS_CAPTION)
        printf("caption ");
    else if (style & WS_DLGFRAME)
        printf("dlgframe ");
    else if (style & WS_BORDER)
        printf("border ");
    if (style & WS_SYSMENU)
        printf("sysmenu ");
    if (style & WS_MINIMIZEBOX)
        printf("minimizebox ");
    if (style & WS_MAXIMIZEBOX)
        printf("maximizebox ");
    if (style & WS_THICKFRAME)
        printf("thickframe ");
    if (extended & WS_EX_DLGMODALFRAME)
        printf("dlgmodalframe ");
    printf("\n");
    return 0;
}

static int print_clipboard(void)
{
    HANDLE data;
    const wchar_t *text;
    char *utf8;
    int size;
    if (!OpenClipboard(NULL)) {
        fprintf(stderr, "the clipboard cannot be opened\n");
        return 1;
    }
    data = GetClipboardData(CF_UNICODETEXT);
    text = data ? GlobalLock(data) : NULL;
    if (!text) {
        CloseClipboard();
        fprintf(stderr, "the clipboard holds no text\n");
        return 1;
    }
    size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    utf8 = malloc(size > 0 ? size : 1);
    if (utf8 && size > 0 && WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, size, NULL, NULL) > 0)
        fputs(utf8, stdout);
    free(utf8);
    GlobalUnlock(data);
    CloseClipboard();
    return 0;
}

static int print_exit_code(unsigned long xid)
{
    struct search search = {xid, NULL};
    DWORD pid = 0, code = 0;
    HANDLE process;
    EnumWindows(match_xid, (LPARAM)&search);
    if (!search.found || !GetWindowThreadProcessId(search.found, &pid)) {
        fprintf(stderr, "no top-level window has the X id %lu\n", xid);
        return 1;
    }
    process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) {
        fprintf(stderr, "the process %lu cannot be opened\n", pid);
        return 1;
    }
    /* Told once the handle is open: the caller may end the process from now on. */
    printf("waiting\n");
    fflush(stdout);
    if (WaitForSingleObject(process, 60000) != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &code)) {
        fprintf(stderr, "the process %lu did not end\n", pid);
        CloseHandle(process);
        return 1;
    }
    CloseHandle(process);
    printf("%lu\n", code);
    return 0;
}

struct session_message {
    DWORD pid;
    UINT message;
    WPARAM wparam;
    int windows;
    int refused;
};

static BOOL CALLBACK send_session_message(HWND window, LPARAM data)
{
    struct session_message *sent = (struct session_message *)data;
    DWORD pid = 0;
    DWORD_PTR answer = 0;
    if (!GetWindowThreadProcessId(window, &pid) || pid != sent->pid)
        return TRUE;
    ++sent->windows;
    if (!SendMessageTimeoutW(window, sent->message, sent->wparam, ENDSESSION_LOGOFF, SMTO_NORMAL, 20000, &answer)
        || (sent->message == WM_QUERYENDSESSION && answer != TRUE))
        ++sent->refused;
    return TRUE;
}

static int end_session(unsigned long xid, const char *step)
{
    struct search search = {xid, NULL};
    struct session_message sent = {0, WM_QUERYENDSESSION, 0, 0, 0};
    if (strcmp(step, "cancel") == 0 || strcmp(step, "end") == 0) {
        sent.message = WM_ENDSESSION;
        sent.wparam = strcmp(step, "end") == 0;
    } else if (strcmp(step, "query") != 0) {
        fprintf(stderr, "end-session: query, cancel or end, not %s\n", step);
        return 2;
    }
    EnumWindows(match_xid, (LPARAM)&search);
    if (!search.found || !GetWindowThreadProcessId(search.found, &sent.pid)) {
        fprintf(stderr, "no top-level window has the X id %lu\n", xid);
        return 1;
    }
    EnumWindows(send_session_message, (LPARAM)&sent);
    if (sent.message == WM_QUERYENDSESSION)
        printf("%s\n", sent.refused == 0 ? "yes" : "no");
    else if (sent.refused != 0)
        printf("%d of %d windows did not answer\n", sent.refused, sent.windows);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 3 && strcmp(argv[1], "style") == 0)
        return print_style(strtoul(argv[2], NULL, 0));
    if (argc == 2 && strcmp(argv[1], "foreground") == 0) {
        printf("%lu\n", xid_of(GetForegroundWindow()));
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "zorder") == 0) {
        EnumWindows(print_if_visible, 0);
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "popups") == 0) {
        EnumWindows(print_if_popup, 0);
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "clipboard") == 0)
        return print_clipboard();
    if (argc == 3 && strcmp(argv[1], "exit-code") == 0)
        return print_exit_code(strtoul(argv[2], NULL, 0));
    if (argc == 4 && strcmp(argv[1], "end-session") == 0)
        return end_session(strtoul(argv[2], NULL, 0), argv[3]);
    fprintf(stderr, "usage: window_probe style XID | foreground | zorder | popups | clipboard | exit-code XID"
                    " | end-session XID query|cancel|end\n");
    return 2;
}
