#!/bin/sh
# The Debian package as a user gets it: built by cpack from the build tree (no
# second build), unpacked with dpkg -x into a temporary root, its programs run from
# there on the demo, with the application directory they find beside themselves.
# The desktop files are checked by the validators of the desktop when present.
# Usage: debian_package_test.sh BUILD_DIR SOURCE_DIR
set -eu
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

fail() {
    echo "ÉCHEC : $*"
    failures=$((failures + 1))
}
skip() {
    echo "ignoré : $*"
}
# contains TEXT PATTERN: TEXT holds the fixed string PATTERN.
contains() {
    printf '%s' "$1" | grep -qF -- "$2"
}

# --- The package -----------------------------------------------------------
(cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1) ||
    { cat "$WORK/cpack.log"; echo "ÉCHEC : cpack"; exit 1; }
set -- "$WORK"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { ls -l "$WORK/out"; echo "ÉCHEC : un seul paquet attendu"; exit 1; }
DEB=$1

# Libraries found by dpkg-shlibdeps, and what the programs load at run time.
depends=$(dpkg-deb -f "$DEB" Depends)
for package in libqt6widgets6 libqt6printsupport6 libqt6core6 libpugixml1v5 libxslt1.1 libxml2 \
               libstdc++6 libc6 qt6-qpa-plugins; do
    contains "$depends" "$package" || fail "Depends sans $package : $depends"
done

ROOT=$WORK/root
dpkg-deb -x "$DEB" "$ROOT"
PREFIX=$ROOT/usr
APP=$PREFIX/share/pexaro

# The texts that name the version follow the project's.
version=$(dpkg-deb -f "$DEB" Version)
grep -q "<release version=\"$version\"" "$PREFIX/share/metainfo/org.pexaro.Pexaro.metainfo.xml" ||
    fail "la description AppStream n'annonce pas la version $version du paquet"
for page in pexaro pexaro-cli pexaro-monitor-server; do
    grep -q "^\.TH .*\"Pexaro $version\"" "$PREFIX/share/man/man1/$page.1" ||
        fail "la page de manuel $page.1 n'annonce pas la version $version"
done

for file in bin/pexaro bin/pexaro-cli bin/pexaro-monitor-server share/pexaro/calibration.t91 \
            share/applications/org.pexaro.Pexaro.desktop share/metainfo/org.pexaro.Pexaro.metainfo.xml \
            share/mime/packages/pexaro.xml share/icons/hicolor/scalable/apps/org.pexaro.Pexaro.svg \
            share/icons/hicolor/16x16/apps/org.pexaro.Pexaro.png share/icons/hicolor/256x256/apps/org.pexaro.Pexaro.png \
            share/man/man1/pexaro.1 share/man/man1/pexaro-cli.1 share/man/man1/pexaro-monitor-server.1; do
    [ -f "$PREFIX/$file" ] || fail "absent du paquet : /usr/$file"
done
for program in bin/pexaro bin/pexaro-cli share/pexaro/ADbasic/ADbasic share/pexaro/ADbasic/ADbasicCompiler \
               share/pexaro/Execute share/pexaro/DCC32; do
    [ -x "$PREFIX/$program" ] || fail "non exécutable : /usr/$program"
done

# The application directory holds what the build tree's does: templates, help,
# plug-ins, compiler and its declaration files.
(cd "$BUILD/share/pexaro" && find . | sort) >"$WORK/built.txt"
(cd "$APP" && find . | sort) >"$WORK/installed.txt"
diff "$WORK/built.txt" "$WORK/installed.txt" >"$WORK/app-dir.diff" ||
    { cat "$WORK/app-dir.diff"; fail "le répertoire de l'application installé diffère de celui de la compilation"; }

