#!/usr/bin/env python3
"""siloma.exe's resources as Windows reads them from the file: the icon group that
Qt's Windows plugin loads by the name IDI_ICON1, holding the あ pictures drawn for
each size (assets/icons/windows/, byte for byte); the application manifest
(resource 1 of type RT_MANIFEST: asInvoker, Windows 7 to 11, per-monitor DPI
awareness version 2, common controls 6); and every resource in Russian (0x419),
the language of the version block, whose strings name the program "Siloma" and
its developers and copyright as the installer's do.

With --installer, the installer's own manifest instead: DPI aware (sharp at any
density) and common controls 6 (the system's current look); and its version
strings: "Установка Siloma", the same developers and copyright.

Usage: resources.py SILOMA_EXE SOURCE_DIR
       resources.py --installer SETUP_EXE
"""
import struct
import sys
import xml.etree.ElementTree as ET

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
RUSSIAN = 0x419
ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
# Windows 7, 8, 8.1, 10 and 11.
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}

# The same developers and copyright in the program's and the installer's version
# information, as in LICENSE.
DEVELOPERS = {"CompanyName": "The Siloma developers", "LegalCopyright": "Copyright (c) 2026 The Siloma developers"}

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def resources(image: bytes) -> dict:
    """{(type, name, language): data} of a PE32+ file; a name is an int or a str."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise SystemExit("FAIL: not a PE file")
    sections, optional_size = struct.unpack_from("<H", image, pe + 6)[0], struct.unpack_from("<H", image, pe + 20)[0]
    optional = pe + 24
    if struct.unpack_from("<H", image, optional)[0] != 0x20B:
        raise SystemExit("FAIL: not a 64-bit program")
    base_rva = struct.unpack_from("<I", image, optional + 112 + 2 * 8)[0]
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            size, address, raw_size, raw = struct.unpack_from("<IIII", image, table + 40 * i + 8)
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise SystemExit(f"FAIL: address {rva:#x} lies in no section")

    base = offset(base_rva)

    def name_of(field):
        if field & 0x80000000:
            at = base + (field & 0x7FFFFFFF)
            length = struct.unpack_from("<H", image, at)[0]
            return image[at + 2:at + 2 + 2 * length].decode("utf-16-le")
        return field

    found = {}

    def walk(directory, path):
        named, numbered = struct.unpack_from("<HH", image, base + directory + 12)
        for i in range(named + numbered):
            field, target = struct.unpack_from("<II", image, base + directory + 16 + 8 * i)
            here = path + (name_of(field),)
            if target & 0x80000000:
                walk(target & 0x7FFFFFFF, here)
            else:
                rva, size = struct.unpack_from("<II", image, base + target)
                found[here] = image[offset(rva):offset(rva) + size]

    walk(0, ())
    return found


def version_strings(found) -> dict:
    """The strings of the version block's StringFileInfo: {key: value}."""
    blocks = [data for key, data in found.items() if key[0] == RT_VERSION]
    if not blocks:
        return {}
    data = blocks[0]
    strings = {}

    def node(at, depth):
        length, value_length, kind = struct.unpack_from("<HHH", data, at)
        end = data.index(b"\0\0", at + 6)
        while (end - at - 6) % 2:
            end = data.index(b"\0\0", end + 1)
        key = data[at + 6:end].decode("utf-16-le")
        child = (end + 2 + 3) & ~3
        if depth == 3:  # a String: its value, in UTF-16 when kind is 1
            strings[key] = data[child:child + 2 * value_length].decode("utf-16-le").rstrip("\0")
        else:
            child = (child + (value_length * (2 if kind else 1)) + 3) & ~3
            while child < at + length:
                child_length = struct.unpack_from("<H", data, child)[0]
                if child_length == 0:
                    break
                node(child, depth + 1)
                child = (child + child_length + 3) & ~3

    node(0, 0)
    return strings


def check_version(found, wanted):
    strings = version_strings(found)
    for key, value in wanted.items():
        check(strings.get(key) == value, f"version information {key} is {strings.get(key)!r}, not {value!r}")


