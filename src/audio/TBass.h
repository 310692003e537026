#pragma once

// Audio engine state and error texts (placeholder until the audio work lands).
class TBass
{
public:
    TBass() = delete;
};
