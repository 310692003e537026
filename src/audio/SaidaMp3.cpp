#include "audio/SaidaMp3.h"

#include "audio/Motor.h"
#include "audio/Reamostrador.h"
#include "audio/TCanal.h"
#include "audio/TEncoder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <vector>

namespace audio {

namespace {
constexpr std::uint32_t kTamanhoBloco = 80004;

QString motivoAbertura(const QString &arquivo)
{
    const QString nome = QDir::toNativeSeparators(arquivo);
    return ErrorGetCode() == ERROR_FILEFORM
               ? QStringLiteral("o arquivo não é áudio MPEG: %1").arg(nome)
               : QStringLiteral("gravação inexistente ou ilegível: %1").arg(nome);
}

QString segundos(double s)
{
    return QString::number(s, 'f', 1).replace(u'.', u',');
}
} // namespace

TSaidaMp3::TSaidaMp3(const QString &caminho, TArquivoSaida::Modo modo, TLinhaComando linhaComando,
                     std::function<void()> pump)
    : m_arquivo(caminho, modo), m_linhaComando(std::move(linhaComando)), m_pump(std::move(pump))
{
}

TSaidaMp3::~TSaidaMp3()
{
    Fechar();
}

bool TSaidaMp3::Acrescentar(const TTrecho &trecho)
{
    if (!m_falha.isEmpty() || m_fechado)
        return false;
    auto canal = TCanal::StreamCreateFile(trecho.arquivo);
    if (!canal) {
        m_falha = motivoAbertura(trecho.arquivo);
        return false;
    }
    const QString nome = QFileInfo(trecho.arquivo).fileName();
    const std::uint64_t comprimento = canal->GetLength();
    const double real = canal->Bytes2Seconds(comprimento);
    if (comprimento == 0) {
        m_falha = QStringLiteral("a gravação %1 não tem áudio que se possa decodificar").arg(nome);
        return false;
    }
    std::uint64_t inicio = canal->Seconds2Bytes(trecho.inicio);
    if (trecho.doFim)
        inicio = comprimento - std::min(comprimento, inicio);
    if (inicio >= comprimento) {
        m_falha = QStringLiteral("a gravação %1 termina em %2 s, antes do trecho pedido (de %3 s)")
                      .arg(nome, segundos(real), segundos(trecho.inicio));
        return false;
    }
    if (trecho.duracaoMinima && real < *trecho.duracaoMinima) {
        m_falha =
            QStringLiteral("a gravação %1 tem só %2 s de áudio, menos que os %3 s do seu nome")
                .arg(nome, segundos(real), segundos(*trecho.duracaoMinima));
        return false;
    }
    if (!canal->SetPosition(inicio)) {
        m_falha =
            QStringLiteral("erro ao posicionar %1").arg(QDir::toNativeSeparators(trecho.arquivo));
        return false;
    }
    if (trecho.fim)
        canal->SetSync(canal->Seconds2Bytes(*trecho.fim), PararCanal);

    const int taxaCanal = canal->GetInfo().freq;
    if (m_taxa <= 0)
        m_taxa = taxaCanal;
    if (!m_encoder) {
        QString motivo;
        m_encoder = TEncoder::Start(
            *canal,
            m_linhaComando(m_arquivo.caminhoTemporario(), m_taxa, canal->GetInfo().origChans == 1),
            &motivo);
        if (!m_encoder) {
            m_falha = motivo;
            return false;
        }
        m_encoderIniciado = true;
    } else if (!m_encoder->SetChannel(*canal)) {
        m_encoder->Stop();
        m_falha = m_encoder->Motivo();
        return false;
    }

    // Another rate would play at the wrong speed: converted on the way.
    std::optional<TReamostrador> reamostrador;
    if (taxaCanal != m_taxa) {
        reamostrador.emplace(taxaCanal, m_taxa);
        m_encoder->SoltarCanal();
        if (m_aviso)
            m_aviso(QStringLiteral(
                        "  !! A gravação %1 tem taxa de amostragem de %2 Hz: convertida para %3 Hz")
                        .arg(nome)
                        .arg(taxaCanal)
                        .arg(m_taxa));
    }
    const auto escrever = [&](const std::vector<std::int16_t> &pcm) {
        m_encoder->Escrever(pcm.data(), pcm.size() * sizeof(std::int16_t));
    };

    std::vector<std::int16_t> bloco(kTamanhoBloco / sizeof(std::int16_t));
    while (canal->IsActive() && m_encoder->IsActive()) {
        const std::int64_t n = canal->GetData(bloco.data(), kTamanhoBloco);
        const bool lido = n >= 0;
        const int erro = ErrorGetCode();
        if (lido)
            m_segundos += canal->Bytes2Seconds(std::uint64_t(n));
        if (reamostrador && n > 0)
            escrever(reamostrador->Converter(bloco.data(), std::size_t(n) / 4));
        if (m_pump)
            m_pump();
        if (!lido && erro != ERROR_ENDED) {
            m_falha = QStringLiteral("erro ao decodificar %1")
                          .arg(QDir::toNativeSeparators(trecho.arquivo));
            return false;
        }
    }
    if (reamostrador && m_encoder->IsActive())
        escrever(reamostrador->Terminar());
    if (!m_encoder->IsActive()) {
        m_encoder->Stop();
        m_falha = m_encoder->Motivo();
        return false;
    }
    // Skipped damage shortens the output there: its times after it move.
    for (const TPuloDecodificacao &pulo : canal->Pulos())
        if (m_aviso)
            m_aviso(QStringLiteral("  !! Gravação %1 danificada em %2 s: %3 s de áudio pulados")
                        .arg(nome, segundos(double(pulo.amostra) / taxaCanal),
                             segundos(pulo.segundos)));
    return true;
}

bool TSaidaMp3::Fechar()
{
    if (m_fechado)
        return m_falha.isEmpty() && m_encoderIniciado;
    m_fechado = true;
    if (m_encoder && !m_encoder->Stop() && m_falha.isEmpty())
        m_falha = m_encoder->Motivo();
    m_encoder.reset();
    if (m_falha.isEmpty() && m_encoderIniciado) {
        QString motivo;
        if (!m_arquivo.Concluir(&motivo))
            m_falha = motivo;
    } else {
        m_arquivo.Descartar();
    }
    return m_falha.isEmpty() && m_encoderIniciado;
}

} // namespace audio
