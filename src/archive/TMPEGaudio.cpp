#include "archive/TMPEGaudio.h"

TMPEGaudio::TMPEGaudio() = default;
TMPEGaudio::~TMPEGaudio() = default;
