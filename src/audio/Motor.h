#pragma once

// The audio engine: decoding channels (TCanal.h) feeding an external encoder
// (TEncoder.h). This header holds the engine-wide state: start and release,
// the device number and the last error code, with the error codes the user
// texts of TBass::BassErrorString describe.
//
// Use (both generations):
//   auto canal = audio::TCanal::StreamCreateFile(path);           // null: ErrorGetCode()
//   canal->SetPosition(canal->Seconds2Bytes(inicio));
//   canal->SetSync(canal->Seconds2Bytes(fim), audio::PararCanal);  // stops exactly there
//   auto enc = audio::TEncoder::Start(*canal, linha);             // or enc->SetChannel(*canal)
//   while (canal->IsActive() && canal->GetData(buf, 80004) >= 0) pump();
//   canal.reset();                                                 // StreamFree
//   enc->Stop();                                                   // false: enc->Motivo()
// or, for one output file fed from several recordings at once, SaidaMp3.h.
namespace audio {

// Error codes, numbered as the texts of TBass::BassErrorString.
enum Erro : int {
    ERROR_UNKNOWN = -1,
    OK = 0,
    ERROR_MEM = 1,
    ERROR_FILEOPEN = 2, // file missing or unreadable; encoder program cannot start
    ERROR_HANDLE = 5,   // operation on a freed or stopped object
    ERROR_FORMAT = 6,   // a sample format the encoder cannot take
    ERROR_POSITION = 7, // position beyond the stream's end
    ERROR_INIT = 8,
    ERROR_ALREADY = 14, // Init on a started engine
    ERROR_ILLPARAM = 20,
    ERROR_DEVICE = 23, // only the no-sound device 0 exists
    ERROR_CREATE = 33,
    ERROR_NOTAVAIL = 37,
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
// depend on it: it prepares the process (SIGPIPE ignored for the encoder pipes).
bool Init(int device, int freq);
void Free();
bool SetDevice(int device);
TInfo GetInfo();
int GetConfig(int option);
bool SetConfig(int option, int value);
void Stop();
bool Initialized();
// SIGPIPE ignored, once per process: a dead encoder shows up as EPIPE on the
// write instead of ending the program. Init and the encoder start call it.
void IgnorarSigpipe();

} // namespace audio
