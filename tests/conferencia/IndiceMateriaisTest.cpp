/*
 * Checks that a material's file is found by the last component of a logged path, against a real
 * folder tree. The suite fills one temporary folder with five files and each case builds a new
 * TIndiceMateriais over it, so the cases share the files but no index. The last test covers a
 * folder that is not given or does not exist.
 */
#include "conferencia/IndiceMateriais.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/NomeCaso.h"

#include <gtest/gtest.h>

namespace {

using conferencia::TIndiceMateriais;

struct CasoIndice
{
    const char *nome;
    const char *matArquivo;
    const char *achado; // relative to the folder; empty: not found
};

class IndiceMateriais : public ::testing::TestWithParam<CasoIndice>
{
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        // Five files but four distinct names. b/DUPLO.MP3 is made before a/duplo.mp3, so finding
        // a/duplo.mp3 cannot come from the order of creation.
        for (const char *f : {"PADARIA.MP3", "Lojas/LojaAzul.wav", "Lojas/Antigos/AUTO.mp3",
                              "b/DUPLO.MP3", "a/duplo.mp3"}) {
            // Opening a QFile for writing does not create missing folders.
            QDir().mkpath(QFileInfo(dir->filePath(f)).path());
            QFile arquivo(dir->filePath(f));
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        }
    }
    static void TearDownTestSuite() { dir.reset(); }
    static inline std::unique_ptr<QTemporaryDir> dir;
};

TEST_P(IndiceMateriais, FindsTheLastComponentWithoutRegardToCase)
{
    const TIndiceMateriais indice(dir->path());
    EXPECT_EQ(indice.tamanho(), 4) << "names that differ only in case count once";
    // The empty case needs its own branch: filePath("") would give the folder, not an empty text.
    const QString esperado = *GetParam().achado ? dir->filePath(GetParam().achado) : QString();
    EXPECT_EQ(indice.localiza(QString::fromUtf8(GetParam().matArquivo)), esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, IndiceMateriais,
    ::testing::Values(CasoIndice{"CaminhoWindows", "C:\\Zelta\\Zelta Play\\Comerciais\\PADARIA.MP3",
                                 "PADARIA.MP3"},
                      CasoIndice{"OutraCaixa", "C:\\Comerciais\\padaria.mp3", "PADARIA.MP3"},
                      CasoIndice{"Subpasta", "D:\\spots\\LOJAAZUL.WAV", "Lojas/LojaAzul.wav"},
                      CasoIndice{"SubpastaFunda", "/mnt/playout/auto.MP3",
                                 "Lojas/Antigos/AUTO.mp3"},
                      CasoIndice{"SoONome", "  PADARIA.MP3  ", "PADARIA.MP3"},
                      CasoIndice{"RepetidoGanhaOPrimeiroEmOrdem", "duplo.mp3", "a/duplo.mp3"},
                      CasoIndice{"Inexistente", "C:\\Comerciais\\FARMACIA.MP3", ""},
                      CasoIndice{"Vazio", "", ""}, CasoIndice{"SoAPasta", "C:\\Comerciais\\", ""}),
    [](const auto &i) { return NomeCaso(QString::fromUtf8(i.param.nome)); });

TEST(IndiceMateriaisSemPasta, FindsNothing)
{
    // A null folder name must find nothing, although a QDir made from an empty path means the
    // current one.
    EXPECT_EQ(TIndiceMateriais(QString()).localiza("PADARIA.MP3"), QString());
    EXPECT_EQ(TIndiceMateriais("/nao/existe").localiza("PADARIA.MP3"), QString());
}

} // namespace
