#!/usr/bin/env bash
# Unpacks the PPD files the compile benchmark reads CUPS against into the
# folder given (once: files already there are kept). They come from Debian's
# openprinting-ppds package, whose driver program prints a PPD by its name.
set -euo pipefail
dir=${1:?usage: bench-ppds.sh FOLDER}
driver=/usr/lib/cups/driver/openprinting-ppds
mkdir -p "$dir"
for ppd in Kyocera/en/Kyocera_FS-920_en.ppd Savin/PDF/Savin-C2828_PDF.ppd \
           Lexmark/Lexmark_C9200_Series.ppd Canon/cnprc650x1g.ppd; do
  out="$dir/$(basename "$ppd")"
  [ -s "$out" ] && continue
  "$driver" cat "openprinting-ppds:0/ppd/openprinting/$ppd" >"$out.tmp"
  mv "$out.tmp" "$out"
done
