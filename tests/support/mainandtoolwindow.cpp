// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/mainandtoolwindow.h"

#include "platform/fixedwindow.h"

MainAndToolWindow::MainAndToolWindow()
{
    MakeFixedWindow(&main, WindowKind::Main, QSize(200, 150));
    MakeFixedWindow(&tool, WindowKind::Tool, QSize(100, 80));
    main.show();
    tool.show();
}
