#pragma once

#include <QString>

// The playout data the search tests share: three clients (two of them one
// client spelled two ways), their materials with and without contract, and a
// schedule of insertions that played and did not.
namespace BasePesquisa {

QString sql();

// An insert of one played insertion of material 1 ('Calçados Verão', client
// 'João Calçados'), for tests that bring their own airings.
QString insercao(int codigo, const QString &data, const QString &horaBreak, const QString &tocado,
                 int prcCodigo = 1);

} // namespace BasePesquisa
