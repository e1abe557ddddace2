#!/usr/bin/env bash
# Makes the Debian package of a built tree and checks it the way the archive would: lintian
# (pedantic, informational tags shown) must report no error and no warning beyond the overrides
# the package ships, and hardening-check must pass every program and library in it.
# Usage: check-package.sh BUILD_DIR. Exits 77 (a skip for CTest) when lintian, hardening-check
# (devscripts) or dpkg-deb is missing.
set -euo pipefail

build=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)
for tool in lintian hardening-check dpkg-deb cpack; do
    if ! command -v "$tool" >/dev/null; then
        echo "check-package: $tool is not installed (lintian, devscripts, dpkg-dev, cmake): skipped"
        exit 77
    fi
done

work=$(mktemp -d /tmp/mousecfg-package-XXXXXX)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/*.deb)
echo "check-package: $(basename "$deb")"

failed=0
# --fail-on: errors and warnings fail; info and pedantic tags are shown for the reader.
if ! lintian -I --pedantic --fail-on error,warning "$deb"; then
    echo "check-package: lintian found errors or warnings"
    failed=1
fi

dpkg-deb -x "$deb" "$work/root"
while IFS= read -r -d '' file; do
    if file -b "$file" | grep -q '^ELF'; then
        # Quiet: only failures are printed; the exit status says whether all checks passed.
        # Control-flow protection is not asked for: Debian 12's flags do not include it, and its
        # C runtime objects lack the mark, so no program linked there can carry it.
        if ! hardening-check --quiet --nocfprotection "$file"; then
            failed=1
        fi
    fi
done < <(find "$work/root/usr/bin" "$work/root/usr/lib" -type f -print0)
[ "$failed" -eq 0 ] && echo "check-package: lintian and hardening-check passed"
exit "$failed"
