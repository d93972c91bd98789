#include "amaStaticInit.h"

#include "oxRandom.h"

namespace
{
bool s_bDone = false;

struct amaStaticInit
{
    amaStaticInit()
    {
        // Building the global generator seeds it from the device (time and processor
        // clock when the device cannot be read); nothing reseeds it later.
        oxSeededRandom::s_GetGlobal();
        s_bDone = true;
    }
};

amaStaticInit s_StaticInit;
} // namespace

bool amaStaticInitDone() { return s_bDone; }
