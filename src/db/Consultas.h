#pragma once

#include "db/TQuery.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The statements of the three lookups (clients, contracts, materials).
// The search text travels only as the value of the parameter PESQUISA
// ("%" + text + "%"; "%" and "_" typed by the user keep their wildcard
// meaning); "today" only as the date parameter TERMINO. An ordering column
// is accepted only from the lookup grid's own fields.
namespace consultas {

// ---- Initial statements and fixed fields of the data module's queries ----
QString sqlInicialClientes();
QString sqlInicialContrato();
QString sqlInicialMateriais();
QStringList camposClientes();
QStringList camposContrato();
QStringList camposMateriais();

// ---- Client lookup ----
enum FiltroCliente { Cliente, ExCliente, NaoCliente, PossivelCliente, TodosClientes };
// campoOrdem: empty, or a field of the grid ("CLI_NOME", "CLI_FONE") or
// "Cli_Codigo"; any other text throws TErroBanco naming it.
TQuery::Instrucao clientes(const QString &pesquisa, int filtro, const QString &campoOrdem);

// ---- Contract lookup ----
enum CampoContrato { ContratoCliente, ContratoNumero, ContratoPI };
enum FiltroContrato { ContratoVigentes, ContratoEncerrados, ContratoTodos };
TQuery::Instrucao contratos(const QString &pesquisa, int campo, int filtro,
                            const QString &campoOrdem, const QDate &hoje);

// ---- Material lookup ----
enum CampoMaterial {
    MaterialNome,
    MaterialCliente,
    MaterialContrato,
    MaterialPI,
    MaterialArquivo,
    MaterialAtividade
};
enum FiltroMaterial {
    MaterialVigentes,
    MaterialEncerrados,
    MaterialBloqueados,
    MaterialRodizios,
    MaterialTodos
};
enum StatusMaterial { StatusTodos, StatusNoAr, StatusForaDoAr };
// status counts only while filtro is MaterialVigentes.
TQuery::Instrucao materiais(const QString &pesquisa, int campo, int filtro, int status,
                            const QString &campoOrdem, const QDate &hoje);

// "Nº: 123 - PI: 45 - Loja Azul", or "Nº: 123 - Loja Azul" when the PI is empty.
QString textoContrato(const QString &numero, const QString &pi, const QString &cliente);

} // namespace consultas
