#pragma once

#include "cli/TComando.h"

namespace cli {

// index: the fingerprints of a period's recordings built ahead, for a nightly job.
class TComandoIndexar : public TComando
{
public:
    TComandoIndexar();
    int executar(const TArgumentos &a, const QString &pastaExecutavel, TTerminal &t) const override;
};

} // namespace cli
