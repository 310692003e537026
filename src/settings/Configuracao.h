#pragma once

#include <QString>

#include <memory>

class IniFile;

// The program's settings: the keys of the settings file, their defaults, and
// the values derived from them. Shared by the window and the command-line
// program, which load the same file the same way.
namespace configuracao {

// Name of the settings file beside the executable.
inline constexpr char NomeArquivo[] = "ZeltaVedirudZevevurez.ini";

struct TChave
{
    const char *secao;
    const char *chave;
};

inline constexpr TChave PastaOrigem{"GERAL", "Pasta Origem"};
inline constexpr TChave TempoGravacao{"GERAL", "Tempo Gravacao"};
inline constexpr TChave PastaDestino{"GERAL", "Pasta Destino"};
inline constexpr TChave TempoAntes{"GERAL", "Tempo Antes"};
inline constexpr TChave TempoDepois{"GERAL", "Tempo Depois"};
inline constexpr TChave FatorPrecisao{"GERAL", "Fator Precisao"};
inline constexpr TChave ZevevurezPadrao{"GERAL", "Verudurar Padrao"};
inline constexpr TChave PastaMateriais{"GERAL", "Pasta Materiais"};
inline constexpr TChave ToleranciaConferencia{"GERAL", "Tolerancia Conferencia"};
inline constexpr TChave ConferirAudio{"GERAL", "Conferir Audio"};
inline constexpr TChave ClipeNoInicioMedido{"GERAL", "Clipe no Inicio Medido"};
inline constexpr TChave Processos{"GERAL", "Processos"};
// The audit grid's view, "Resumida" or "Completa"; written when the user
// changes it, so that a file without it opens in the short view.
inline constexpr TChave ExibicaoGrid{"GERAL", "Exibicao Grid"};
inline constexpr char ExibicaoResumida[] = "Resumida";
inline constexpr char ExibicaoCompleta[] = "Completa";
// The station's Ed25519 key that signs each proof; empty: beside the program.
inline constexpr TChave ChaveAssinatura{"GERAL", "Chave Assinatura"};
inline constexpr TChave Macro{"MACRO", "Macro"};
inline constexpr TChave Caminho{"BANCO", "Caminho"};
// The database account. Never written by the defaults, never logged or shown.
inline constexpr TChave Usuario{"BANCO", "Usuario"};
inline constexpr TChave Senha{"BANCO", "Senha"};

// Defaults of the keys that have one when absent.
inline constexpr int TempoGravacaoPadrao = 10;
inline constexpr int TempoAntesPadrao = 10;
inline constexpr int TempoDepoisPadrao = 10;
inline constexpr int FatorPrecisaoPadrao = 0;
inline constexpr char ZevevurezPadraoPadrao[] = "S";
inline constexpr int ToleranciaConferenciaPadrao = 60;
inline constexpr char ConferirAudioPadrao[] = "N";
inline constexpr char ClipeNoInicioMedidoPadrao[] = "N";
inline constexpr int ProcessosPadrao = 0; // the number of cores
inline constexpr char UsuarioPadrao[] = "SYSDBA";
inline constexpr char SenhaPadrao[] = "plumtrees";

// The range of a number the user gives. Every control, option and loaded key
// of that number takes its bounds from here: the window's spin boxes set
// their range, the command line refuses a value outside it, and a value of
// the file is brought into it when loaded.
struct TFaixa
{
    int minimo;
    int maximo;
    constexpr bool contem(int valor) const { return valor >= minimo && valor <= maximo; }
    // The value put into the range.
    constexpr int ajustar(int valor) const
    {
        return valor < minimo ? minimo : valor > maximo ? maximo : valor;
    }
};

// Minutes before and after an airing that a clip keeps: the audit page's
// spin boxes, the command line's --before/--after, and the file's Tempo
// Antes/Tempo Depois once loaded.
inline constexpr TFaixa FaixaMinutos{10, 1440};
// The same keys in the settings dialog, whose boxes hold up to an hour.
inline constexpr TFaixa FaixaMinutosDialogo{10, 60};
inline constexpr TFaixa FaixaTempoGravacao{10, 60}; // minutes
// Seconds; at most a fortnight either way.
inline constexpr TFaixa FaixaFatorPrecisao{-1200000, 1200000};
inline constexpr TFaixa FaixaTolerancia{0, 3600}; // seconds each side
// Encoders at once: the settings dialog, --jobs and the loaded key.
inline constexpr TFaixa FaixaProcessos{0, 64};
// Hours of one grouped file: the "Agrupar" page's box and group --hours.
inline constexpr TFaixa FaixaHorasAgrupamento{0, 1440};

// Values written by CriarINIDefault.
QString pastaOrigemPadrao();
QString macroPadrao();
QString caminhoBancoPadrao();

QString lerTexto(const IniFile &ini, TChave chave, const QString &padrao = {});
int lerInteiro(const IniFile &ini, TChave chave, int padrao);
void gravarTexto(IniFile &ini, TChave chave, const QString &valor);
void gravarInteiro(IniFile &ini, TChave chave, int valor);

// Everything the settings file says, as the program uses it.
struct TValores
{
    QString pastaOrigem;
    int tempoGravacao = TempoGravacaoPadrao; // minutes
    QString pastaDestino;
    int tempoAntesMinutos = TempoAntesPadrao; // within FaixaMinutos
    int tempoDepoisMinutos = TempoDepoisPadrao;
    int tempoAntes = TempoAntesPadrao * 60;   // seconds
    int tempoDepois = TempoDepoisPadrao * 60; // seconds
    int fatorPrecisao = FatorPrecisaoPadrao;  // seconds
    QString zevevurezPadrao = QString::fromLatin1(ZevevurezPadraoPadrao);
    QString pastaMateriais; // the spots' audio files; empty: not set
    int toleranciaConferencia = ToleranciaConferenciaPadrao; // seconds each side, FaixaTolerancia
    bool conferirAudio = false; // "S": the search checks each airing in the audio
    bool clipeNoInicioMedido =
        false;                       // "S": a confirmed airing's clip centres on the measured start
    int processos = ProcessosPadrao; // encoders at once, FaixaProcessos; 0: the number of cores
    bool exibicaoCompleta = false;   // "Completa": the grid opens in the full view
    QString chaveAssinatura;         // the proofs' signing key file; empty: beside the program
    QString macro;
    QString database; // blanks at both ends removed
    QString usuario = QString::fromLatin1(UsuarioPadrao);
    QString senha = QString::fromLatin1(SenhaPadrao);
    int qtdArquivosAnalisar = 3;
};

// How many recordings one airing needs (1 to 3), all three in minutes. The
// after-time counts twice in the second test, as the clip windows need.
int qtdArquivosAnalisar(int tempoGravacao, int tempoAntes, int tempoDepois);

// Reads every key; absent keys and numbers that are not whole numbers take
// their defaults. The before and after minutes, the tolerance and the
// encoders are put into their ranges (what the boxes show is what the run
// uses); minutes become seconds here, once.
TValores carregar(const IniFile &ini);

// Writes the defaults, in order; pastaDestino is the start-up destination.
// Throws TErroINI naming the file when it cannot be written.
void criarINIDefault(IniFile &ini, const QString &pastaDestino);

// The working folders beside the executable (exeDir ends with a separator),
// created when missing; a folder that cannot be created is not reported.
struct TPastas
{
    QString destino; // exeDir + "Verudurar"
    QString temp;    // exeDir + "Temp"
};
TPastas criarPastasDeTrabalho(const QString &exeDir);

// Opens the settings file at caminho, writing the defaults first when the
// file does not exist yet.
std::unique_ptr<IniFile> abrir(const QString &caminho, const QString &pastaDestino);

} // namespace configuracao
