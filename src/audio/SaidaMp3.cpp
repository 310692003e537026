/*
 * Makes one MP3 from stretches of recordings by feeding decoded audio to an external encoder
 * process. Each Avancar call takes one small step: abrir checks a stretch and sets up its channel,
 * decodificar fills m_pendente with a block, and enviar writes it to the encoder's pipe. Once the
 * queue is used up, the input is closed and the encoder awaited; Concluir then gives the temporary
 * file its final name or discards it. A failure in a stretch goes through falhar, which drops the
 * remaining work so that the same steps still lead to Encerrada.
 */
#include "audio/SaidaMp3.h"

#include "audio/Motor.h"
#include "audio/Reamostrador.h"
#include "audio/TCanal.h"
#include "audio/TEncoder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace audio {

namespace {
constexpr std::uint32_t kTamanhoBloco = 80004;

// Must run right after the failed open: it reads the thread's last error code, which the next
// engine operation replaces.
QString motivoAbertura(const QString &arquivo, const QString &motivo)
{
    const QString nome = QDir::toNativeSeparators(arquivo);
    return ErrorGetCode() == ERROR_FILEFORM
               ? QStringLiteral("a gravação %1 é ilegível: %2").arg(nome, motivo)
               : QStringLiteral("gravação inexistente ou ilegível: %1 (%2)").arg(nome, motivo);
}

QString segundos(double s)
{
    return QString::number(s, 'f', 1).replace(u'.', u',');
}
} // namespace

TSaidaMp3::TSaidaMp3(const QString &caminho, TArquivoSaida::Modo modo, TLinhaComando linhaComando)
    : m_arquivo(caminho, modo), m_linhaComando(std::move(linhaComando))
{
}

TSaidaMp3::~TSaidaMp3()
{
    // Does nothing after Concluir, so a finished file stays; an output left halfway is dropped
    // with its temporary file.
    Abortar();
}

int TSaidaMp3::Descritor() const
{
    return m_encoder ? m_encoder->Descritor() : -1;
}

double TSaidaMp3::SegundosAntesDoTrecho(int i) const
{
    return i >= 0 && i < m_segundosAntes.size() ? m_segundosAntes[i] : -1;
}

void TSaidaMp3::avisar(const QString &linha)
{
    if (m_aviso)
        m_aviso(linha);
}

// The first failure stands; the stretch under way and the rest are dropped.
void TSaidaMp3::falhar(const QString &motivo)
{
    if (m_falha.isEmpty())
        m_falha = motivo;
    // Failures found when the encoder exits or in Concluir write m_falha directly and leave this
    // flag as it is.
    m_falhouNumTrecho = true;
    m_canal.reset();
    m_reamostrador.reset();
    m_pendente.clear();
    m_enviados = 0;
    // Queue used up and nothing more to come: the next Avancar closes the encoder's input instead
    // of opening another stretch.
    m_proximo = int(m_fila.size());
    m_semMais = true;
}

