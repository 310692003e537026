#pragma once

#include "auditoria/ConfigAuditoria.h"
#include "escuta/Varredura.h"
#include "proof/SecaoNaoRegistradas.h"

#include <QString>

class TDMBanco;
class TModeloIrradiacoes;

namespace auditoria {

// Audio of the period missing from the archive's index beyond which the
// audit does not build it: indexing runs about 1,000 times faster than real
// time per core, so six hours cost some twenty seconds of CPU, a month about
// forty minutes (that is `index`'s work, ahead, at night).
inline constexpr int SegundosMaximosSemIndice = 6 * 3600;

// The proof's airings heard but not logged: the archive's scan
// (escuta::Varrer) over the days of the table's airings, for the material
// chosen or else every material of the table's client, keeping its
// "Ouvido, não registrado" findings. When more than SegundosMaximosSemIndice
// of those days' recordings are not indexed yet, nothing is searched and the
// section says how to index them; a failure of the scan (the database, a
// cancel) is said in the section too, never stopping the audit. `banco` is
// connected; `pastaTemp` holds the index, `programa` runs its workers.
comprovante::TNaoRegistradas OuvirNaoRegistradas(TDMBanco &banco, const TModeloIrradiacoes &tabela,
                                                 const TConfigAuditoria &config,
                                                 const QString &pastaTemp, const QString &programa,
                                                 const escuta::TEventosVarredura &eventos);

} // namespace auditoria
