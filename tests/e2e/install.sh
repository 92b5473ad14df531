#!/usr/bin/env bash
# install.sh BUILD PREFIX: installs the build into PREFIX, emptied first, for the end-to-end tests.
set -euo pipefail
rm -rf "$2"
cmake --install "$1" --prefix "$2"