bool TSaidaMp3::abrir(const TTrecho &trecho)
{
    // Recorded before the checks, so that the index matches the queue even when this stretch
    // fails.
    m_segundosAntes.append(m_segundos);
    QString porque;
    auto canal = TCanal::StreamCreateFile(trecho.arquivo, TCanal::Leitor::Bufferizado, &porque);
    if (!canal) {
        falhar(motivoAbertura(trecho.arquivo, porque));
        return false;
    }
    const QString nome = QFileInfo(trecho.arquivo).fileName();
    const std::uint64_t comprimento = canal->GetLength();
    const double real = canal->Bytes2Seconds(comprimento);
    if (comprimento == 0) {
        falhar(QStringLiteral("a gravação %1 não tem áudio que se possa decodificar").arg(nome));
        return false;
    }
    std::uint64_t inicio = canal->Seconds2Bytes(trecho.inicio);
    // Here inicio counts back from the end: 30 s in a recording of 100 s starts at 70 s, and 120 s
    // starts at 0 because of the min.
    if (trecho.doFim)
        inicio = comprimento - std::min(comprimento, inicio);
    if (inicio >= comprimento) {
        falhar(QStringLiteral("a gravação %1 termina em %2 s, antes do trecho pedido (de %3 s)")
                   .arg(nome, segundos(real), segundos(trecho.inicio)));
        return false;
    }
    if (trecho.duracaoMinima && real < *trecho.duracaoMinima) {
        falhar(QStringLiteral("a gravação %1 tem só %2 s de áudio, menos que os %3 s do seu nome")
                   .arg(nome, segundos(real), segundos(*trecho.duracaoMinima)));
        return false;
    }
    const std::uint64_t fim =
        trecho.fim ? std::min(comprimento, canal->Seconds2Bytes(*trecho.fim)) : comprimento;
    // Times past a damage of unknown size cannot be placed: with an exact length of 50 s, a
    // stretch ending at 40 s passes and one ending at 60 s fails.
    if (fim > canal->GetExactLength()) {
        falhar(QStringLiteral("a gravação %1 está danificada em %2 s e não se sabe quanto áudio "
                              "se perdeu ali: o tempo depois disso não é exato")
                   .arg(nome, segundos(canal->Bytes2Seconds(canal->GetExactLength()))));
        return false;
    }
    if (!canal->SetPosition(inicio)) {
        falhar(
            QStringLiteral("erro ao posicionar %1").arg(QDir::toNativeSeparators(trecho.arquivo)));
        return false;
    }
    if (trecho.fim)
        canal->SetSync(canal->Seconds2Bytes(*trecho.fim), PararCanal);
    // Damage inside the stretch is silence in the output: said, and kept for the caller.
    const int taxaCanal = canal->GetInfo().freq;
    for (const TPuloDecodificacao &p : canal->Pulos()) {
        // Sample frames to bytes, 4 each: 1152 frames lost at frame 44100 span bytes 176400 to
        // 181008.
        const std::uint64_t de = std::uint64_t(p.amostra) * 4,
                            ate = std::uint64_t(p.amostra + p.amostras) * 4;
        if (ate <= inicio || de >= fim)
            continue;
        const double naGravacao = double(p.amostra) / taxaCanal;
        // The place is given in the output's time: damage at 12 s in a stretch from 10 s, after 30
        // s of earlier audio, is noted at 32 s. Damage begun before the stretch counts from its
        // start; subtracting the unsigned byte counts instead would wrap.
        m_danos.append(
            {nome,
             m_segundos + std::max(0.0, canal->Bytes2Seconds(de) - canal->Bytes2Seconds(inicio)),
             p.segundos});
        avisar(p.amostras > 0
                   ? QStringLiteral("  !! Gravação %1 danificada em %2 s: %3 s de áudio trocados "
                                    "por silêncio")
                         .arg(nome, segundos(naGravacao), segundos(p.segundos))
                   : QStringLiteral("  !! Gravação %1 danificada em %2 s: %3 bytes sem áudio "
                                    "ignorados, nenhum áudio perdido")
                         .arg(nome, segundos(naGravacao))
                         .arg(p.bytes));
    }

    m_taxaCanal = canal->GetInfo().freq;
    // The first stretch to get here sets the output's rate when none is set; later ones are
    // converted to it.
    if (m_taxa <= 0)
        m_taxa = m_taxaCanal;
    // Started only now because the command line needs the rate and whether the recording is mono,
    // both known from the open channel. Later stretches feed the same process.
    if (!m_encoder) {
        QString linha, motivo;
        try {
            linha = m_linhaComando(m_arquivo.caminhoTemporario(), m_taxa,
                                   canal->GetInfo().origChans == 1);
        } catch (const std::exception &e) {
            falhar(QString::fromUtf8(e.what()));
            return false;
        }
        m_encoder = TEncoder::Start(linha, &motivo);
        if (!m_encoder) {
            falhar(motivo);
            return false;
        }
        m_encoderIniciado = true;
    } else if (!m_encoder->IsActive()) {
        m_encoder->Stop();
        falhar(m_encoder->Motivo());
        return false;
    }
    // Another rate would play at the wrong speed: converted on the way.
    if (m_taxaCanal != m_taxa) {
        try {
            m_reamostrador = std::make_unique<TReamostrador>(m_taxaCanal, m_taxa);
        } catch (const std::runtime_error &e) {
            falhar(QStringLiteral("%1: %2").arg(nome, QString::fromUtf8(e.what())));
            return false;
        }
        avisar(QStringLiteral(
                   "  !! A gravação %1 tem taxa de amostragem de %2 Hz: convertida para %3 Hz")
                   .arg(nome)
                   .arg(m_taxaCanal)
                   .arg(m_taxa));
    }
    m_canal = std::move(canal);
    return true;
}

