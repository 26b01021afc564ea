#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the program's pictures from their SVG sources. The PNGs are kept
# in the tree, so the build needs neither this script nor its tools; run it
# after changing an SVG. Needs rsvg-convert (Debian: librsvg2-bin); with
# ImageMagick's convert present the guide picture is stored with a palette.
set -euo pipefail
cd "$(dirname "$0")"

# The program icon at the three sizes the window system asks for; the
# 16-pixel one with its own style sheet, bolder where 16 pixels need it.
rsvg-convert -w 16 -h 16 -s icon128_16.css icon128.svg -o icon128_16.png
rsvg-convert -w 32 -h 32 icon128.svg -o icon128_32.png
rsvg-convert -w 48 -h 48 icon128.svg -o icon128_48.png

# The guide picture, 389 x 215 pixels.
rsvg-convert -w 389 -h 215 bitmap135.svg -o bitmap135.png
if command -v convert >/dev/null; then
  convert bitmap135.png -strip -colors 256 PNG8:bitmap135.png
fi
