/*
 * Builds a demo folder, or reuses a finished one, in a fixed order: folders, database, audio,
 * settings. One list of insertions feeds both the database script and the TSinalDemo that
 * synthesizes the sound, which keeps the logged times and the audio in step. gravarTodas() shares
 * the audio files among worker threads, and gravar() pipes each one into an encoder process. A
 * failure on the way leaves as an exception before the settings file gets its final name, so the
 * next run starts over.
 */
#include "demo/EstacaoDemo.h"

#include "archive/NomeGravacao.h"
#include "audio/LinhaComando.h"
#include "audio/TEncoder.h"
#include "common/TProcessoFilho.h"
#include "db/ScriptSql.h"
#include "demo/SinalDemo.h"
#include "settings/Configuracao.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace demo {

namespace {

std::runtime_error erro(const QString &texto)
{
    return std::runtime_error(texto.toStdString());
}

QString schemaSql()
{
    QFile arquivo(QStringLiteral(":/demo/schema.sql"));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw erro(
            QStringLiteral("esquema do banco ausente do programa: %1").arg(arquivo.fileName()));
    return QString::fromUtf8(arquivo.readAll());
}

// One file for the encoder: a recording of the air or a spot's material.
struct TGravacao
{
    QString caminho;
    std::int64_t frames = 0;
    // `frames` sample frames from `inicio` frames into the file, stereo.
    std::function<void(std::int64_t inicio, int frames, std::vector<std::int16_t> &)> sintetizar;
};

// One file, fed second by second to the encoder with the command line the
// program itself gives it.
void gravar(const TGravacao &g, int taxa, const TOpcoesDemo &opcoes)
{
    const QString linha =
        MontaLinhaComandoEncoder(opcoes.lamePath, g.caminho, NomeEstacao, QString::number(taxa),
                                 QString::number(opcoes.kbps));
    TProcessoFilho::Opcoes po;
    po.arquivoLog = audio::TEncoder::LogPath();
    po.ambienteExtra = {QStringLiteral("LC_ALL=C.UTF-8")};
    TProcessoFilho lame;
    QString motivo;
    if (!lame.iniciar(DividirLinhaComando(linha), po, &motivo))
        throw erro(QStringLiteral("o codificador %1 não pôde ser iniciado: %2")
                       .arg(opcoes.lamePath, motivo));
    std::vector<std::int16_t> bloco;
    bool ok = true;
    // One second per block, the last one shorter if need be: 600 s at 22050 Hz is 13,230,000
    // frames in 600 blocks. A failed write ends the loop.
    for (std::int64_t feito = 0; ok && feito < g.frames; feito += taxa) {
        const int frames = int(std::min<std::int64_t>(taxa, g.frames - feito));
        g.sintetizar(feito, frames, bloco);
        ok = lame.escrever(bloco.data(), bloco.size() * sizeof(std::int16_t));
    }
    const int codigo = lame.terminar();
    if (!ok || codigo != 0)
        throw erro(QStringLiteral("o codificador falhou ao gravar %1 (código %2; veja %3)")
                       .arg(g.caminho)
                       .arg(codigo)
                       .arg(po.arquivoLog));
}

// The recordings, `processos` at a time.
void gravarTodas(const QList<TGravacao> &gravacoes, int taxa, const TOpcoesDemo &opcoes)
{
    std::atomic<int> proxima{0};
    std::mutex mutex;
    int feitas = 0;
    std::exception_ptr falha;
    const auto trabalhar = [&] {
        // The atomic increment hands each worker a different index, so no file is encoded twice.
        for (int i = proxima++; i < gravacoes.size(); i = proxima++) {
            try {
                gravar(gravacoes[i], taxa, opcoes);
            } catch (...) {
                const std::lock_guard trava(mutex);
                // Later failures are dropped; the caller gets the first one.
                if (!falha)
                    falha = std::current_exception();
                proxima = int(gravacoes.size()); // the others stop after their file
                return;
            }
            // The lock makes feitas rise by one from call to call. The callback must not throw: it
            // runs outside the try, and an exception leaving a thread function terminates the
            // program.
            const std::lock_guard trava(mutex);
            ++feitas;
            if (opcoes.progresso)
                opcoes.progresso(feitas, int(gravacoes.size()));
        }
    };
    std::vector<std::jthread> trabalhadores;
    for (int t = 0; t < std::max(1, opcoes.processos); ++t)
        trabalhadores.emplace_back(trabalhar);
    // The threads must have ended before falha is read without the lock, and before the caller
    // destroys what the sintetizar functions refer to.
    trabalhadores.clear(); // joins
    if (falha)
        std::rethrow_exception(falha);
}

} // namespace

TPeriodo PeriodoPadrao(const QDate &hoje)
{
    // 18 recordings of 600 s make 10,800 s, so the period ends at 10:00. UTC has no daylight
    // saving change that could shift the times.
    return {QDateTime(hoje.addDays(-1), QTime(7, 0), Qt::UTC), 18, 600, 900};
}

