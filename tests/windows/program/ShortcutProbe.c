/* Reads a shortcut (.lnk) through the shell, as Explorer does, for the tests of
 * the installer. Runs under Wine.
 *
 *   shortcut_probe.exe FILE.lnk
 *
 * prints three lines in UTF-8: the shortcut's target, its "Start in" folder and
 * its description (the Start menu's tip). */

#define COBJMACROS
#include <windows.h>
#include <shlobj.h>
#include <stdio.h>

static void print_utf8(const wchar_t *text)
{
    char utf8[4 * MAX_PATH];
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
    if (length <= 0)
        utf8[0] = '\0';
    printf("%s\n", utf8);
}

int wmain(int argc, wchar_t **argv)
{
    IShellLinkW *link = NULL;
    IPersistFile *file = NULL;
    wchar_t path[MAX_PATH], folder[MAX_PATH], description[INFOTIPSIZE];
    HRESULT result;
    if (argc != 2) {
        fprintf(stderr, "usage: shortcut_probe FILE.lnk\n");
        return 2;
    }
    CoInitialize(NULL);
    result = CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkW, (void **)&link);
    if (SUCCEEDED(result))
        result = IShellLinkW_QueryInterface(link, &IID_IPersistFile, (void **)&file);
    if (SUCCEEDED(result))
        result = IPersistFile_Load(file, argv[1], STGM_READ);
    if (SUCCEEDED(result))
        result = IShellLinkW_GetPath(link, path, MAX_PATH, NULL, SLGP_RAWPATH);
    if (SUCCEEDED(result))
        result = IShellLinkW_GetWorkingDirectory(link, folder, MAX_PATH);
    if (SUCCEEDED(result))
        result = IShellLinkW_GetDescription(link, description, INFOTIPSIZE);
    if (FAILED(result)) {
        fprintf(stderr, "shortcut_probe: cannot read the shortcut (0x%08lx)\n", (unsigned long)result);
        return 1;
    }
    print_utf8(path);
    print_utf8(folder);
    print_utf8(description);
    if (file != NULL)
        IPersistFile_Release(file);
    IShellLinkW_Release(link);
    CoUninitialize();
    return 0;
}
