/*
 * Checks how the program's settings travel between the INI file and a TValores. Some tests put
 * exact bytes in a temporary file and load them through IniFile; others let the settings code
 * create the file and compare what lands on disk. On the way from file to fields, minutes become
 * seconds, the before and after times are brought into range, and the number of recordings to
 * analyse is derived from them.
 */
#include "settings/Configuracao.h"
#include "settings/IniFile.h"
#include "support/Arquivos.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ConfiguracaoTest : public ::testing::Test
{
protected:
    // Takes raw bytes, so the test itself decides encoding and line ends. Calling it again
    // replaces the file, which lets one test run through many contents.
    configuracao::TValores carregarDe(const QByteArray &conteudo)
    {
        gravarBytes(caminho, conteudo);
        return configuracao::carregar(IniFile(caminho));
    }

    QTemporaryDir dir;
    // Must stay below dir: members are initialised in declaration order and this initialiser calls
    // dir.filePath.
    QString caminho = dir.filePath(QLatin1String(configuracao::NomeArquivo));
};

} // namespace

TEST(ConfiguracaoQtdArquivosAnalisar, ComparesMinutesCountingTheAfterTimeTwice)
{
    // One recording is enough only when it is longer than before plus twice after. With 10 and 10
    // that limit is 30, so 30 minutes still gives 2 and 31 gives 1; with 10 and 15 it moves to 40.
    const struct
    {
        int gravacao, antes, depois, esperado;
    } casos[] = {
        {10, 10, 10, 3}, {20, 10, 10, 2}, {30, 10, 10, 2}, {31, 10, 10, 1},
        {60, 15, 20, 1}, {19, 10, 10, 3}, {40, 10, 15, 2}, {41, 10, 15, 1},
    };
    for (const auto &c : casos)
        EXPECT_EQ(configuracao::qtdArquivosAnalisar(c.gravacao, c.antes, c.depois), c.esperado)
            << c.gravacao << " " << c.antes << " " << c.depois;
}

TEST_F(ConfiguracaoTest, DefaultsAreWrittenInOrderInWindows1252)
{
    IniFile ini(caminho);
    configuracao::criarINIDefault(ini, QStringLiteral("/exe/Verudurar"));
    // Byte 96 (hex) is the en dash in Windows-1252. The literal is split right after it because a
    // hex escape swallows every hex digit that follows, and the e of "executado" is one.
    QByteArray esperado =
        "[GERAL]\nPasta Origem=" + configuracao::pastaOrigemPadrao().toUtf8() +
        "\nTempo Gravacao=10\nPasta Destino=/exe/Verudurar\nTempo Antes=10\n"
        "Tempo Depois=10\nFator Precisao=0\nVerudurar Padrao=S\nPasta Materiais=\n"
        "Tolerancia Conferencia=60\nConferir Audio=N\nClipe no Inicio Medido=N\nProcessos=0\n"
        "[MACRO]\n"
        "Macro=#DataIniAudio-#IntervaloGravacao\x96"
        "executado#HorarioInsercaoSpot.mp3\n[BANCO]\nCaminho=" +
        configuracao::caminhoBancoPadrao().toUtf8() + "\n";
#ifdef Q_OS_WIN
    esperado.replace("\n", "\r\n");
#endif
    EXPECT_EQ(lerBytes(caminho), esperado);

    // The new file holds no user or password, so these two come from the loader's own defaults.
    const configuracao::TValores v = configuracao::carregar(ini);
    EXPECT_EQ(v.tempoAntes, 600);
    EXPECT_EQ(v.tempoDepois, 600);
    EXPECT_EQ(v.qtdArquivosAnalisar, 3);
    EXPECT_EQ(v.macro, configuracao::macroPadrao());
    EXPECT_EQ(v.usuario, "SYSDBA");
    EXPECT_EQ(v.senha, "plumtrees");
}

TEST_F(ConfiguracaoTest, MissingOrInvalidKeysTakeTheDefaults)
{
    const configuracao::TValores v = carregarDe("[GERAL]\nFator Precisao=abc\nTempo Gravacao=x\n");
    // Empty, although criarINIDefault writes pastaOrigemPadrao() for this key: what a new file
    // receives and what the loader assumes for a missing key are separate sets of defaults. Macro
    // differs in the same way.
    EXPECT_EQ(v.pastaOrigem, "");
    EXPECT_EQ(v.tempoGravacao, 10);
    EXPECT_EQ(v.pastaDestino, "");
    EXPECT_EQ(v.tempoAntes, 600);
    EXPECT_EQ(v.tempoDepois, 600);
    EXPECT_EQ(v.fatorPrecisao, 0);
    EXPECT_EQ(v.zevevurezPadrao, "S");
    EXPECT_EQ(v.pastaMateriais, "");
    EXPECT_EQ(v.toleranciaConferencia, 60);
    EXPECT_FALSE(v.conferirAudio);
    EXPECT_FALSE(v.clipeNoInicioMedido);
    EXPECT_EQ(v.processos, 0);
    EXPECT_EQ(v.macro, ""); // no MACRO section
    EXPECT_EQ(v.database, "");
    EXPECT_EQ(v.usuario, "SYSDBA");
    EXPECT_EQ(v.senha, "plumtrees");
}

