/*
 * Plans the demo's commercial breaks and writes them out as SQL. Insercoes() derives the times by
 * arithmetic from the period, with no random part, so equal periods give equal lists, and it makes
 * a few chosen breaks deviate from the plain pattern. ScriptDados() turns the spots and that list
 * into insert statements. TInsercao::spot is an index into Spots(), whereas the database rows are
 * linked by the spot's codigo, which is one higher.
 */
#include "demo/ProgramacaoDemo.h"

#include <QStringList>

namespace demo {

namespace {

// Longest break: three spots and the gaps between them.
constexpr int kMaximoBreak = 3 * 30 + 30;

// D'Ouro becomes 'D''Ouro'; a single apostrophe left inside would end the literal early.
QString sqlTexto(const QString &texto)
{
    QString t = texto;
    t.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

QString sqlData(const QDate &d)
{
    return u'\'' + d.toString(Qt::ISODate) + u'\'';
}

// Minutes and seconds with two digits each: 15 gives "00:15" and 75 gives "01:15".
QString tempo(int segundos)
{
    return QStringLiteral("%1:%2")
        .arg(segundos / 60, 2, 10, QLatin1Char('0'))
        .arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

const QList<TSpot> &Spots()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid. A spot
    // added here must not exceed the 30 s that kMaximoBreak counts on.
    static const QList<TSpot> spots{
        {1,
         QStringLiteral("Padaria Pão Dourado"),
         QStringLiteral("Pão Quentinho"),
         15,
         {523.25, 659.25, 783.99, 1046.50},
         QStringLiteral("spot1.mp3")},
        {2,
         QStringLiteral("Loja Azul Modas"),
         QStringLiteral("Liquidação de Verão"),
         30,
         {880.00, 698.46, 587.33, 440.00},
         QStringLiteral("spot2.mp3")},
        {3,
         QStringLiteral("Auto Peças Veloz"),
         QStringLiteral("Revisão Completa"),
         20,
         {392.00, 493.88, 587.33, 493.88},
         QStringLiteral("spot3.mp3")},
        {4,
         QStringLiteral("Farmácia Saúde Já"),
         QStringLiteral("Plantão 24 Horas"),
         15,
         {659.25, 987.77, 830.61, 1318.51},
         QStringLiteral("spot4.mp3")},
    };
    return spots;
}

QString ArquivoNoPlayout(const TSpot &spot)
{
    // The playout machine's own form; its file system ignores the case.
    return QStringLiteral("C:\\Zelta\\Zelta Play\\Comerciais\\") + spot.arquivo.toUpper();
}

QList<TInsercao> Insercoes(const TPeriodo &periodo)
{
    const int n = int(Spots().size());
    QList<TInsercao> insercoes;
    int codigo = 0;
    for (int k = 1;; ++k) {
        const QDateTime hora = periodo.inicio.addSecs(qint64(k) * periodo.intervaloBreaks);
        // With the default period k = 1 is 07:15 and k = 11 is 09:45. k = 12 would be 10:00, past
        // the end once the 120 s of kMaximoBreak are added, so eleven breaks result.
        if (hora.addSecs(kMaximoBreak) > periodo.fim())
            break;
        // The first spot starts 3 to 22 s after the break's hour: 10 s for k = 1, 17 s for k = 2,
        // 4 s for k = 3. Odd breaks then hold three spots and even ones two.
        QDateTime tocado = hora.addSecs(3 + (k * 7) % 20);
        const int quantos = 2 + k % 2;
        for (int j = 0; j < quantos; ++j) {
            // The modulo rotates the spots: k = 1 takes indexes 1, 2, 3 and k = 3 takes 3, 0, 1.
            const int spot = (k + j) % n;
            TInsercao ins{++codigo, spot, hora, tocado};
            // The last of its break: a late start overlaps no other spot.
            if (j == quantos - 1 && k == 2)
                ins.atrasoAr = 4;
            if (j == quantos - 1 && k == 3)
                ins.noAr = false;
            if (j == 0 && k == 4)
                ins.andamento = 1.03;
            // Break 5 opens with index 1, so its 30 s become 15.
            if (j == 0 && k == 5)
                ins.segundosNoAr = Spots()[spot].segundos / 2;
            insercoes.append(ins);
            // The gap is 1 s after the first spot and 2 s after the second: by default break 1
            // plays at 07:15:10, 07:15:41 and 07:16:03.
            tocado = tocado.addSecs(Spots()[spot].segundos + 1 + j);
        }
        if (k == 6) {
            // Loja Azul Modas's: the client whose proof the run script shows.
            TInsercao fora{0, 1, hora, tocado};
            // Code 0 does not reach the database, since ScriptDados() skips what is not logado.
            // The time is the one left after the break's last spot, 08:30:43 by default.
            fora.logado = false;
            insercoes.append(fora);
        }
        // Every fourth break also gets an insertion with an invalid played time, which
        // ScriptDados() writes as null with status 'N'. quantos is 2 here, so the spot is the next
        // in the rotation.
        if (k % 4 == 0)
            insercoes.append({++codigo, (k + quantos) % n, hora, QDateTime()});
    }
    return insercoes;
}

QString ScriptDados(const QString &nomeEstacao, const QList<TInsercao> &insercoes,
                    const QDate &hoje)
{
    const QString ate = sqlData(hoje.addYears(1));
    QStringList sql;
    // Rows come before those that carry their codes: activities, then clients, contracts,
    // materials, programming and finally the insertions.
    sql << QStringLiteral("insert into TB_EMPRESA (EMP_CODIGO, EMP_NOME) values (1, %1)")
               .arg(sqlTexto(nomeEstacao));
    sql << QStringLiteral("insert into TB_ATIVIDADE (ATI_CODIGO, ATI_NOME) values (1, 'Comércio')");
    sql << QStringLiteral("insert into TB_ATIVIDADE (ATI_CODIGO, ATI_NOME) values (2, 'Serviços')");
    for (const TSpot &s : Spots()) {
        const QString c = QString::number(s.codigo);
        // arg() with several strings replaces them in one pass, so a % inside a name is not taken
        // for a placeholder.
        sql << QStringLiteral(
                   "insert into TB_CLIENTES (CLI_CODIGO, CLI_NOME, ATI_CODIGO, CLI_CIDADE, "
                   "CLI_ESTADO, CLI_FONE, CLI_STATUS) values (%1, %2, %3, 'Zelta', 'ZT', "
                   "'119555500%1', 'C')")
                   .arg(c, sqlTexto(s.cliente), QString::number(1 + s.codigo % 2));
        sql << QStringLiteral(
                   "insert into TB_CONTRATO (CON_CODIGO, CON_NUMERO, CON_PI, CON_INICIO, "
                   "CON_TERMINO, CLI_CODIGO, CON_PROPOSTO, CON_REALIZADO, CON_TIPOVEICULACAO) "
                   "values (%1, 'DEMO-%1', '%2', %3, %4, %1, 0, 0, 'P')")
                   .arg(c, QString::number(100 + s.codigo), sqlData(hoje.addMonths(-1)), ate);
        sql << QStringLiteral(
                   "insert into TB_MATERIAIS (MAT_CODIGO, MAT_NOME, MAT_TEMPO, MAT_TIPO, "
                   "MAT_BLOQUEADO, MAT_ARQUIVO, MAT_PROPOSTO, MAT_REALIZADO, MAT_SEGUNDOS, "
                   "MAT_VIGENCIA, ATI_CODIGO, CLI_CODIGO, MAT_INICIO, MAT_TERMINO, CON_CODIGO, "
                   "MAT_RODIZIO) values (%1, %2, '%3', 'C', 'N', %8, 0, 0, %4, 'P', "
                   "%5, %1, %6, %7, %1, 'N')")
                   .arg(c, sqlTexto(s.material), tempo(s.segundos), QString::number(s.segundos),
                        QString::number(1 + s.codigo % 2), sqlData(hoje.addMonths(-1)), ate,
                        sqlTexto(ArquivoNoPlayout(s)));
        sql << QStringLiteral("insert into TB_PROGCOMERCIAL (PRC_CODIGO, PRC_CODIGODISPOSITIVO, "
                              "PRC_TIPODISPOSITIVO, PRC_DATAFINAL) values (%1, %1, 'C', %2)")
                   .arg(c, ate);
    }
    for (const TInsercao &i : insercoes) {
        if (!i.logado)
            continue;
        const bool tocou = i.tocado.isValid();
        sql << QStringLiteral(
                   "insert into TB_HORARIOS (HOR_CODIGO, PRC_CODIGO, HOR_DATA, HOR_BREAK, "
                   "HOR_HORTOCADO, HOR_STATUS) values (%1, %2, %3, '%4', %5, '%6')")
                   .arg(QString::number(i.codigo), QString::number(Spots()[i.spot].codigo),
                        sqlData(i.breakHora.date()), i.breakHora.toString(QStringLiteral("HH:mm")),
                        tocou ? sqlTexto(i.tocado.toString(QStringLiteral("HH:mm:ss")))
                              : QStringLiteral("null"),
                        tocou ? QStringLiteral("T") : QStringLiteral("N"));
    }
    // join() separates only between statements, so the last one gets its own terminator.
    return sql.join(QStringLiteral(";\n")) + QStringLiteral(";\n");
}

} // namespace demo
