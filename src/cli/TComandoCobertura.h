#pragma once

#include "cli/TComando.h"

namespace cli {

// coverage: whether the archive of recordings is whole over a range.
class TComandoCobertura : public TComando
{
public:
    TComandoCobertura();
    int executar(const TArgumentos &a, const QString &pastaExecutavel, TTerminal &t) const override;
};

} // namespace cli