def check_icon(found, source_dir):
    groups = {key: data for key, data in found.items() if key[0] == RT_GROUP_ICON}
    check([key[1] for key in groups] == ["IDI_ICON1"], f"icon groups {[key[1] for key in groups]}, not ['IDI_ICON1']")
    if not groups:
        return
    group = next(iter(groups.values()))
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    icons = {key[1]: data for key, data in found.items() if key[0] == RT_ICON}
    sizes = []
    for i in range(count):
        width, height, _, _, planes, bits, length, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        size = width or 256
        sizes.append(size)
        check(height == width and bits == 32, f"icon {size}: {width} x {height}, {bits} bits a pixel")
        picture = f"{source_dir}/assets/icons/windows/siloma-{size}.png"
        try:
            expected = open(picture, "rb").read()
        except OSError:
            check(False, f"icon {size}: no picture {picture}")
            continue
        check(icons.get(icon_id) == expected, f"icon {size} is not {picture}")
        check(len(expected) == length, f"icon {size}: the group gives {length} bytes")
    check(sorted(sizes) == ICON_SIZES, f"icon sizes {sorted(sizes)}, not {ICON_SIZES}")


def manifest_elements(found):
    """every(tag): the elements of the program's manifest (resource 1) of that tag."""
    manifests = {key: data for key, data in found.items() if key[0] == RT_MANIFEST}
    if not check(list(k[1] for k in manifests) == [1], f"manifests {list(k[1] for k in manifests)}, not [1]"):
        return None
    root = ET.fromstring(next(iter(manifests.values())))
    return lambda tag: [e for e in root.iter() if e.tag.rsplit("}", 1)[-1] == tag]


def common_controls(every):
    return [(e.get("name"), e.get("version"), e.get("publicKeyToken")) for e in every("assemblyIdentity")
            if e.get("name") == "Microsoft.Windows.Common-Controls"]


COMMON_CONTROLS_6 = [("Microsoft.Windows.Common-Controls", "6.0.0.0", "6595b64144ccf1df")]


def check_installer_manifest(found):
    every = manifest_elements(found)
    if every is None:
        return
    aware = [(e.text or "").strip() for e in every("dpiAware")]
    check(aware == ["true"], f"the installer's dpiAware {aware}, not ['true']")
    check(common_controls(every) == COMMON_CONTROLS_6, f"the installer's common controls {common_controls(every)}")


def check_manifest(found):
    every = manifest_elements(found)
    if every is None:
        return

    levels = [(e.get("level"), e.get("uiAccess")) for e in every("requestedExecutionLevel")]
    check(levels == [("asInvoker", "false")], f"execution levels {levels}")
    systems = {e.get("Id") for e in every("supportedOS")}
    check(systems == SUPPORTED_OS, f"supported systems {sorted(systems)}")
    awareness = [(e.tag, (e.text or "").strip()) for e in every("dpiAwareness")]
    check(awareness == [("{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness", "PerMonitorV2")],
          f"dpiAwareness {awareness}")
    aware = [(e.tag, (e.text or "").strip()) for e in every("dpiAware")]
    check(aware == [("{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware", "true/pm")],
          f"dpiAware {aware}")
    check(common_controls(every) == COMMON_CONTROLS_6, f"common controls {common_controls(every)}")


def main():
    if sys.argv[1] == "--installer":
        installer = resources(open(sys.argv[2], "rb").read())
        check_installer_manifest(installer)
        check_version(installer, dict(DEVELOPERS, FileDescription="Установка Siloma", ProductName="Siloma"))
        return report()
    program, source_dir = sys.argv[1], sys.argv[2]
    found = resources(open(program, "rb").read())
    check(any(key[0] == RT_VERSION for key in found), "no version information")
    languages = {(key[0], key[1]): key[2] for key in found}
    check(all(language == RUSSIAN for language in languages.values()),
          f"resources not in Russian: {[(t, n, hex(l)) for (t, n), l in languages.items() if l != RUSSIAN]}")
    check_icon(found, source_dir)
    check_manifest(found)
    check_version(found, dict(DEVELOPERS, FileDescription="Siloma", ProductName="Siloma"))
    return report()


def report():
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    if failures:
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
