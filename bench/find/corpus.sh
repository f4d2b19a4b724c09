#!/usr/bin/env bash
# Lays out the find benchmark's corpus from Debian 12 packages (apt-get download, no
# install): the 200 largest .html/.js files of python3.11-doc, nodejs (its pages are in
# nodejs-doc) and debian-handbook,
# and the 200 largest debian-handbook pages in ru, ja, zh, ar, fa, el and uk.
#   bench/find/corpus.sh OUT_DIR     -> OUT_DIR/main, OUT_DIR/intl (flat copies)
set -euo pipefail
out=${1:?usage: corpus.sh OUT_DIR}
mkdir -p "$out/debs" "$out/root"
cd "$out/debs"
# Debian's own nodejs, not a newer one another archive may offer.
nodejs_version=$(apt-cache madison nodejs | awk -F'|' '$2 ~ /dfsg/ {gsub(/ /, "", $2); print $2; exit}')
# The nodejs package itself holds no .html or .js file; its pages come in nodejs-doc.
for pkg in python3.11-doc debian-handbook "nodejs=$nodejs_version" "nodejs-doc=$nodejs_version"; do
    name=${pkg%%=*}
    ls "$name"_*.deb >/dev/null 2>&1 || apt-get download -q "$pkg" >/dev/null 2>&1
done
for deb in *.deb; do
    dpkg-deb -x "$deb" "$out/root"
done
pick() { # pick DEST COUNT EGREP: the COUNT largest matching files, copied flat under unique names
    local dest=$1 count=$2 filter=$3
    rm -rf "$dest"
    mkdir -p "$dest"
    find "$out/root" -type f \( -name '*.html' -o -name '*.js' \) -printf '%s %p\n' |
        grep -E "$filter" | sort -rn | awk -v n="$count" 'NR <= n {print $2}' | {
        i=0
        while read -r f; do
            i=$((i + 1))
            cp "$f" "$dest/$(printf '%03d' $i)-$(basename "$f")"
        done
    }
}
intl='/html/(ru-RU|ja-JP|zh-CN|zh-TW|ar-MA|fa-IR|el-GR|uk-UA)/'
pick "$out/main" 200 .
pick "$out/intl" 200 "$intl"
du -sh "$out/main" "$out/intl"
cat "$out/main"/* | wc -l
