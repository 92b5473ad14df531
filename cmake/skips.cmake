# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# GAMES_SKIPPED: the endings of a test's output by which CTest reports the test as skipped, not passed
# (SKIP_REGULAR_EXPRESSION): a Qt Test whose totals count a skip and no failure, as the last thing it
# printed; or a script whose last line is "SKIPPED: why". CTest takes a match for a skip whatever the
# exit status, so the match is held to the very end of the output: a failure, or a sanitizer's report
# after the totals, stays a failure.
set(nl "\n")
set(GAMES_SKIPPED
    "Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped, [^${nl}]*${nl}[*]+ Finished testing of [^${nl}]*${nl}?$"
    "(^|${nl})SKIPPED: [^${nl}]*${nl}?$")
unset(nl)
