#include "audio/SaidaMp3.h"

#include "audio/Motor.h"
#include "audio/TCanal.h"
#include "audio/TEncoder.h"

#include <QDir>

#include <algorithm>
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
} // namespace

TSaidaMp3::TSaidaMp3(std::function<QString()> linhaComando, std::function<void()> pump)
    : m_linhaComando(std::move(linhaComando)), m_pump(std::move(pump))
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
    std::uint64_t inicio = canal->Seconds2Bytes(trecho.inicio);
    if (trecho.doFim) {
        const std::uint64_t comprimento = canal->GetLength();
        inicio = comprimento - std::min(comprimento, inicio);
    }
    if (!canal->SetPosition(inicio))
        return true; // the stretch lies beyond the recording: nothing of it to add
    if (trecho.fim)
        canal->SetSync(canal->Seconds2Bytes(*trecho.fim), PararCanal);

    if (!m_encoder) {
        QString motivo;
        m_encoder = TEncoder::Start(*canal, m_linhaComando(), &motivo);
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

    std::vector<char> bloco(kTamanhoBloco);
    while (canal->IsActive() && m_encoder->IsActive()) {
        const std::int64_t lidos = canal->GetData(bloco.data(), kTamanhoBloco);
        const bool lido = lidos >= 0;
        const int erro = ErrorGetCode();
        if (lido)
            m_segundos += canal->Bytes2Seconds(std::uint64_t(lidos));
        if (m_pump)
            m_pump();
        if (!lido && erro != ERROR_ENDED) {
            m_falha = QStringLiteral("erro ao decodificar %1")
                          .arg(QDir::toNativeSeparators(trecho.arquivo));
            return false;
        }
    }
    if (!m_encoder->IsActive()) {
        m_encoder->Stop();
        m_falha = m_encoder->Motivo();
        return false;
    }
    return true;
}

bool TSaidaMp3::Fechar()
{
    if (m_fechado)
        return m_falha.isEmpty();
    m_fechado = true;
    if (m_encoder && !m_encoder->Stop() && m_falha.isEmpty())
        m_falha = m_encoder->Motivo();
    m_encoder.reset();
    return m_falha.isEmpty() && m_encoderIniciado;
}

} // namespace audio
