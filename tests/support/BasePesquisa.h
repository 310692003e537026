#pragma once

#include <QString>

// The playout data the search tests share: three clients (two of them one
// client spelled two ways), their materials with and without contract, and a
// schedule of insertions that played and did not.
namespace basepesquisa {

// Clients, contracts, materials and schedule entries. Schedule entry 4 is
// material 'Azul Promo' (00:20) of client "Loja d'Azul", entry 6 that
// client's 'Tempo Torto', whose length "abc" is not a length.
QString cadastro();
// cadastro() and the insertions the query tests select.
QString sql();

// An insert of one played insertion ('T') of a schedule entry.
QString insercao(int codigo, const QString &data, const QString &horaBreak, const QString &tocado,
                 int prcCodigo = 1);

// Writes the settings file of a window started in `pastaExe`: recordings in
// `gravacoes`, database `banco`, a precision factor of 10 s.
void escreveConfiguracao(const QString &pastaExe, const QString &gravacoes, const QString &banco);

} // namespace basepesquisa
