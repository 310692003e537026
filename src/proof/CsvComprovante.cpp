/*
 * Turns a finished proof into one CSV text: titles and cells come straight from the table model,
 * the clip's columns are added at the end of each row, and the section of airings not logged
 * follows when there is one. Rows are matched by index, so `linhas` needs an entry per table row.
 */
#include "proof/CsvComprovante.h"

#include "audit/ModeloIrradiacoes.h"
#include "common/TextoCsv.h"
#include "proof/Comprovante.h"

namespace comprovante {

QString CsvComprovante(const TComprovante &c)
{
    const TModeloIrradiacoes &tabela = *c.tabela;
    QStringList cabecalho;
    for (int coluna = 0; coluna < tabela.columnCount(); ++coluna)
        cabecalho << tabela.headerData(coluna, Qt::Horizontal).toString();
    cabecalho << QStringLiteral("ARQUIVO_CLIPE") << QStringLiteral("SHA256_CLIPE")
              << QStringLiteral("SITUACAO_CLIPE");
    QString csv = LinhaCsv(cabecalho);
    for (int r = 0; r < tabela.count(); ++r) {
        const TLinha &linha = c.linhas[r];
        QStringList valores;
        for (int coluna = 0; coluna < tabela.columnCount(); ++coluna)
            valores << TextoDoValor(tabela.index(r, coluna).data());
        // A clip that was not made leaves its name cell empty, so the columns still line up.
        const bool gerado = linha.clipe.situacao == clipes::TResultadoLinha::Situacao::Gerado;
        valores << (gerado ? linha.clipe.arquivo : QString()) << QString::fromLatin1(linha.sha256)
                << SituacaoDoClipe(linha);
        csv += LinhaCsv(valores);
    }
    if (c.cabecalho.naoRegistradas)
        csv += CsvNaoRegistradas(*c.cabecalho.naoRegistradas);
    return csv;
}

} // namespace comprovante
