#!/bin/sh
# Renders the application icon at the sizes of the desktop icon theme, beside the
# drawing. Run again after changing pexaro.svg, and commit the pictures.
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" pexaro.svg --output "pexaro-$size.png"
done
