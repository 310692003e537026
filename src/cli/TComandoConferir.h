#pragma once

#include "cli/TComando.h"

namespace cli {

// verify: every file a proof's SHA-256 list names, checked.
class TComandoConferir : public TComando
{
public:
    TComandoConferir();
    int executar(const TArgumentos &a, const QString &pastaExecutavel, TTerminal &t) const override;

protected:
    QString conferir(const TArgumentos &a, const QSet<QString> &vistas) const override;
};

} // namespace cli
