#!/bin/sh
# Regenerates the TIFF fixtures of this folder and their expected pixels.
# The fixtures were made once and committed; the tests never run this script.
# It documents how each file was made, with third-party tools only:
# ImageMagick 6 (/usr/bin/convert, not a wrapper earlier on PATH) and libtiff's tiffcp/tiffset.
set -eu

IM=/usr/bin/convert
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$here"

# Source pictures. Every pixel value of the gray pattern differs from its neighbours, so a
# wrong row, column or byte order shows; 21 columns is not a multiple of 4 (padding) and is odd
# (the last 4-bit nibble and the last bilevel byte are partly padding).
$IM -size 21x13 xc: -fx '((i*12+j*19)%256)/255' -colorspace Gray -depth 8 "$work/base.png"
$IM -size 37x21 xc: -fx '((i*7+j*23)%256)/255' -colorspace Gray -depth 8 "$work/tiles.png"
$IM -size 64x64 xc: -seed 7 +noise Random -colorspace Gray -depth 8 "$work/noise.png"
$IM -size 21x13 xc:black -channel R -fx '(i*12)/255' -channel G -fx '(j*19)/255' \
    -channel B -fx '((i*7+j*5)%256)/255' +channel -depth 8 "$work/color.png"

# 8-bit gray, uncompressed, one strip, little-endian (ImageMagick).
$IM "$work/base.png" -depth 8 -compress None gray8.tif
# Its big-endian twin.
tiffcp -B gray8.tif gray8-be.tif
# 8-bit gray, min-is-white (PhotometricInterpretation 0).
$IM "$work/base.png" -depth 8 -define quantum:polarity=min-is-white -compress None gray8-minwhite.tif
# LZW in strips of 4 rows (the last strip has 1 row); PackBits in strips of 5 rows.
tiffcp -c lzw -r 4 gray8.tif gray8-lzw.tif
tiffcp -c packbits -r 5 gray8.tif gray8-packbits.tif
# LZW written with FillOrder 2: the compressed bytes are bit-reversed in the file.
tiffcp -c lzw -r 4 -f lsb2msb gray8.tif gray8-lzw-fill2.tif
# A long LZW stream (4096 incompressible bytes): 9- to 12-bit codes and Clear codes midway.
$IM "$work/noise.png" -depth 8 -compress None "$work/noise.tif"
tiffcp -c lzw "$work/noise.tif" noise-lzw.tif
# Tiles of 16 x 16 over 37 x 21 pixels: 3 x 2 tiles, the right and bottom ones cut by the edge.
$IM "$work/tiles.png" -depth 8 -compress None "$work/tiles.tif"
tiffcp -t -w 16 -l 16 "$work/tiles.tif" tiled.tif
tiffcp -t -w 16 -l 16 -c lzw "$work/tiles.tif" tiled-lzw.tif
tiffcp -t -w 16 -l 16 -c packbits "$work/tiles.tif" tiled-packbits.tif
# Bilevel: min-is-black and min-is-white, and min-is-white with FillOrder 2.
$IM "$work/base.png" -threshold 50% -depth 1 -compress None bilevel-minblack.tif
$IM "$work/base.png" -threshold 50% -depth 1 -define quantum:polarity=min-is-white \
    -compress None bilevel-minwhite.tif
tiffcp -f lsb2msb bilevel-minwhite.tif bilevel-fill2.tif
# 4-bit gray and its big-endian twin.
$IM "$work/base.png" -depth 4 -compress None gray4.tif
tiffcp -B gray4.tif gray4-be.tif
# Palettes: 8-bit (200 colours), 4-bit (12 colours), and the 8-bit one big-endian.
$IM "$work/color.png" -colors 200 -type Palette -compress None palette8.tif
$IM "$work/color.png" -colors 12 -type Palette -compress None palette4.tif
tiffcp -B palette8.tif palette8-be.tif
# RGB, 8 bits per sample, contiguous.
$IM "$work/color.png" -depth 8 -type TrueColor -compress None rgb.tif
# gray8.tif without its PhotometricInterpretation tag.
cp gray8.tif no-photometric.tif
tiffset -u PhotometricInterpretation no-photometric.tif
# Refused formats: JPEG (compression 7) and 16 bits per sample.
tiffcp -c jpeg gray8.tif jpeg.tif
$IM "$work/base.png" -depth 16 -compress None gray16.tif

# Expected pixels, decoded by ImageMagick (through libtiff): 8-bit gray for gray and bilevel
# files, 8-bit RGB for the RGB file, 16-bit little-endian RGB for the palettes (the exact
# ColorMap values).
for f in gray8 gray8-be gray8-minwhite gray8-lzw gray8-packbits gray8-lzw-fill2 noise-lzw \
         tiled tiled-lzw tiled-packbits bilevel-minblack bilevel-minwhite bilevel-fill2 \
         gray4 gray4-be; do
    $IM "$f.tif" -depth 8 "gray:$f.gray"
done
$IM rgb.tif -depth 8 rgb:rgb.rgb
for f in palette8 palette4 palette8-be; do
    $IM "$f.tif" -depth 16 -endian LSB "rgb:$f.rgb16"
done
