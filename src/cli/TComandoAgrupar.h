#pragma once

#include "cli/TComando.h"

namespace cli {

// group: the "Agrupar" page, the recordings of a range joined into files of N hours.
class TComandoAgrupar : public TComando
{
public:
    TComandoAgrupar();
    int executar(const TArgumentos &a, const QString &pastaExecutavel, TTerminal &t) const override;

protected:
    QString conferir(const TArgumentos &a, const QSet<QString> &vistas) const override;
};

} // namespace cli
