# What a screen-reader user hears: Orca, Debian's screen reader, started on
# the current X display and accessibility bus, speaking silently, and its log
# of every utterance read as it is written. Sourced by each
# scenario, which then starts the program, presses keys and waits for what
# Orca says. Needs: CHARCOUNT (the program), a window manager, an
# accessibility bus.

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
log=$work/orca.log
mark=0
orca_pid=
program_pid=

finish() {
    status=$?
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    # Orca starts only when no other Orca of the user runs: the next
    # scenario's waits until this one has ended.
    if [ -n "$orca_pid" ]; then
        kill "$orca_pid" 2>/dev/null
        for _ in $(seq 100); do
            kill -0 "$orca_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$orca_pid" 2>/dev/null
    fi
    wait 2>/dev/null
    rm -rf "$work"
    exit "$status"
}
trap finish EXIT INT TERM

fail() {
    echo "FAIL: $*"
    echo "Orca said, after the last match:"
    speech_after "$mark" | sed 's/^/    /'
    exit 1
}

# Every utterance in the log after line $1, one a line, as Orca logs it.
speech_after() {
    tail -n +"$(($1 + 1))" "$log" | grep -a 'SPEECH OUTPUT: ' | sed "s/^.*SPEECH OUTPUT: '//; s/'[^']*\$//"
}

# Waits up to $2 seconds (20 by default) for a log line after the mark that
# holds the fixed string $1, and moves the mark to it.
wait_for_log() {
    tries=$((${2:-20} * 10))
    while [ "$tries" -gt 0 ]; do
        found=$(tail -n +"$((mark + 1))" "$log" 2>/dev/null | grep -anF -m 1 -- "$1" | cut -d: -f1)
        if [ -n "$found" ]; then
            mark=$((mark + found))
            return 0
        fi
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

# Waits for Orca to say exactly $1 after the last match.
expect_said() {
    wait_for_log "SPEECH OUTPUT: '$1'" "${2:-20}" || fail "Orca did not say '$1'"
}

# The number of times Orca said exactly $1 between log lines $2 and $3.
times_said() {
    sed -n "$(($2 + 1)),$3p" "$log" | grep -acF -- "SPEECH OUTPUT: '$1'"
}

# Orca with a preferences folder of its own, speaking through a silent
# speech server, braille off, in English; its log goes to its terminal, a
# pseudo-terminal that `script` copies to the log unbuffered.
start_orca() {
    mkdir "$work/prefs"
    cat >"$work/prefs/user-settings.conf" <<'CONF'
{"general": {"enableSpeech": true, "speechServerFactory": "silent_speech", "enableBraille": false},
 "profiles": {"default": {"profile": ["Default", "default"]}},
 "pronunciations": {}, "keybindings": {}}
CONF
    : >"$log"
    PYTHONPATH=$here LC_ALL=C.UTF-8 \
        script -qfec "exec orca --user-prefs '$work/prefs' --debug-file /dev/tty" "$log" >/dev/null 2>&1 </dev/null &
    # Orca itself is the child of `script`.
    for _ in $(seq 100); do
        orca_pid=$(ps -o pid= --ppid "$!" | tr -d ' ')
        [ -n "$orca_pid" ] && break
        sleep 0.1
    done
    if ! wait_for_log 'ORCA: Starting registry' 60; then
        grep -aq 'Another screen reader process' "$log" && fail "another Orca of this user runs: Orca starts only alone"
        fail "Orca did not start"
    fi
    # Orca looks at the desktop's programs once it has started.
    sleep 1
}

# The program, in its own folder, with its settings there; Orca announces its
# window and the focused text area.
start_program() {
    mkdir -p "$work/home"
    HOME=$work/home XDG_CONFIG_HOME=$work/home/.config "$CHARCOUNT" "$@" &
    program_pid=$!
    expect_said 'Form1 frame.' 60
    expect_said "$(printf '\320\242\320\265\320\272\321\201\321\202') text."
}

# Types $1, letters and spaces, and waits for Orca's echo of each of its
# characters in turn.
type_echoed() {
    type_text "$1"
    rest=$1
    while [ -n "$rest" ]; do
        next=${rest%"${rest#?}"}
        rest=${rest#?}
        if [ "$next" = ' ' ]; then
            expect_said 'space '
        else
            expect_said "$next "
        fi
    done
}

key() {
    xdotool key --clearmodifiers "$@"
}

type_text() {
    xdotool type --delay 50 -- "$1"
}

# The accessible object of the program named $1: its press action done, or
# its centre on the screen, through the accessibility bus as a reader sees it.
atspi() {
    /usr/bin/python3 "$here/atspi_object.py" "$@"
}

# From the text area, as the program starts: Tab to the input field and the
# character typed there.
type_character() {
    key Tab
    expect_said 'Загрузить push button.'
    key Tab
    expect_said 'Подсчитать push button.'
    key Tab
    expect_said 'Символ text.'
    type_text "$1"
    expect_said "$1 "
}

# The same, then Shift+Tab back to «Подсчитать».
type_character_and_go_to_count() {
    type_character "$1"
    key shift+Tab
    expect_said 'Подсчитать push button.'
}

# Presses «Загрузить» from the text area, as the program starts, and waits for
# the dialog's name box.
open_the_dialog() {
    key Tab
    expect_said 'Загрузить push button.'
    key space
    expect_said 'Открыть dialog.'
    expect_said 'Имя файла: text.'
}
