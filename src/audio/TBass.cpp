/*
 * Starts the audio engine behind a process-wide flag and turns its error codes into Portuguese
 * texts for the user. A start frees the engine, initialises it, reads its information, sets the
 * buffer option and then raises the flag, which makes later calls return at once. Failures go to
 * an error box whose text is looked up in a table from the engine's last error code, read at the
 * moment the box is built.
 */
#include "audio/TBass.h"

#include "audio/Motor.h"
#include "common/Dialogs.h"

#include <QHash>

namespace {

// Shared by the whole process and held without a lock; IniciarMotor tests it before touching the
// engine.
bool g_bassCarregada = false;

// The table is built on the first call and kept until the process ends, so the reference returned
// stays valid.
const QHash<int, QString> &textosErro()
{
    static const QHash<int, QString> textos = {
        {-1, QStringLiteral("BASS_ERROR_UNKNOWN: [Algum outro problema desconhecido]")},
        {0, QStringLiteral("BASS_OK: Tudo está OK...")},
        {1, QStringLiteral("BASS_ERROR_MEM: [Erro de memória]")},
        {2, QStringLiteral("BASS_ERROR_FILEOPEN: [Não pode abrir o arquivo]")},
        {3, QStringLiteral("BASS_ERROR_DRIVER: [Não consegue encontrar um driver de som livre]")},
        {4, QStringLiteral("BASS_ERROR_BUFLOST: [O buffer de amostra foi perdido]")},
        {5, QStringLiteral("BASS_ERROR_HANDLE: [Identificador inválido]")},
        {6, QStringLiteral("BASS_ERROR_FORMAT: [Formato de amostra não suportada]")},
        {7, QStringLiteral("BASS_ERROR_POSITION: [Posição inválida]")},
        {8, QStringLiteral("BASS_ERROR_INIT: [BASS_Init não foi chamado com êxito]")},
        {9, QStringLiteral("BASS_ERROR_START: [BASS_Start não foi chamado com êxito]")},
        {14, QStringLiteral("BASS_ERROR_ALREADY: [Já inicializada / pausa]")},
        {18, QStringLiteral("BASS_ERROR_NOCHAN: [Não pode obter um canal free]")},
        {19, QStringLiteral("BASS_ERROR_ILLTYPE: [Um tipo de ilegal foi especificado]")},
        {20, QStringLiteral("BASS_ERROR_ILLPARAM: [Um parâmetro ilegal foi especificado]")},
        {21, QStringLiteral("BASS_ERROR_NO3D: [Nenhum suporte 3D]")},
        {22, QStringLiteral("BASS_ERROR_NOEAX: [Nenhum suporte EAX]")},
        {23, QStringLiteral("BASS_ERROR_DEVICE: [Número de dispositivo/device ilegal]")},
        {24, QStringLiteral("BASS_ERROR_NOPLAY: [Não é possível tocar]")},
        {25, QStringLiteral("BASS_ERROR_FREQ: [ Taxa de amostragem/frequência ilegal]")},
        {27, QStringLiteral("BASS_ERROR_NOTFILE: [O fluxo não é um fluxo de arquivo]")},
        {29, QStringLiteral("BASS_ERROR_NOHW: [Nenhuma voz/sinal de hardware disponíveis]")},
        {31, QStringLiteral("BASS_ERROR_EMPTY: [A música MOD não tem dados de sequência]")},
        {32, QStringLiteral("BASS_ERROR_NONET: [Sem conexão à internet não pode abrir o canal]")},
        {33, QStringLiteral("BASS_ERROR_CREATE: [Não foi possível criar o arquivo]")},
        {34, QStringLiteral("BASS_ERROR_NOFX: [Efeitos não estão disponíveis]")},
        {37, QStringLiteral("BASS_ERROR_NOTAVAIL: [Dados solicitados não está disponível]")},
        {38, QStringLiteral("BASS_ERROR_DECODE: [O canal não é um \"canal de decodificação\"]")},
        {39, QStringLiteral("BASS_ERROR_DX: [Uma versão DirectX suficiente não está instalado]")},
        {40, QStringLiteral("BASS_ERROR_TIMEOUT: [TimedOut na conexão]")},
        {41, QStringLiteral("BASS_ERROR_FILEFORM: [Formato de arquivo não suportado]")},
        {42, QStringLiteral("BASS_ERROR_SPEAKER: [Alto falantes indisponíveis]")},
        {43, QStringLiteral("BASS_ERROR_VERSION: [Versão BASS inválido (usado por add-ons)]")},
        {44, QStringLiteral("BASS_ERROR_CODEC: [Codec não está disponível/suportado]")},
        {45, QStringLiteral("BASS_ERROR_ENDED: [O canal/arquivo terminou]")},
        {46, QStringLiteral("BASS_ERROR_BUSY: [O dispositivo/device está ocupado]")},
    };
    return textos;
}

} // namespace

QString TBass::BassErrorString(int ACodigoErro)
{
    // -7 is not a key of the table but a request for the last error, resolved by a second call
    // with the real code.
    if (ACodigoErro == -7)
        return BassErrorString(audio::ErrorGetCode());
    // A code without an entry gives an empty text, so 10 becomes just " (10)", while 41 gives its
    // FILEFORM text followed by " (41)". The arg applies to the suffix alone, so the table's texts
    // are not scanned for placeholders.
    return textosErro().value(ACodigoErro) + QStringLiteral(" (%1)").arg(ACodigoErro);
}

void TBass::Error(IDialogs &dialogs, const QString &Msg)
{
    // The last error is read here, so call this before any other engine call that could replace
    // the code.
    dialogs.error(QStringLiteral("Erro"), Msg + QStringLiteral("\r\n") + BassErrorString(-7));
}

void TBass::SetBASSCarregada(bool Value)
{
    g_bassCarregada = Value;
}

bool TBass::GetBASSCarregada()
{
    return g_bassCarregada;
}

void TBass::SetBASSFree()
{
    audio::Stop();
    audio::Free();
}

void TBass::IniciarMotor(IDialogs &dialogs, int dispositivo)
{
    if (GetBASSCarregada())
        return;
    const QString falha = QStringLiteral("Erro ao inicializar BASS.DLL (Init)");
    try {
        audio::Free();
        // A failed Init shows the box and goes on: the buffer is still configured and the flag
        // still raised, so the start is not tried again.
        if (!audio::Init(dispositivo, 44100))
            Error(dialogs, falha);
        const audio::TInfo info = audio::GetInfo();
        // One above the minimum buffer the engine reports, which is why GetInfo comes first.
        audio::SetConfig(audio::CONFIG_BUFFER, info.minbuf + 1);
        SetBASSCarregada(true);
    } catch (...) {
        // An exception from any step above lands here before the flag is raised, so a later call
        // tries the start again.
        Error(dialogs, falha);
    }
}
