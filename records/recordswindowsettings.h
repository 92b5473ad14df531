// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

// What the records windows of the two programs differ in. Measures in twips.
struct RecordsWindowSettings {
    int clientWidth;
    int clientHeight;
    int textWidth;
    int textHeight;
    bool editable;
};
