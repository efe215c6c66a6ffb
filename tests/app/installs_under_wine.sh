#!/bin/sh
# The Windows installer under Wine, on the current X display (under a window
# manager): a quiet install for the user alone puts the program in the
# user's programs folder, its entry in the installed programs with its
# version and publisher, and the Start-menu shortcut «Подсчёт символов»,
# which starts the window Form1; a quiet uninstall then leaves the prefix's
# files as they were before the install, and nothing in the registry.
#   installs_under_wine.sh charcount.msi VERSION
set -u
msi=$1
version=$2
. "$(dirname "$0")/form1_window.sh"

fail() {
    echo "$1"
    exit 1
}

# A Wine prefix of its own (see starts_under_wine.sh), in which Wine makes no
# desktop entries of its own for the shortcut.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/charcount-install.XXXXXX")
export WINEPREFIX
export WINEDLLOVERRIDES='mscoree,mshtml=,winemenubuilder.exe=d'
before=$(mktemp)
after=$(mktemp)
cleanup() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    rm -rf "$WINEPREFIX" "$before" "$after"
}
trap cleanup EXIT
wine wineboot --init </dev/null >/dev/null 2>&1
wineserver -w
# Every file and folder of the prefix's C: drive but the two folders where
# Windows Installer itself keeps the packages and icons of what is
# installed: it makes them at the first install and leaves them, empty,
# after the last uninstall (Windows has them from the start).
files() {
    (cd "$WINEPREFIX/drive_c" && find . ! -path ./windows/Installer \
        ! -path "./users/$(id -un)/AppData/Roaming/Microsoft/Installer" | LC_ALL=C sort)
}
files >"$before"

package=$(winepath -w "$msi")
wine msiexec /i "$package" /qn </dev/null >/dev/null 2>&1 || fail "msiexec /i failed: $?"
programs="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/charcount"
[ -f "$programs/charcount.exe" ] || fail "charcount.exe is not in the user's programs folder"
shortcut="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Подсчёт символов.lnk"
[ -f "$shortcut" ] || fail "no Start-menu shortcut «Подсчёт символов»"
echo "installed: $(cd "$programs" && find . -type f | wc -l) files in the user's programs folder, and the shortcut"

# The installed programs' entries, read from an export of the registry (its
# console output has only the console's code page).
installed() {
    wine reg export 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 'C:\installed.reg' /y \
        </dev/null >/dev/null 2>&1
    iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/installed.reg" | tr -d '\r'
    rm -f "$WINEPREFIX/drive_c/installed.reg"
}
entry=$(installed)
echo "$entry" | grep -q '^"DisplayName"="Подсчёт символов"$' || fail "no entry «Подсчёт символов» among the installed programs"
echo "$entry" | grep -q "^\"DisplayVersion\"=\"$version\"$" || fail "the installed programs' entry lacks the version $version"
echo "$entry" | grep -q '^"Publisher"="charcount developers"$' || fail "the installed programs' entry lacks the publisher"
echo "the installed programs list «Подсчёт символов» $version by charcount developers"

# The shortcut, opened as the Start menu opens it.
wine start "$(winepath -w "$shortcut")" </dev/null >/dev/null 2>&1
wait_for_form1
[ -n "$window" ] || fail "the shortcut did not start the window Form1"
echo "the shortcut starts the window Form1"
xdotool windowactivate --sync "$window" key alt+F4
for _ in $(seq 200); do
    xdotool search --onlyvisible --name '^Form1$' >/dev/null 2>&1 || break
    sleep 0.1
done
wineserver -w

wine msiexec /x "$package" /qn </dev/null >/dev/null 2>&1 || fail "msiexec /x failed: $?"
wineserver -w
files >"$after"
if ! diff "$before" "$after"; then
    fail "the uninstall left the prefix's files otherwise than before the install"
fi
wine reg query 'HKCU\Software\charcount' >/dev/null 2>&1 && fail "the uninstall left HKCU\\Software\\charcount"
installed | grep -q 'Подсчёт символов' && fail "the uninstall left the installed programs' entry"
echo "the uninstall leaves the prefix's $(wc -l <"$before") files and folders as they were, and nothing in the registry"
