#pragma once
// Property harnesses: the managers and the string table the readers need, made once.
#include <cstdlib>

#include "mpPropertyManager.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "tfFuzzSupport.h"

// A property manager for the whole run when there is none yet: it, the class property
// sets the readers register with it and its restrictions go before the leak check at exit.
inline void tfFuzzKeepPropertyManager(bool withRestrictions)
{
    if (mpPropertyManager::s_GetInstance())
        return;
    mpPropertyManager::Create(withRestrictions);
    atexit([] { mpPropertyManager::Destroy(); });
}

inline void tfFuzzSetUpProperties(bool withRestrictions)
{
    tfFuzzSetUp();
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    tfFuzzKeepPropertyManager(withRestrictions);
    mpPropertyManager::s_GetInstance()->RegisterTypes();
}
