#pragma once

// Runs every test of the program. A skipped test is a failed one: a tool or
// fixture a test needs and does not find (GTEST_SKIP, a suite set-up that
// threw) must be seen, never pass unnoticed (CTest counts GoogleTest's
// skips as tests that need not run). The one optional test, against a
// Firebird server, is skipped by its own script, not here.
int ExecutarTestes();
