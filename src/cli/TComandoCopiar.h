#pragma once

#include "cli/TComando.h"

namespace cli {

// copy: the recordings of the selection's airings copied to a folder.
class TComandoCopiar : public TComando
{
public:
    TComandoCopiar();
    int executar(const TArgumentos &a, const QString &pastaExecutavel, TTerminal &t) const override;

protected:
    QString conferir(const TArgumentos &a, const QSet<QString> &vistas) const override;
};

} // namespace cli
