/* Asks the Windows profile functions about settings files, for the settings tests
 * that compare this program's reader and writer with them. Runs under Wine.
 *
 *   profile_probe.exe LIST
 *
 * LIST has one request a line, fields split by tabs:
 *   R <file> <section> <key>          GetPrivateProfileStringA, buffer of 2048, default ""
 *   W <file> <section> <key> <value>  WritePrivateProfileStringA
 * and the answer to each is one line on standard output: the value text in hex
 * (an empty line for the empty text), or "ok" / "failed" for a write. */

#include <windows.h>
#include <stdio.h>
#include <string.h>

static char *field(char **rest)
{
    char *start = *rest;
    char *tab;
    if (start == NULL)
        return NULL;
    tab = strchr(start, '\t');
    if (tab != NULL) {
        *tab = '\0';
        *rest = tab + 1;
    } else {
        *rest = NULL;
    }
    return start;
}

int main(int argc, char **argv)
{
    static char line[8192];
    static char value[2048];
    FILE *list;
    if (argc != 2) {
        fprintf(stderr, "usage: profile_probe LIST\n");
        return 2;
    }
    list = fopen(argv[1], "rb");
    if (list == NULL) {
        fprintf(stderr, "profile_probe: cannot open %s\n", argv[1]);
        return 2;
    }
    while (fgets(line, sizeof line, list) != NULL) {
        char *rest = line;
        char *kind, *file, *section, *key;
        line[strcspn(line, "\r\n")] = '\0';
        kind = field(&rest);
        file = field(&rest);
        section = field(&rest);
        key = field(&rest);
        if (kind == NULL || file == NULL || section == NULL || key == NULL) {
            fprintf(stderr, "profile_probe: bad request\n");
            return 2;
        }
        if (kind[0] == 'R') {
            DWORD i;
            const DWORD length = GetPrivateProfileStringA(section, key, "", value, sizeof value, file);
            for (i = 0; i < length; ++i)
                printf("%02x", (unsigned char)value[i]);
            printf("\n");
        } else if (kind[0] == 'W') {
            const char *text = field(&rest);
            printf(WritePrivateProfileStringA(section, key, text != NULL ? text : "", file) ? "ok\n" : "failed\n");
        } else {
            fprintf(stderr, "profile_probe: unknown request %s\n", kind);
            return 2;
        }
    }
    fclose(list);
    return 0;
}
