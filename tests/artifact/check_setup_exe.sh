#!/usr/bin/env bash
# The 32-bit setup.exe: a PE32 GUI program that asks for administrator rights, carries a
# version resource, carries no debug sections, needs no DLL beside it (only the system's own) and
# keeps its sections on page boundaries in the file, so the embedded payload is mapped, not read,
# at start.
set -u
exe=$1 objdump=$2
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi; }
kind=$(file -b "$exe")
echo "file: $kind"
check "PE32 GUI executable" '[[ $kind == "PE32 executable (GUI) Intel 80386"* ]]'
check "manifest requests administrator rights" 'grep -aq "requireAdministrator" "$exe"'
check "version resource" 'LC_ALL=C grep -aq "V.S._.V.E.R.S.I.O.N._.I.N.F.O" "$exe"'
sections=$("$objdump" -h "$exe" | awk '$1 ~ /^[0-9]+$/ {print $2}')
echo "sections: $(echo $sections)"
# Unresolved long names ("/4") would be debug sections left without their symbol table.
check "no debug sections" '! grep -Eq "^(\.z?debug|/[0-9])" <<<"$sections"'
alignment=$("$objdump" -p "$exe" | awk '/^FileAlignment/{print $2}')
check "sections page-aligned in the file (FileAlignment $alignment)" '[ "$alignment" = 00001000 ]'
dlls=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
echo "imports: $(echo $dlls)"
allowed=' advapi32.dll comctl32.dll comdlg32.dll crypt32.dll gdi32.dll gdiplus.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll version.dll wininet.dll wintrust.dll '
for d in $dlls; do
  check "$d is a system DLL" '[[ $allowed == *" $d "* ]]'
done
exit $fail
