#pragma once

// MPEG audio header reader (placeholder until the archive work lands).
class TMPEGaudio
{
public:
    TMPEGaudio();
    ~TMPEGaudio();
};
