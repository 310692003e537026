/*
 * Declares the scan command, which combines a range of days with a choice of materials, and
 * forwards it to RodarVarredura. conferir settles the one conflict between options before any
 * environment is loaded by executar.
 */
#include "cli/TComandoVarrer.h"

#include "cli/ComandosCli.h"

namespace cli {

TComandoVarrer::TComandoVarrer()
    : TComando(
          QStringLiteral("scan"),
          QStringLiteral("Ouve o arquivo: onde os materiais tocaram, registrados ou não"),
          QStringLiteral(
              "Uma linha por achado: SITUACAO (\"Registrado e ouvido\", \"Registrado, não "
              "ouvido\",\n"
              "\"Ouvido, não registrado\"), HOR_CODIGO, MATERIAL, INICIO, ANDAMENTO,\n"
              "DURACAO_OUVIDA e SEMELHANCA, em CSV (ou JSON). Saída: 0 toda irradiação\n"
              "registrada foi ouvida inteira e nada foi ouvido sem registro; 1 o\n"
              "contrário, ou um material sem áudio, ou o banco fora do ar; 2 erro de uso\n"
              "ou de validação.\n"),
          OpcoesDias() + OpcoesMateriais() +
              QList<TOpcao>{OpcaoFlag(QStringLiteral("json"),
                                      QStringLiteral("os achados num array JSON, em vez de CSV"),
                                      &TArgumentos::json),
                            OpcaoProcessos()})
{
}

QString TComandoVarrer::conferir(const TArgumentos &a, const QSet<QString> &vistas) const
{
    // The client is looked up among the options seen and the materials in the values read, so the
    // order in which they were typed does not matter. Giving neither passes this check.
    if (vistas.contains(QStringLiteral("--client")) && !a.materiais.isEmpty())
        return QStringLiteral("scan aceita --client ou --material, não os dois");
    return {};
}

int TComandoVarrer::executar(const TArgumentos &a, const QString &pastaExecutavel,
                             TTerminal &t) const
{
    // The runner gets the executable's folder as well as the environment loaded from it.
    return RodarVarredura(a, CarregarAmbiente(a, pastaExecutavel), pastaExecutavel, t);
}

} // namespace cli
