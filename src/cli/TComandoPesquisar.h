#pragma once

#include "cli/TComando.h"

namespace cli {

// search: the audit page's search, its rows printed as CSV or JSON.
class TComandoPesquisar : public TComando
{
public:
    TComandoPesquisar();
    int executar(const TArgumentos &a, const QString &pastaExecutavel, TTerminal &t) const override;
};

} // namespace cli
