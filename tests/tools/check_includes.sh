#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# check_includes.sh SOURCE_DIR: tools/check-includes on a small tree of the four layers, without git:
# it passes on a tree whose includes point down, and fails on each fault of the table below.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# fixture DIR: the tools and one Core-only and one window library in each layer, every include in order.
fixture() {
    mkdir -p "$1/tools"
    cp "$source_dir/tools/check-includes" "$source_dir/tools/sources" "$1/tools/"
    local layer
    for layer in platform records grid number; do
        mkdir -p "$1/$layer"
        printf 'add_library(%s STATIC\n    model.cpp model.h\n)\nadd_library(%s_widgets STATIC\n    window.cpp window.h\n)\n' \
            "$layer" "$layer" >"$1/$layer/CMakeLists.txt"
        printf '#include "platform/model.h"\n#include <QString>\n' >"$1/$layer/model.cpp"
        printf '#pragma once\n' >"$1/$layer/model.h"
        printf '#include "%s/model.h"\n#include <QWidget>\n' "$layer" >"$1/$layer/window.cpp"
        printf '#pragma once\n' >"$1/$layer/window.h"
    done
    printf '#include "records/model.h"\n' >>"$1/grid/model.cpp"
    mkdir -p "$1/logwriter"
    printf '#pragma once\n#include <string>\n' >"$1/logwriter/protocol.h"
    printf '#include "logwriter/protocol.h"\n' >"$1/logwriter/main.cpp"
    printf '#include "logwriter/protocol.h"\n' >>"$1/records/model.cpp"
}

# Each case: a name, and what it does to a good tree; the check must then fail.
faults=(
    "an upward include in a file git does not know|printf '#include \"records/model.h\"\n' >platform/new.h"
    "one game including the other|printf '#include \"number/model.h\"\n' >>grid/window.cpp"
    "a window header in a Core-only library|printf '#include \"records/window.h\"\n' >>records/model.cpp"
    "Qt Widgets in a Core-only library|printf '#include <QPushButton>\n' >>number/model.cpp"
    "a layer that cannot be listed|rm -r number"
    "a library whose sources cannot be read from its CMakeLists.txt|sed -i 's/_widgets STATIC/_widgets SHARED/' grid/CMakeLists.txt"
    "a layer with no C++ file|rm records/*.cpp records/*.h"
    "the writer in platform|printf '#include \"logwriter/protocol.h\"\n' >>platform/model.cpp"
    "a layer in the writer|printf '#include \"platform/model.h\"\n' >>logwriter/main.cpp"
    "Qt in the writer|printf '#include <QString>\n' >>logwriter/main.cpp"
)

status=0
fixture "$work/good"
if ! out=$(cd "$work/good" && tools/check-includes 2>&1); then
    echo "FAIL: a tree whose includes point down: $out" >&2
    status=1
fi
for fault in "${faults[@]}"; do
    name=${fault%%|*}
    rm -rf "$work/tree"
    cp -r "$work/good" "$work/tree"
    (cd "$work/tree" && eval "${fault#*|}")
    if out=$(cd "$work/tree" && tools/check-includes 2>&1); then
        echo "FAIL: passes with $name" >&2
        status=1
    else
        echo "fails with $name: $(head -n 1 <<<"$out")"
    fi
done
exit $status
