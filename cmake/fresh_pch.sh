#!/bin/sh
# Runs the compilation of a precompiled header as a clean build runs it: with the old header out of the way.
# ccache takes a .gch lying beside the header it compiles for one the compilation uses and hashes it, and a .gch
# differs from one compilation to the next, so every rebuild in a used folder got a key of its own and the new
# header (and everything compiled with it) was shared with no other build.
out=
prev=
for arg in "$@"; do
  [ "$prev" = -o ] && out=$arg
  prev=$arg
done
case $out in
  *.gch) rm -f "$out" ;;
esac
exec "$@"
