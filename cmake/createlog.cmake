# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# Creates LOG_DIR/rek.log, empty, when it is missing; never rewrites an existing log.
if(NOT EXISTS "${LOG_DIR}/rek.log")
    file(MAKE_DIRECTORY "${LOG_DIR}")
    file(TOUCH "${LOG_DIR}/rek.log")
endif()
