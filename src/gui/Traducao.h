#pragma once

#include <memory>

class QTranslator;

// Qt's own Portuguese (Brazil) texts (the standard buttons, the file and
// folder dialogs, the calendar) and the pt_BR locale for the whole program.
// The texts stay while the returned translator lives; null when Qt's
// translation is not installed (the program then runs with Qt's English).
std::unique_ptr<QTranslator> InstalarPortugues();
