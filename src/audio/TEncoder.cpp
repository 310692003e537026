/*
 * Runs an external encoder as a child process, feeds it audio and judges how it ended. Start
 * splits the command line and launches the program with its output going to a log; EscreverParte
 * passes audio on; Encerrou, Stop or Matar settles the end once. After that the outcome is read
 * from the stored reason, where empty means success.
 */
#include "audio/TEncoder.h"

#include "audio/LinhaComando.h"
#include "audio/Motor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

namespace audio {

namespace {
QString g_logPath;
// Read when an encoder starts and again when its timeout message is written, so set it before the
// first Start.
int g_limiteSemLeituraMs = 60000;
constexpr qint64 kLogMaximo = 4 * 1024 * 1024;
} // namespace

void TEncoder::SetLogPath(const QString &caminho)
{
    g_logPath = caminho;
}
void TEncoder::SetLimiteSemLeitura(int milissegundos)
{
    g_limiteSemLeituraMs = milissegundos;
}
int TEncoder::LimiteSemLeitura()
{
    return g_limiteSemLeituraMs;
}

QString TEncoder::LogPath()
{
    return g_logPath.isEmpty() ? QDir::temp().filePath(QStringLiteral("ZeltaEncoder.log"))
                               : g_logPath;
}

std::unique_ptr<TEncoder> TEncoder::Start(const QString &linhaComando, QString *motivo)
{
    const QStringList argumentos = DividirLinhaComando(linhaComando);
    if (argumentos.isEmpty()) {
        if (motivo)
            *motivo = QStringLiteral("linha de comando do codificador vazia");
        SetError(ERROR_ILLPARAM);
        return nullptr;
    }
    std::unique_ptr<TEncoder> enc(new TEncoder);
    enc->m_programa = argumentos.first();

    const QString log = LogPath();
    // Failing to empty an oversized log is ignored and the encoder starts anyway.
    if (QFileInfo(log).size() > kLogMaximo) {
        // Never through a link someone put in its place.
        const int fd =
            ::open(QFile::encodeName(log).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            [[maybe_unused]] const int r = ::ftruncate(fd, 0);
            ::close(fd);
        }
    }
    // Taken after the emptying and before the launch, so that a failure message does not quote
    // lines from earlier runs.
    enc->m_inicioLog = QFileInfo(log).size();

    TProcessoFilho::Opcoes opcoes;
    opcoes.arquivoLog = log;
    opcoes.ambienteExtra = {QStringLiteral("LC_ALL=C.UTF-8")};
    opcoes.reducaoPrioridade = kReducaoPrioridade;
    opcoes.limiteSemLeituraMs = g_limiteSemLeituraMs;
    QString erro;
    if (!enc->m_processo.iniciar(argumentos, opcoes, &erro)) {
        // Keeps the destructor's Stop from ending a process that did not start.
        enc->m_parado = true;
        if (motivo)
            *motivo = QStringLiteral("o codificador não pôde ser iniciado (%1)").arg(erro);
        SetError(ERROR_FILEOPEN);
        return nullptr;
    }
    SetError(OK);
    return enc;
}

TEncoder::~TEncoder()
{
    Stop();
}

std::ptrdiff_t TEncoder::EscreverParte(const void *dados, std::size_t bytes)
{
    if (!m_escritaOk)
        return -1;
    const std::ptrdiff_t n = m_processo.escreverParte(dados, bytes);
    // A failed write is final: later calls return -1 at once, and the run counts as failed even if
    // the exit code is 0.
    if (n < 0)
        m_escritaOk = false;
    return n;
}

std::optional<bool> TEncoder::Encerrou()
{
    if (m_parado)
        return m_motivo.isEmpty();
    // Closing the input tells the encoder that the audio is over, so call this once everything has
    // been written. An empty result means it is still running: ask again.
    m_processo.fecharEscrita();
    const std::optional<int> codigo = m_processo.terminou();
    if (!codigo)
        return std::nullopt;
    m_parado = true;
    return avaliar(*codigo);
}

void TEncoder::Matar()
{
    if (m_parado)
        return;
    m_processo.matar();
    m_parado = true;
    // The reason is set here without consulting an exit code, so a later Stop or Encerrou returns
    // false.
    m_motivo = QStringLiteral("o codificador foi interrompido");
}

bool TEncoder::Stop()
{
    if (m_parado)
        return m_motivo.isEmpty();
    m_parado = true;
    return avaliar(m_processo.terminar());
}

bool TEncoder::avaliar(int codigo)
{
    if (codigo == 0 && m_escritaOk)
        return true;
    const QString detalhe = ultimaLinhaDoLog();
    // The timeout is tested first, otherwise the message would blame the signal or code that
    // followed from it. A code of -9 reads as signal 9, while -1000 is kept out of the signals and
    // printed as a plain code. The last branch is a clean exit after a failed write.
    if (m_processo.expirou())
        m_motivo = QStringLiteral("o codificador não recebeu áudio por %1 s e foi encerrado")
                       .arg(g_limiteSemLeituraMs / 1000.0);
    else if (codigo < 0 && codigo != -1000)
        m_motivo = QStringLiteral("o codificador foi interrompido pelo sinal %1").arg(-codigo);
    else if (codigo != 0)
        m_motivo = QStringLiteral("o codificador terminou com o código %1").arg(codigo);
    else
        m_motivo = QStringLiteral("o codificador parou de receber o áudio");
    if (!detalhe.isEmpty())
        m_motivo += QStringLiteral(": ") + detalhe;
    SetError(ERROR_ENDED);
    return false;
}

QString TEncoder::ultimaLinhaDoLog() const
{
    QFile log(LogPath());
    // Reads at most the last 4096 bytes and nothing before this run: with a start at 10000, a log
    // of 20000 is read from 15904, one of 12000 from 10000.
    if (!log.open(QIODevice::ReadOnly) || !log.seek(std::max(m_inicioLog, log.size() - 4096)))
        return {};
    const QString texto = QString::fromUtf8(log.readAll());
    // Splitting at carriage returns too makes each redraw of a progress line a line of its own.
    const QStringList linhas =
        texto.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (auto it = linhas.crbegin(); it != linhas.crend(); ++it)
        if (!it->trimmed().isEmpty())
            return it->trimmed();
    return {};
}

} // namespace audio
