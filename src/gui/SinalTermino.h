#pragma once

class QWidget;

// Ctrl+C or a SIGTERM closes the window as its close button does.
// Install before the database is first reached: Firebird's client library
// takes these signals for itself, passing them on to a handler that was
// there first, and would otherwise keep the program running.
void FecharJanelaAoReceberSinal(QWidget &janela);
