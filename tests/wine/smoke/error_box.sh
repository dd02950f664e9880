#!/usr/bin/env bash
# Files that cannot be opened show the "Error" box with the reader's text,
# characters outside ASCII included, and the program goes on once it is
# dismissed: a malformed file, a file whose parse error quotes "é" and "歩",
# and the NUL device (no file on disk, refused at once).
. "$(dirname "$0")/lib.sh"

# The box's text as Wine's message box trace shows it in pelmora.log
# (characters outside ASCII as \XXXX, their UTF-16 code). Wine's own
# processes that a program of ours happens to start (its desktop, say) share
# the program's output and trace: a box of Wine's crash handler for one of
# them is not ours. Were it ours that crashed, the default graph and the exit
# code checked below would tell.
box_text() {
  sed -n 's/.*trace:msgbox:MSGBOX_OnInit L"\(.*\)"$/\1/p' "$work/pelmora.log" |
    grep -v '^A program on your system has crashed'
}

# Starts pelmora.exe on $1, expects the box with text $2, dismisses it and
# checks that the default graph is drawn and Alt+F4 ends the program.
expect_error() {
  local file=$1 text=$2 win box
  WINEDEBUG=-all,+msgbox start_pelmora "$file"
  win=$(wait_window Pelmora) || fail "no window named Pelmora appeared for $file"
  box=$(wait_window Error) || fail "no Error box for $file"
  [ "$(box_text)" = "$text" ] || fail "the Error box for $file reads: $(box_text)"
  dismiss_error_box "$box" || fail "the Error box did not close on Return"
  sleep 1
  shows_default_graph "$win" || fail "the default graph is not shown after the Error box for $file"
  close_expecting_exit_0 "$win" alt+F4
}

cp "$data/malformed.bt" broken.bt
expect_error broken.bt 'Failed to parse blend graph file. Error: [json.exception.parse_error.101] parse error at line 1, column 51: syntax error while parsing object - unexpected end of input; expected '"'}'"
cmp -s broken.bt "$data/malformed.bt" || fail "the malformed file was changed"

printf '["\xc3\xa9\xe6\xad\xa9\x01"]' > quoted.bt
expect_error quoted.bt 'Failed to parse blend graph file. Error: [json.exception.parse_error.101] parse error at line 1, column 8: syntax error while parsing value - invalid string: control character U+0001 (SOH) must be escaped to \\u0001; last read: '"'"'\"\00e9\6b69<U+0001>'"'"

expect_error NUL 'Failed to open file.\nNUL: is not a regular file (a pipe, a device or a socket)'
echo "PASSED"
