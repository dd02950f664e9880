#!/usr/bin/env bash
# pelmora.exe is linked statically: it needs no DLL but Windows' own (no
# libstdc++, libgcc or winpthread DLL of the compiler's).
. "$(dirname "$0")/lib.sh"

dlls=$(x86_64-w64-mingw32-objdump -p "$pelmora" | sed -n 's/.*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
for dll in $dlls; do
  case "$dll" in
    kernel32.dll|user32.dll|gdi32.dll|opengl32.dll|shell32.dll|comdlg32.dll|dwmapi.dll|msvcrt.dll) ;;
    *) fail "pelmora.exe needs $dll (all: $dlls)" ;;
  esac
done
[ -n "$dlls" ] || fail "objdump listed no DLLs"
echo "PASSED: $dlls"
