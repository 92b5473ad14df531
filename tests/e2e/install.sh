#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# install.sh BUILD PREFIX: installs the build into PREFIX, emptied first, for the end-to-end tests,
# with the cmake that $CMAKE names.
set -euo pipefail
rm -rf "$2"
"${CMAKE:-cmake}" --install "$1" --prefix "$2"
