/*
 * Keeps the engine's state in file-level variables: whether it is started, its device and
 * frequency, and two settings. The operations record their outcome through SetError, success
 * included, so ErrorGetCode describes the latest one on the calling thread. The error code is per
 * thread, while the other variables are shared by the whole program.
 */
#include "audio/Motor.h"

namespace audio {

namespace {
thread_local int t_ultimoErro = OK;
bool g_iniciado = false;
int g_device = 0;
int g_freq = 0;
int g_buffer = 500;
int g_updatePeriod = 100;
} // namespace

int ErrorGetCode()
{
    return t_ultimoErro;
}
void SetError(int codigo)
{
    t_ultimoErro = codigo;
}

bool Init(int device, int freq)
{
    if (device != 0) {
        SetError(ERROR_DEVICE);
        return false;
    }
    if (g_iniciado) {
        SetError(ERROR_ALREADY);
        return false;
    }
    g_iniciado = true;
    g_device = device;
    g_freq = freq;
    SetError(OK);
    return true;
}

void Free()
{
    // g_freq keeps its value, so GetInfo still gives the last frequency after Free, with
    // ERROR_INIT as the code.
    g_iniciado = false;
    SetError(OK);
}

bool SetDevice(int device)
{
    if (!g_iniciado) {
        SetError(ERROR_INIT);
        return false;
    }
    if (device != g_device) {
        SetError(ERROR_DEVICE);
        return false;
    }
    SetError(OK);
    return true;
}

TInfo GetInfo()
{
    TInfo info;
    info.freq = g_freq;
    SetError(g_iniciado ? OK : ERROR_INIT);
    return info;
}

int GetConfig(int option)
{
    switch (option) {
    case CONFIG_BUFFER:
        SetError(OK);
        return g_buffer;
    case CONFIG_UPDATEPERIOD:
        SetError(OK);
        return g_updatePeriod;
    default:
        // -1 can also be a stored value, as SetConfig takes any number; the error code tells the
        // two apart.
        SetError(ERROR_ILLPARAM);
        return -1;
    }
}

bool SetConfig(int option, int value)
{
    switch (option) {
    case CONFIG_BUFFER:
        g_buffer = value;
        break;
    case CONFIG_UPDATEPERIOD:
        g_updatePeriod = value;
        break;
    default:
        SetError(ERROR_ILLPARAM);
        return false;
    }
    SetError(OK);
    return true;
}

void Stop()
{
    SetError(OK);
}

} // namespace audio
