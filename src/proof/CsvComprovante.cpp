#include "proof/CsvComprovante.h"

#include "common/TMemTable.h"
#include "common/TextoCsv.h"
#include "proof/Comprovante.h"

namespace comprovante {

QString CsvComprovante(const TComprovante &c)
{
    const TMemTable &tabela = *c.tabela;
    QStringList cabecalho;
    for (const TCampo &campo : tabela.campos())
        cabecalho << campo.nome;
    cabecalho << QStringLiteral("ARQUIVO_CLIPE") << QStringLiteral("SHA256_CLIPE")
              << QStringLiteral("SITUACAO_CLIPE");
    QString csv = LinhaCsv(cabecalho);
    for (int r = 0; r < tabela.count(); ++r) {
        const TLinha &linha = c.linhas[r];
        QStringList valores;
        for (const TCampo &campo : tabela.campos())
            valores << TextoDoValor(campo, tabela.valor(r, campo.nome));
        const bool gerado = linha.clipe.situacao == clipes::TResultadoLinha::Situacao::Gerado;
        valores << (gerado ? linha.clipe.arquivo : QString()) << QString::fromLatin1(linha.sha256)
                << SituacaoDoClipe(linha);
        csv += LinhaCsv(valores);
    }
    return csv;
}

} // namespace comprovante
