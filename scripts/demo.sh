#!/usr/bin/env bash
# The main job: builds both targets and shows what the host sees of each
# plug-in: its menu path, description and factory presets.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
for preset in linux win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

build/linux/xfm list
for plugin in $(build/linux/xfm list | cut -f1); do
  echo
  echo "== $plugin presets"
  build/linux/xfm presets "$plugin"
done
