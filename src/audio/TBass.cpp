#include "audio/TBass.h"
