#!/usr/bin/env bash
# The Windows DLLs' tables, read with objdump: gerber_filter.dll exports
# exactly the four entry points by plain name and imports only the two kernels
# and system DLLs; the kernels need nothing beyond system DLLs and each other.
# Usage: dll_tables_test.sh OBJDUMP BUILD_DIR
set -euo pipefail
objdump=$1
build=$2
failures=0

exports() {  # the names of a DLL's export table, one a line, sorted
    "$objdump" -p "$1" | awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && /^[ \t]*\[/ {print $NF; next} on {on = 0}' | sort
}
imports() {  # the DLLs a DLL imports from, lower case, sorted
    "$objdump" -p "$1" | awk '/DLL Name:/ {print tolower($3)}' | sort -u
}
expect() {  # what, expected, actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$(echo $2)" "$(echo $3)"
        failures=$((failures + 1))
    else
        printf 'ok   %s\n' "$1"
    fi
}
only_from() {  # what, allowed (space separated), actual
    local bad=""
    for dll in $3; do
        case " $2 " in *" $dll "*) ;; *) bad="$bad $dll" ;; esac
    done
    expect "$1" "" "$bad"
}

system="kernel32.dll msvcrt.dll ucrtbase.dll user32.dll gdi32.dll gdiplus.dll ole32.dll"
module=$build/gerber_filter.dll

expect "gerber_filter.dll exports" "$(printf '%s\n' DllMain fltInfo fltLoad fltSave | sort)" "$(exports "$module")"
module_imports=$(imports "$module")
expect "gerber_filter.dll imports both kernels" "nvimage.dll nvvector.dll" \
    "$(echo "$module_imports" | grep -E '^nv(image|vector)\.dll$' | xargs)"
only_from "gerber_filter.dll imports only the kernels and system DLLs" \
    "nvimage.dll nvvector.dll kernel32.dll msvcrt.dll ucrtbase.dll user32.dll" "$module_imports"
only_from "nvimage.dll imports only system DLLs" "$system" "$(imports "$build/nvimage.dll")"
only_from "nvvector.dll imports only nvimage.dll and system DLLs" "nvimage.dll $system" \
    "$(imports "$build/nvvector.dll")"
# The C++ runtime is inside each DLL, not beside it.
for dll in "$module" "$build/nvimage.dll" "$build/nvvector.dll"; do
    expect "$(basename "$dll") carries its C++ runtime" "" \
        "$(imports "$dll" | grep -E '^lib(stdc\+\+|gcc|winpthread)' | xargs)"
done
# The entry points are the __stdcall functions the header declares: each
# plain name leads to the address of the symbol NAME@BYTES, whose suffix only
# __stdcall functions carry (4 bytes of arguments, 12 for DllMain).
image_base=$("$objdump" -p "$module" | awk '$1 == "ImageBase" {print $2}')
declare -A rva
while read -r index address; do rva[$index]=$address; done < <(
    "$objdump" -p "$module" | sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] +base\[ *[0-9]*\] \([0-9a-f]*\) Export RVA/\1 \2/p')
nm=${objdump%objdump}nm  # the same toolchain's nm
symbol_at() {  # the decorated symbol at a virtual address, "none" when there is none
    "$nm" "$module" | awk -v a="$1" '!found && $1 == a && $3 ~ /@/ {print $3; found = 1} END {if (!found) print "none"}'
}
bound=""
while read -r index name; do
    bound="$bound $name=$(symbol_at "$(printf '%08x' $((0x$image_base + 0x${rva[$index]})))")"
done < <("$objdump" -p "$module" | awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next}
    on && /^[ \t]*\[/ {gsub(/[\[\]]/, ""); print $1, $2; next} on {on = 0}')
expect "the entry points are the __stdcall functions" \
    "DllMain=_DllMain@12 fltInfo=_fltInfo@4 fltLoad=_fltLoad@4 fltSave=_fltSave@4" "$(echo $bound)"
exit $((failures > 0))
