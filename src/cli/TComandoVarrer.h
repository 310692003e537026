#pragma once

#include "cli/TComando.h"

namespace cli {

// scan: every place in a period's recordings where the chosen materials
// sound, matched to the log's airings.
class TComandoVarrer : public TComando
{
public:
    TComandoVarrer();
    int executar(const TArgumentos &a, const QString &pastaExecutavel, TTerminal &t) const override;

protected:
    QString conferir(const TArgumentos &a, const QSet<QString> &vistas) const override;
};

} // namespace cli
