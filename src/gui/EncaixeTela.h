#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Where a window goes: its client area of the size wanted, shrunk until the
// window with its frame fits the available area of the screen, centred there
// and never outside it (a window wider than a 1024-pixel screen would
// otherwise hide its right edge, or its title bar above the top).
// Returns the client area's rectangle in screen coordinates.
QRect EncaixarNaTela(QSize cliente, QMargins moldura, QRect disponivel);
