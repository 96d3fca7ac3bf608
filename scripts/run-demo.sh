#!/bin/sh
# Installs what is needed, builds, and runs Pexaro on the bundled demo experiment:
# the workstation when a display is available, else the headless pipeline.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
BUILD_DIR=${PEXARO_BUILD_DIR:-build}

# The demo is copied, so that what the user changes never touches the bundled one;
# a copy the user already worked on is kept as it is.
WORK="$PWD/$BUILD_DIR/demo"
mkdir -p "$WORK"
for f in examples/demo/*; do
    [ -e "$WORK/$(basename "$f")" ] || cp -r "$f" "$WORK/"
done
DEMO="$WORK/demo.dcm"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$BUILD_DIR/bin/pexaro" "$DEMO"
fi

RESULTS="$PWD/$BUILD_DIR/demo-results"
mkdir -p "$RESULTS"
echo "Pas d'écran : la chaîne sans fenêtre est lancée sur l'expérience de démonstration."
"$BUILD_DIR/bin/pexaro-cli" info "$DEMO" | tee "$RESULTS/info.txt"
"$BUILD_DIR/bin/pexaro-cli" check "$DEMO" 2>&1 | tee "$RESULTS/check.txt"
"$BUILD_DIR/bin/pexaro-cli" organisation "$DEMO" 2>&1 | tee "$RESULTS/organisation.txt"
"$BUILD_DIR/bin/pexaro-cli" options "$DEMO" 2>&1 | tee "$RESULTS/options.txt"
"$BUILD_DIR/bin/pexaro-cli" generate "$DEMO" 2>&1 | tee "$RESULTS/generation.txt"
"$BUILD_DIR/bin/pexaro-cli" compile "$DEMO" 2>&1 | tee "$RESULTS/compilation.txt"
# Without hardware the tests run on the virtual ADwin and record as a real run would.
# The demo's trials end by themselves within seconds; a copy changed so that one
# never ends is stopped after a minute of virtual time rather than left running.
for st in Repos Perturbation; do
    "$BUILD_DIR/bin/pexaro-cli" run "$DEMO" --test "$st" --max-trial-seconds 60 2>&1 | tee "$RESULTS/test_$st.txt"
done
# The same trial types simulated on the PC through their Pascal library.
for st in Repos Perturbation; do
    "$BUILD_DIR/bin/pexaro-cli" simulate "$DEMO" --st "$st" --duration 2 --record "$RESULTS/simulation_$st" 2>&1 |
        tee "$RESULTS/simulation_$st.txt"
done
echo
echo "Résultats : $RESULTS (info.txt, check.txt, organisation.txt, options.txt, generation.txt, compilation.txt,"
echo "           test_Repos.txt, test_Perturbation.txt, simulation_Repos.txt, simulation_Perturbation.txt,"
echo "           et les canaux simulés dans simulation_Repos/, simulation_Perturbation/)"
echo "Programmes ADbasic et fichiers process : $WORK/BinSources"
echo "Enregistrements des tests (.sau) : $WORK/Test_Repos, $WORK/Test_Perturbation"
