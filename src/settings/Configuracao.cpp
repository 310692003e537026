/*
 * Maps the settings file to TValores and back to its defaults. The reading and writing helpers
 * take a TChave, so section and key names stay in the header's constants. At start-up abrir opens
 * the file and fills a new one through criarINIDefault; carregar then reads the keys, brings some
 * numbers into their ranges and derives the seconds and the recording count from the adjusted
 * minutes.
 */
#include "settings/Configuracao.h"

#include "settings/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace configuracao {

QString pastaOrigemPadrao()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Zelta\\Zelta Dedevad\\Audio");
#else
    return QStringLiteral("/Zelta/Zelta Dedevad/Audio");
#endif
}

QString macroPadrao()
{
    return QStringLiteral(
        "#DataIniAudio-#IntervaloGravacao\u2013executado#HorarioInsercaoSpot.mp3");
}

QString caminhoBancoPadrao()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Zelta\\Zelta Play\\zeltadb\\ZELTADB.FDB");
#else
    return QStringLiteral("/Zelta/Zelta Play/zeltadb/ZELTADB.FDB");
#endif
}

QString lerTexto(const IniFile &ini, TChave chave, const QString &padrao)
{
    return ini.readString(QString::fromLatin1(chave.secao), QString::fromLatin1(chave.chave),
                          padrao);
}

int lerInteiro(const IniFile &ini, TChave chave, int padrao)
{
    return ini.readInteger(QString::fromLatin1(chave.secao), QString::fromLatin1(chave.chave),
                           padrao);
}

void gravarTexto(IniFile &ini, TChave chave, const QString &valor)
{
    ini.writeString(QString::fromLatin1(chave.secao), QString::fromLatin1(chave.chave), valor);
}

void gravarInteiro(IniFile &ini, TChave chave, int valor)
{
    gravarTexto(ini, chave, QString::number(valor));
}

// Starts from the worst case and lets each later test lower the count, so the order of the tests
// matters. With 10 minutes before and after, a 10-minute recording gives 3; a 30-minute one gives
// 2, since 20 <= 30 holds but 30 < 30 does not; a 60-minute one gives 1.
int qtdArquivosAnalisar(int tempoGravacao, int tempoAntes, int tempoDepois)
{
    int qtd = 3;
    if (tempoAntes + tempoDepois <= tempoGravacao)
        qtd = 2;
    if (tempoAntes + 2 * tempoDepois < tempoGravacao)
        qtd = 1;
    return qtd;
}

TValores carregar(const IniFile &arquivo)
{
    const IniFile ini = arquivo.retrato();
    TValores v;
    v.pastaOrigem = lerTexto(ini, PastaOrigem);
    v.tempoGravacao = lerInteiro(ini, TempoGravacao, TempoGravacaoPadrao);
    v.pastaDestino = lerTexto(ini, PastaDestino);
    // Out-of-range minutes are moved to the nearest bound, not replaced by the default: 5 becomes
    // 10 and 2000 becomes 1440.
    v.tempoAntesMinutos = FaixaMinutos.ajustar(lerInteiro(ini, TempoAntes, TempoAntesPadrao));
    v.tempoDepoisMinutos = FaixaMinutos.ajustar(lerInteiro(ini, TempoDepois, TempoDepoisPadrao));
    v.fatorPrecisao = lerInteiro(ini, FatorPrecisao, FatorPrecisaoPadrao);
    v.zevevurezPadrao = lerTexto(ini, ZevevurezPadrao, QString::fromLatin1(ZevevurezPadraoPadrao));
    v.pastaMateriais = lerTexto(ini, PastaMateriais).trimmed();
    v.toleranciaConferencia = FaixaTolerancia.ajustar(
        lerInteiro(ini, ToleranciaConferencia, ToleranciaConferenciaPadrao));
    // Only a capital "S" turns these two switches on, blanks around it aside; an absent key, "s"
    // or other text reads as off.
    v.conferirAudio = lerTexto(ini, ConferirAudio).trimmed() == u"S";
    v.clipeNoInicioMedido = lerTexto(ini, ClipeNoInicioMedido).trimmed() == u"S";
    v.processos = FaixaProcessos.ajustar(lerInteiro(ini, Processos, ProcessosPadrao));
    // Unlike the switches above, the view's name matches in any letter case; any other text means
    // the short view.
    v.exibicaoCompleta = lerTexto(ini, ExibicaoGrid)
                             .trimmed()
                             .compare(QLatin1String(ExibicaoCompleta), Qt::CaseInsensitive) == 0;
    v.chaveAssinatura = lerTexto(ini, ChaveAssinatura).trimmed();
    v.macro = lerTexto(ini, Macro);
    v.database = lerTexto(ini, Caminho).trimmed();
    v.usuario = lerTexto(ini, Usuario, QString::fromLatin1(UsuarioPadrao));
    v.senha = lerTexto(ini, Senha, QString::fromLatin1(SenhaPadrao));
    // Has to follow the minutes' adjustment, so that the count fits the clip lengths really used.
    v.qtdArquivosAnalisar =
        qtdArquivosAnalisar(v.tempoGravacao, v.tempoAntesMinutos, v.tempoDepoisMinutos);
    v.tempoAntes = v.tempoAntesMinutos * 60;
    v.tempoDepois = v.tempoDepoisMinutos * 60;
    return v;
}

// The grid view, the signing key and the database account get no line here; carregar supplies
// their fallbacks when the keys are absent.
void criarINIDefault(IniFile &ini, const QString &pastaDestino)
{
    gravarTexto(ini, PastaOrigem, pastaOrigemPadrao());
    gravarInteiro(ini, TempoGravacao, TempoGravacaoPadrao);
    gravarTexto(ini, PastaDestino, pastaDestino);
    gravarInteiro(ini, TempoAntes, TempoAntesPadrao);
    gravarInteiro(ini, TempoDepois, TempoDepoisPadrao);
    gravarInteiro(ini, FatorPrecisao, FatorPrecisaoPadrao);
    gravarTexto(ini, ZevevurezPadrao, QString::fromLatin1(ZevevurezPadraoPadrao));
    gravarTexto(ini, PastaMateriais, QString());
    gravarInteiro(ini, ToleranciaConferencia, ToleranciaConferenciaPadrao);
    gravarTexto(ini, ConferirAudio, QString::fromLatin1(ConferirAudioPadrao));
    gravarTexto(ini, ClipeNoInicioMedido, QString::fromLatin1(ClipeNoInicioMedidoPadrao));
    gravarInteiro(ini, Processos, ProcessosPadrao);
    gravarTexto(ini, Macro, macroPadrao());
    gravarTexto(ini, Caminho, caminhoBancoPadrao());
}

TPastas criarPastasDeTrabalho(const QString &exeDir)
{
    // Plain concatenation: "/opt/z/" gives "/opt/z/Temp", while "/opt/z" would give "/opt/zTemp".
    const TPastas p{exeDir + QStringLiteral("Verudurar"), exeDir + QStringLiteral("Temp")};
    for (const QString &pasta : {p.destino, p.temp})
        if (!QFileInfo::exists(pasta))
            QDir().mkpath(pasta);
    return p;
}

std::unique_ptr<IniFile> abrir(const QString &caminho, const QString &pastaDestino)
{
    // Tested before the IniFile is built, so the answer cannot depend on what that object does
    // with the path. A file that exists is left as it is, even with keys missing.
    const bool existia = QFileInfo::exists(caminho);
    auto ini = std::make_unique<IniFile>(caminho);
    if (!existia)
        criarINIDefault(*ini, pastaDestino);
    return ini;
}

} // namespace configuracao
