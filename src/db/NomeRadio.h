#pragma once

#include <QString>

class TQuery;

// The station's name: TB_EMPRESA's row 1, read through `consulta` (closed
// before and after). Empty when there is no such row or its name is null; a
// database error is not caught. The window and the command-line program both
// title their clips with it.
QString LerNomeRadio(TQuery &consulta);
