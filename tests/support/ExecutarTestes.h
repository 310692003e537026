#pragma once

// Runs every test of the program. A skipped test fails the run and is named:
// a tool or fixture a test needs and does not find must be seen, never pass
// unnoticed as a skip. (The one optional test, against a Firebird server, is
// skipped by its own script, not here.)
int ExecutarTestes();