# --- The programs, from the temporary root ------------------------------------
unset PEXARO_APP_DIR
export PEXARO_CONFIG_DIR="$WORK/config"
mkdir -p "$WORK/demo"
cp -r "$SOURCE"/examples/demo/* "$WORK/demo/"

help=$("$PREFIX/bin/pexaro-cli" --help) || fail "pexaro-cli --help"
contains "$help" "Utilisation" || fail "aide de pexaro-cli sans \"Utilisation\" : $help"
contains "$help" "Usage" && fail "aide de pexaro-cli en anglais : $help"

info=$("$PREFIX/bin/pexaro-cli" info "$WORK/demo/demo.dcm" 2>&1) || fail "pexaro-cli info : $info"
contains "$info" "Expérience :" || fail "pexaro-cli info ne décrit pas l'expérience : $info"
# The application directory is the installed one, found from the executable.
grep -qF "RepRacine=$APP/" "$PEXARO_CONFIG_DIR/Pexaro2.ini" ||
    fail "répertoire racine autre que $APP/ : $(grep RepRacine "$PEXARO_CONFIG_DIR/Pexaro2.ini")"
# Generation reads the installed templates, compilation runs the installed compiler.
generated=$("$PREFIX/bin/pexaro-cli" generate "$WORK/demo/demo.dcm" 2>&1) ||
    fail "pexaro-cli generate avec les modèles installés : $generated"
compiled=$("$PREFIX/bin/pexaro-cli" compile "$WORK/demo/demo.dcm" 2>&1) ||
    fail "pexaro-cli compile avec le compilateur installé : $compiled"

# The workstation's help needs no display.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$PREFIX/bin/pexaro" --help 2>&1) ||
    fail "pexaro --help sans affichage : $help"
contains "$help" "Affiche cette aide." || fail "aide de pexaro sans \"Affiche cette aide.\" : $help"
contains "$help" "Displays" && fail "aide de pexaro en anglais : $help"

# --- Desktop files ---------------------------------------------------------
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$PREFIX/share/applications/org.pexaro.Pexaro.desktop" || fail "desktop-file-validate"
else
    skip "desktop-file-validate absent (paquet desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$PREFIX/share/metainfo/org.pexaro.Pexaro.metainfo.xml" || fail "appstreamcli validate"
else
    skip "appstreamcli absent (paquet appstream)"
fi
if command -v man >/dev/null; then
    for page in pexaro pexaro-cli pexaro-monitor-server; do
        rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$PREFIX/share/man/man1/$page.1" 2>"$WORK/man.err") ||
            fail "man -l $page.1"
        [ -s "$WORK/man.err" ] && { cat "$WORK/man.err"; fail "avertissements de man pour $page.1"; }
        contains "$rendered" "SYNOPSIS" || fail "page de manuel $page.1 vide"
    done
else
    skip "man absent (paquet man-db)"
fi

# The protocol type, installed for one user as a file manager would see it; a
# DICOM image with the same extension stays an image.
if command -v update-mime-database >/dev/null && command -v xdg-mime >/dev/null && command -v gio >/dev/null; then
    mkdir -p "$WORK/xdg/mime/packages"
    cp "$PREFIX/share/mime/packages/pexaro.xml" "$WORK/xdg/mime/packages/"
    update-mime-database "$WORK/xdg/mime" >"$WORK/mime.log" 2>&1 || { cat "$WORK/mime.log"; fail "update-mime-database"; }
    head -c 128 /dev/zero >"$WORK/scan.dcm"
    printf 'DICM' >>"$WORK/scan.dcm"
    for case in "demo/demo.dcm application/x-pexaro-protocol" "scan.dcm application/dicom"; do
        set -- $case
        type=$(XDG_DATA_HOME="$WORK/xdg" XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$WORK/$1")
        [ "$type" = "$2" ] || fail "type de $1 : \"$type\" au lieu de $2"
    done
else
    skip "update-mime-database, xdg-mime ou gio absent (shared-mime-info, xdg-utils, libglib2.0-bin)"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures échec(s)"
    exit 1
fi
echo "paquet $(basename "$DEB") vérifié"
