#!/bin/sh
# The simulation-side reader (resources/StimuliClass.pas, built by Free Pascal in
# Delphi mode) reads the demo's stimulus file as pexaro-cli does, holds the last
# value after the end, and refuses a truncated file.
# Usage: pascal_reader_test.sh FPC PEXARO_CLI SOURCE_DIR WORK_DIR
set -eu
FPC=$1 CLI=$2 SOURCE=$3 WORK=$4
rm -rf "$WORK" && mkdir -p "$WORK"
"$FPC" -Mdelphi -dSIMUL -B -Fu"$SOURCE/resources" -FE"$WORK" -o"$WORK/StimuliDump" \
    "$SOURCE/tests/core/stimuli/pascal/StimuliDump.pas" >"$WORK/fpc.log" 2>&1 || { cat "$WORK/fpc.log"; exit 1; }
DAT="$SOURCE/examples/demo/Stimuli/Perturbation.dat"
COUNT=$("$CLI" stimulus show "$DAT" | sed -n 's/^Échantillons : //p')
"$CLI" stimulus show "$DAT" | sed '1,/^Valeurs :$/d' >"$WORK/expected.txt"
# One read more than the samples: the last value is held.
"$WORK/StimuliDump" "$DAT" Moteur $((COUNT + 1)) >"$WORK/pascal.txt"
head -2 "$WORK/pascal.txt" | grep -qx "FEG 1000"
sed '1,2d' "$WORK/pascal.txt" >"$WORK/values.txt"
tail -1 "$WORK/expected.txt" >>"$WORK/expected.txt"
# Both print the same numbers (compared as numbers: formats differ).
paste "$WORK/expected.txt" "$WORK/values.txt" | awk '{ d = $1 - $2; if (d < -1e-6 || d > 1e-6) { print "ligne " NR ": " $0; bad = 1 } } END { exit bad }'
[ "$(wc -l <"$WORK/values.txt")" -eq $((COUNT + 1)) ]
head -c 100 "$DAT" >"$WORK/tronque.dat"
if "$WORK/StimuliDump" "$WORK/tronque.dat" Moteur 1 >"$WORK/refus.txt"; then exit 1; fi
grep -q "n'est pas lisible" "$WORK/refus.txt"
echo "StimuliClass.pas : $COUNT valeurs lues comme pexaro-cli"