// One block of the stretch under way into m_pendente (which is empty).
void TSaidaMp3::decodificar()
{
    std::vector<std::int16_t> &destino = m_reamostrador ? m_bloco : m_pendente;
    destino.resize(kTamanhoBloco / sizeof(std::int16_t));
    const std::int64_t n = m_canal->GetData(destino.data(), kTamanhoBloco);
    // Read at once, before another engine call on this thread can replace it.
    const int erro = ErrorGetCode();
    destino.resize(n > 0 ? std::size_t(n) / sizeof(std::int16_t) : 0);
    m_enviados = 0;
    if (n >= 0)
        m_segundos += m_canal->Bytes2Seconds(std::uint64_t(n));
    // A conversion that fails breaks the output, naming the recording.
    const auto converter = [&](auto &&passo) {
        try {
            passo();
            return true;
        } catch (const std::runtime_error &e) {
            falhar(QStringLiteral("%1: %2").arg(QFileInfo(m_canal->caminho()).fileName(),
                                                QString::fromUtf8(e.what())));
            return false;
        }
    };
    if (m_reamostrador && n > 0 && !converter([&] {
            m_pendente = m_reamostrador->Converter(m_bloco.data(), std::size_t(n) / 4);
        }))
        return;
    // ERROR_ENDED is the normal end of a stretch, not a failure.
    if (n < 0 && erro != ERROR_ENDED) {
        falhar(QStringLiteral("erro ao decodificar %1")
                   .arg(QDir::toNativeSeparators(m_canal->caminho())));
        return;
    }
    // The picture of the output is taken from the very audio the encoder gets.
    m_picos.Adicionar(m_pendente.data(), m_pendente.size() / 2);
    if (m_canal->IsActive())
        return;
    // The converter's tail is appended, and only the part from here on goes to m_picos, as the
    // rest is already counted.
    const std::size_t antes = m_pendente.size();
    if (m_reamostrador && !converter([&] {
            const std::vector<std::int16_t> &cauda = m_reamostrador->Terminar();
            m_pendente.insert(m_pendente.end(), cauda.begin(), cauda.end());
        }))
        return;
    m_picos.Adicionar(m_pendente.data() + antes, (m_pendente.size() - antes) / 2);
    m_canal.reset();
    m_reamostrador.reset();
}

// Hands the encoder what its pipe takes now; false when it is gone.
bool TSaidaMp3::enviar()
{
    // If the pipe takes 65536 of 80004 bytes, m_enviados keeps that offset and the next call sends
    // the other 14468.
    const std::size_t total = m_pendente.size() * sizeof(std::int16_t);
    while (m_enviados < total) {
        const auto *dados = reinterpret_cast<const char *>(m_pendente.data()) + m_enviados;
        const std::ptrdiff_t n = m_encoder->EscreverParte(dados, total - m_enviados);
        if (n < 0) {
            m_encoder->Stop();
            falhar(m_encoder->Motivo());
            return false;
        }
        // A full pipe is no failure: m_pendente stays filled, which Avancar reports as Esperando.
        if (n == 0)
            return true;
        m_enviados += std::size_t(n);
    }
    m_pendente.clear();
    m_enviados = 0;
    return true;
}

TSaidaMp3::TPasso TSaidaMp3::Avancar()
{
    if (m_encerrada)
        return TPasso::Encerrada;
    if (m_entradaFechada) {
        // No value means the encoder still runs; an output that never started one has nothing to
        // wait for.
        const std::optional<bool> ok = m_encoder ? m_encoder->Encerrou() : std::optional(true);
        if (!ok)
            return TPasso::Encerrando;
        if (!*ok && m_falha.isEmpty())
            m_falha = m_encoder->Motivo();
        m_encerrada = true;
        return TPasso::Encerrada;
    }
    // Leftover bytes go first: decodificar writes over m_pendente, and the next stretch must
    // follow the last one's audio.
    if (!m_pendente.empty()) {
        if (!enviar())
            return TPasso::Trabalhou;
        return m_pendente.empty() ? TPasso::Trabalhou : TPasso::Esperando;
    }
    if (m_canal) {
        decodificar();
        if (!m_pendente.empty() && m_falha.isEmpty())
            enviar();
        return TPasso::Trabalhou;
    }
    if (m_proximo < m_fila.size() && m_falha.isEmpty()) {
        abrir(m_fila[m_proximo++]);
        return TPasso::Trabalhou;
    }
    // More stretches may still be queued, so the encoder's input stays open.
    if (!m_semMais)
        return TPasso::Ocioso;
    m_entradaFechada = true;
    if (m_encoder)
        m_encoder->FecharEntrada();
    return TPasso::Encerrando;
}

bool TSaidaMp3::Concluir()
{
    if (m_fechado)
        return m_falha.isEmpty() && m_encoderIniciado;
    m_fechado = true;
    m_encoder.reset();
    // m_conferir has its say before the file takes its final name: a text from it is a failure,
    // and the file is discarded.
    if (m_falha.isEmpty() && m_encoderIniciado && m_conferir)
        m_falha = m_conferir(*this);
    if (m_falha.isEmpty() && m_encoderIniciado) {
        QString motivo;
        if (!m_arquivo.Concluir(&motivo))
            m_falha = motivo;
    } else {
        m_arquivo.Descartar();
    }
    return m_falha.isEmpty() && m_encoderIniciado;
}

void TSaidaMp3::Abortar()
{
    if (m_fechado)
        return;
    // Killed rather than given an end of input, which would let it complete the file.
    if (m_encoder)
        m_encoder->Matar();
    falhar(QStringLiteral("geração cancelada"));
    m_encerrada = true;
    m_fechado = true;
    m_encoder.reset();
    m_arquivo.Descartar();
}

} // namespace audio