TEST_F(ConfiguracaoTest, ValuesComeFromTheFile)
{
    const configuracao::TValores v = carregarDe(
        "[GERAL]\nTempo Gravacao=60\nTempo Antes=15\nTempo Depois=20\nFator Precisao=-7\n"
        "Verudurar Padrao=N\nPasta Materiais= /srv/comerciais \nTolerancia Conferencia=15\n"
        "Conferir Audio=S\nClipe no Inicio Medido=S\nProcessos=3\n[BANCO]\nCaminho=   /dados/zelta "
        "db.fdb   \n"
        "Usuario=auditor\nSenha=segredo\n");
    EXPECT_EQ(v.tempoGravacao, 60);
    EXPECT_EQ(v.tempoAntesMinutos, 15);
    EXPECT_EQ(v.tempoAntes, 900);
    EXPECT_EQ(v.tempoDepois, 1200);
    // 15 + 2 * 20 = 55 is less than the 60 minutes of a recording, so one is enough.
    EXPECT_EQ(v.qtdArquivosAnalisar, 1);
    EXPECT_EQ(v.fatorPrecisao, -7);
    EXPECT_EQ(v.zevevurezPadrao, "N");
    EXPECT_EQ(v.pastaMateriais, "/srv/comerciais");
    EXPECT_EQ(v.toleranciaConferencia, 15);
    EXPECT_TRUE(v.conferirAudio);
    EXPECT_TRUE(v.clipeNoInicioMedido);
    EXPECT_EQ(v.processos, 3);
    // The spaces around the value are dropped, the one inside the path stays.
    EXPECT_EQ(v.database, "/dados/zelta db.fdb");
    EXPECT_EQ(v.usuario, "auditor");
    EXPECT_EQ(v.senha, "segredo");
}

// The window's boxes and the command line's --before/--after take 10 to 1440
// minutes; the file's values are brought into that range once, here.
TEST_F(ConfiguracaoTest, BeforeAndAfterMinutesAreBroughtIntoTheirRange)
{
    // 40000000 minutes times 60 is 2,400,000,000, more than a 32-bit int holds, so the range has
    // to be applied before the change to seconds. The text "abc" reaches 10 through the default
    // instead.
    const struct
    {
        const char *texto;
        int minutos;
    } casos[] = {
        {"-5", 10},         {"0", 10},         {"5", 10},      {"9", 10},
        {"10", 10},         {"15", 15},        {"1440", 1440}, {"1441", 1440},
        {"40000000", 1440}, {"-40000000", 10}, {"abc", 10},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const configuracao::TValores v =
            carregarDe(QByteArray("[GERAL]\nTempo Gravacao=10\nTempo Antes=") + c.texto +
                       "\nTempo Depois=" + c.texto + "\n");
        EXPECT_EQ(v.tempoAntesMinutos, c.minutos);
        EXPECT_EQ(v.tempoDepoisMinutos, c.minutos);
        EXPECT_EQ(v.tempoAntes, c.minutos * 60);
        EXPECT_EQ(v.tempoDepois, c.minutos * 60);
        EXPECT_EQ(v.qtdArquivosAnalisar,
                  configuracao::qtdArquivosAnalisar(10, c.minutos, c.minutos));
    }
    using configuracao::FaixaMinutos;
    EXPECT_EQ(FaixaMinutos.ajustar(FaixaMinutos.minimo - 1), FaixaMinutos.minimo);
    EXPECT_EQ(FaixaMinutos.ajustar(FaixaMinutos.maximo + 1), FaixaMinutos.maximo);
}

TEST_F(ConfiguracaoTest, WorkingFoldersAndANewFile)
{
    const QString exeDir = dir.path() + QLatin1Char('/');
    const configuracao::TPastas p = configuracao::criarPastasDeTrabalho(exeDir);
    EXPECT_EQ(p.destino, exeDir + "Verudurar");
    EXPECT_EQ(p.temp, exeDir + "Temp");
    EXPECT_TRUE(QDir(p.destino).exists());
    EXPECT_TRUE(QDir(p.temp).exists());

    // No file exists yet, so abrir creates one with the defaults and the given destination folder.
    auto ini = configuracao::abrir(caminho, p.destino);
    EXPECT_EQ(configuracao::carregar(*ini).pastaDestino, p.destino);

    // An existing file is opened as it stands.
    gravarBytes(caminho, "[GERAL]\nTempo Antes=25\n");
    ini = configuracao::abrir(caminho, p.destino);
    EXPECT_EQ(lerBytes(caminho), "[GERAL]\nTempo Antes=25\n");
}
