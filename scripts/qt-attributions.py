#!/usr/bin/env python3
"""The attributions of Qt's source that a program linked statically with Qt
Core, Qt Gui and Qt Widgets (with the windows platform and the windowsvista
style, which Qt counts as parts of those modules) carries, read from the
qt_attribution.json files under NOTICES/src (scripts/qt-notices.sh).

  qt-attributions.py NOTICES          prints the files to copy, one a line
  qt-attributions.py NOTICES ZIP DIR  checks that every such attribution and
                                      the licence files it names are in ZIP
                                      under DIR, and prints how many were
"""
import json
import os
import sys
import zipfile

LINKED_MODULES = {"qtcore", "qtgui", "qtwidgets"}

# Attributions of those modules for code the program's Qt does not build:
# other systems, or features configured out (scripts/build-qt-windows.sh).
NOT_BUILT = {
    "android-gradle-wrapper": "Android",
    "android-native-style": "Android",
    "cocoa-platform-plugin": "macOS",
    "qeventdispatcher_cf": "macOS",
    "forkfd": "Unix",
    "xcb-xinput": "X11",
    "vera_font": "WebAssembly",
    "dejayvu": "WebAssembly",
    "pixman": "ARM NEON",
    "libjpeg": "configured out (-no-libjpeg)",
    "opengl-headers": "configured out (-no-opengl)",
    "opengl-es2-headers": "configured out (-no-opengl)",
    "VulkanMemoryAllocator": "configured out (-no-feature-vulkan)",
    "vulkan-xml-spec": "configured out (-no-feature-vulkan)",
}


def attributions(notices):
    """(Id, the json's path, the licence files' paths) of each linked one,
    paths relative to NOTICES/src."""
    src = os.path.join(notices, "src")
    for folder, _, files in sorted(os.walk(src)):
        if "qt_attribution.json" not in files:
            continue
        path = os.path.relpath(os.path.join(folder, "qt_attribution.json"), src)
        with open(os.path.join(src, path), encoding="utf-8") as f:
            entries = json.loads(f.read(), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            if entry.get("QDocModule") not in LINKED_MODULES or entry["Id"] in NOT_BUILT:
                continue
            # Public-domain code names no licence file.
            licences = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if "LicenseFile" in entry else [])
            yield entry["Id"], path, [
                os.path.normpath(os.path.join(os.path.dirname(path), name)) for name in licences]


def main():
    notices = sys.argv[1]
    if len(sys.argv) == 2:
        for _, path, licences in attributions(notices):
            print(path, *licences, sep="\n")
        return
    zip_path, prefix = sys.argv[2], sys.argv[3]
    with zipfile.ZipFile(zip_path) as z:
        names = set(z.namelist())
        missing = []
        count = 0
        for identifier, path, licences in attributions(notices):
            count += 1
            member = f"{prefix}/{path}"
            if member not in names or f'"{identifier}"' not in z.read(member).decode("utf-8"):
                missing.append(f"{identifier}: {member}")
            missing += [f"{identifier}: {prefix}/{name}" for name in licences if f"{prefix}/{name}" not in names]
    if missing:
        sys.exit("not in the zip:\n  " + "\n  ".join(missing))
    print(f"{zip_path}: all {count} attributions of Qt Core, Gui and Widgets, with their licences")


main()
