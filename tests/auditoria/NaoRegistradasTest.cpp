// The proof's airings heard but not logged: an archive whose index is
// missing for more than six hours of the airings' days is not scanned during
// the audit, and the section says how to index it.
#include "auditoria/NaoRegistradas.h"

#include "audit/ModeloIrradiacoes.h"
#include "audit/TabelaRelIrradiacao.h"
#include "db/TDMBanco.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace R = relirradiacao;

TEST(NaoRegistradas, AnArchiveNotIndexedBeyondSixHoursIsNotScanned)
{
    QTemporaryDir dir;
    const QDir raiz(dir.path());
    ASSERT_TRUE(raiz.mkpath("origem"));
    // 37 recordings of ten minutes: six hours and ten minutes, none indexed.
    // Their names are all that is read.
    const QDateTime zero(QDate(2016, 3, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < 37; ++i) {
        const QDateTime de = zero.addSecs(600 * i), ate = de.addSecs(600);
        QFile f(raiz.filePath("origem/" + de.toString("ddMMyyHHmm") + 'a' +
                              ate.toString("ddMMyyHHmm") + ".mp3"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const std::unique_ptr<TModeloIrradiacoes> tabela(R::novaTabela());
    const int linha = tabela->append();
    tabela->setValor(linha, R::HOR_DATA, QDateTime(QDate(2016, 3, 1), QTime(0, 0)));
    tabela->setValor(linha, R::CLI_NOME, QStringLiteral("Loja Azul Modas"));
    auditoria::TConfigAuditoria config;
    config.pesquisa.pastaOrigem = raiz.filePath("origem");
    TDMBanco banco; // never reached: nothing is scanned

    const comprovante::TNaoRegistradas n = auditoria::OuvirNaoRegistradas(
        banco, *tabela, config, raiz.filePath("Temp"), QString(), {});
    EXPECT_FALSE(n.procuradas);
    EXPECT_TRUE(n.achados.isEmpty());
    const QString aviso = QStringLiteral(
        "Não procuradas: 37 das 37 gravações de 01/03/2016 a 01/03/2016 ainda não estão no "
        "índice do arquivo, e indexá-las agora atrasaria a auditoria. Indexe o período "
        "(zelta-verudurar-cli index --from 01/03/2016 --to 01/03/2016, por exemplo à noite) e "
        "gere de novo.");
    EXPECT_EQ(n.avisos, QStringList{aviso});
    // The PDF and the page say it; the CSV has no rows of a scan not made.
    EXPECT_TRUE(comprovante::HtmlNaoRegistradas(n).contains(aviso.toHtmlEscaped()));
    EXPECT_TRUE(comprovante::CsvNaoRegistradas(n).isEmpty());
}

} // namespace
