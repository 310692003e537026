#pragma once

// The audio engine: decoding channels (TCanal.h) feeding external encoders
// (TEncoder.h) through MP3 outputs (SaidaMp3.h), several side by side
// (ExecucaoParalela.h). This header holds the engine-wide state: start and
// release, the device number and the last error code, with the error codes
// the user texts of TBass::BassErrorString describe.
//
// Use:
//   audio::TSaidaMp3 saida(destino, TArquivoSaida::Modo::..., linhaComando);
//   saida.Enfileirar({gravacao, inicio, fim});                     // each stretch, in order
//   saida.Terminar();
//   while (saida.Avancar() != audio::TSaidaMp3::TPasso::Encerrada) ...;  // or ExecutarEmParalelo
//   saida.Concluir();                                             // false: saida.Falha()
// A channel alone (the audio check reads one):
//   auto canal = audio::TCanal::StreamCreateFile(path);           // null: ErrorGetCode()
//   canal->SetPosition(canal->Seconds2Bytes(inicio));
//   canal->SetSync(canal->Seconds2Bytes(fim), audio::PararCanal);  // stops exactly there
//   while (canal->IsActive() && canal->GetData(buf, 80004) >= 0) ...;
namespace audio {

// The error codes the engine sets, numbered as the texts of
// TBass::BassErrorString.
enum Erro : int {
    OK = 0,
    ERROR_FILEOPEN = 2, // file missing or unreadable; encoder program cannot start
    ERROR_POSITION = 7, // position beyond the stream's end
    ERROR_INIT = 8,     // the engine was not started
    ERROR_ALREADY = 14, // Init on a started engine
    ERROR_ILLPARAM = 20,
    ERROR_DEVICE = 23,   // only the no-sound device 0 exists
    ERROR_FILEFORM = 41, // not MPEG audio
    ERROR_ENDED = 45,    // the channel has ended / the encoder has exited
};

// Last error of an engine operation on this thread; OK after a success.
int ErrorGetCode();
// Records the outcome of an operation (used by the engine's parts).
void SetError(int codigo);

struct TInfo
{
    int minbuf = 0; // recommended minimum buffer length, ms
    int freq = 0;   // frequency given to Init
};

enum Config : int { CONFIG_BUFFER = 0, CONFIG_UPDATEPERIOD = 1 };

// Starts the engine on a device (0: no sound output; the program only decodes
// and encodes). False with ERROR_DEVICE for any other device and with
// ERROR_ALREADY when already started (Free first). Decoding and encoding do not
// depend on it.
bool Init(int device, int freq);
void Free();
bool SetDevice(int device);
TInfo GetInfo();
int GetConfig(int option);
bool SetConfig(int option, int value);
void Stop();

} // namespace audio
