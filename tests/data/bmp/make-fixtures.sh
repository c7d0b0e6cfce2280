#!/usr/bin/env bash
# Regenerates the bitmap fixtures with ImageMagick 6 (Debian 12's /usr/bin/convert). The tests
# never run this; it records how the committed files were made. Each X.bmp has X.rgb beside it:
# ImageMagick's own decoding of X.bmp as 8-bit RGB triples, the independent expectation.
set -euo pipefail
cd "$(dirname "$0")"
C=/usr/bin/convert
# A 13 x 7 colour picture: an odd width shows the row padding and the extra columns.
$C -seed 7 -size 13x7 plasma: -depth 8 src.ppm
$C src.ppm -type truecolor BMP3:rgb24.bmp
$C src.ppm -alpha set -channel A -evaluate set 100% +channel -define bmp:format=bmp4 BMP:rgb32.bmp
$C src.ppm -define bmp:subtype=RGB565 BMP:rgb565.bmp
$C src.ppm -define bmp:subtype=RGB555 BMP:rgb555.bmp
$C src.ppm -colors 60 -type palette -compress none BMP3:pal8.bmp
# Run-length compressed: the reader refuses it.
$C src.ppm -colors 60 -type palette -compress rle BMP3:pal8rle.bmp
$C src.ppm -colors 12 -type palette -compress none BMP3:pal4.bmp
$C src.ppm -monochrome BMP3:bilevel.bmp
$C src.ppm -colorspace gray -colors 40 -type palette -compress none BMP3:gray8.bmp
for f in *.bmp; do $C "$f" -depth 8 "rgb:${f%.bmp}.rgb"; done
rm -f src.ppm
