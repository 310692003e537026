#pragma once

#include "cli/TComando.h"

namespace cli {

// audit: the search, a clip per airing and the proof beside them.
class TComandoAuditar : public TComando
{
public:
    TComandoAuditar();
    int executar(const TArgumentos &a, const QString &pastaExecutavel, TTerminal &t) const override;
};

} // namespace cli
