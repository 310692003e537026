#pragma once

#include <functional>

class QObject;

// Ctrl+C or a SIGTERM ends the window program at once, as the command line
// ends: the encoders under way are ended and reaped and their unfinished
// files removed (in the handler itself), then, from the event loop (a modal
// dialog's included), antesDeSair runs (the database library's orderly end)
// and the program exits with 128 + the signal's number. It does not
// wait for a search or a generation to end. Should the event loop not come
// round within a second and a half (a blocking call), the program exits
// without antesDeSair; a second signal exits at once.
// The database connection keeps these handlers (fb::conectar puts them back
// after the client library's first attach).
void EncerrarAoReceberSinal(QObject &dono, std::function<void()> antesDeSair);