TEstacaoDemo CaminhosDemo(const QString &pasta)
{
    // The paths are made absolute because they go into the settings file and must hold whatever
    // the working directory is.
    const QDir d(pasta);
    TEstacaoDemo e;
    e.pasta = d.absolutePath();
    e.banco = d.absoluteFilePath(QStringLiteral("ZELTADB.FDB"));
    e.gravacoes = d.absoluteFilePath(QStringLiteral("Gravacoes"));
    e.destino = d.absoluteFilePath(QStringLiteral("Verudurar"));
    e.materiais = d.absoluteFilePath(QStringLiteral("Materiais"));
    e.configuracao = d.absoluteFilePath(QLatin1String(configuracao::NomeArquivo));
    return e;
}

TEstacaoDemo CriarEstacaoDemo(const TOpcoesDemo &opcoes)
{
    TEstacaoDemo e = CaminhosDemo(opcoes.pasta);
    // A demo made before the spots had their audio files is made again.
    if (QFileInfo::exists(e.configuracao) && QFileInfo(e.materiais).isDir())
        return e;

    // Only the demo's own pieces are replaced: the folder may hold other things.
    QFile::remove(e.configuracao);
    // With the settings gone first, an interruption from here on leaves a folder that the test
    // above rejects. e.destino is not cleared, so clips already there survive.
    QFile::remove(e.banco);
    QDir(e.gravacoes).removeRecursively();
    QDir(e.materiais).removeRecursively();
    for (const QString &p : {e.gravacoes, e.destino, e.materiais})
        if (!QDir().mkpath(p))
            throw erro(QStringLiteral("não foi possível criar a pasta %1").arg(p));

    const QList<TInsercao> insercoes = Insercoes(opcoes.periodo);
    fb::criarBanco(e.banco,
                   {schemaSql(), ScriptDados(NomeEstacao, insercoes, QDate::currentDate())});

    // Midnight of the first day is the zero point for the frame numbers below. It takes the
    // period's time spec, so that secsTo() does not add a zone offset.
    const QDateTime dia(opcoes.periodo.inicio.date(), QTime(0, 0),
                        opcoes.periodo.inicio.timeSpec());
    const TSinalDemo sinal(insercoes, dia, opcoes.taxa);
    QList<TGravacao> gravacoes;
    for (int i = 0; i < opcoes.periodo.gravacoes; ++i) {
        const QDateTime inicio =
            opcoes.periodo.inicio.addSecs(qint64(i) * opcoes.periodo.segundosGravacao);
        const QDateTime fim = inicio.addSecs(opcoes.periodo.segundosGravacao);
        // By default recording i = 1 starts at 07:10, 25,800 s after midnight, so its first frame
        // is 568,890,000 at 22050 Hz. The product is 64-bit: a whole day at 48000 Hz,
        // 4,147,200,000 frames, would not fit in an int.
        const std::int64_t primeiro = dia.secsTo(inicio) * opcoes.taxa;
        // sinal is captured by reference and used from several threads at once; it outlives them
        // because gravarTodas() joins before returning. primeiro is copied, as it ends with each
        // pass of the loop.
        gravacoes.append(
            {QDir(e.gravacoes).filePath(NomeGravacao(inicio, fim, TLayoutNome::Segundos29)),
             std::int64_t(opcoes.periodo.segundosGravacao) * opcoes.taxa,
             [&sinal, primeiro](std::int64_t de, int frames, std::vector<std::int16_t> &b) {
                 sinal.Sintetizar(primeiro + de, frames, b);
             }});
    }
    // Here the frames count from the start of the spot itself, not from midnight.
    for (int s = 0; s < Spots().size(); ++s)
        gravacoes.append({QDir(e.materiais).filePath(Spots()[s].arquivo),
                          std::int64_t(Spots()[s].segundos) * opcoes.taxa,
                          [&sinal, s](std::int64_t de, int frames, std::vector<std::int16_t> &b) {
                              sinal.SintetizarSpot(s, de, frames, b);
                          }});
    gravarTodas(gravacoes, opcoes.taxa, opcoes);

    // Complete under another name first: its presence marks a finished demo.
    const QString parcial = e.configuracao + QStringLiteral(".parcial");
    // A leftover from an interrupted run could otherwise carry old entries into the new settings.
    QFile::remove(parcial);
    {
        // The inner block destroys ini before the rename. The defaults go in first, so that the
        // demo's own values are the last written.
        IniFile ini(parcial);
        configuracao::criarINIDefault(ini, QDir::toNativeSeparators(e.destino));
        configuracao::gravarTexto(ini, configuracao::PastaOrigem,
                                  QDir::toNativeSeparators(e.gravacoes));
        configuracao::gravarTexto(ini, configuracao::PastaMateriais,
                                  QDir::toNativeSeparators(e.materiais));
        configuracao::gravarTexto(ini, configuracao::Caminho, QDir::toNativeSeparators(e.banco));
        // The station shows the check in the audio, the program's headline, from the start.
        configuracao::gravarTexto(ini, configuracao::ConferirAudio, QStringLiteral("S"));
    }
    // QFile::rename() does not overwrite an existing file, which is one more reason to remove the
    // old settings at the start.
    if (!QFile::rename(parcial, e.configuracao))
        throw erro(QStringLiteral("não foi possível gravar %1").arg(e.configuracao));
    e.criada = true;
    return e;
}

} // namespace demo
