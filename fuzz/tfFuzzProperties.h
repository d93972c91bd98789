#pragma once
// Property harnesses: the managers and the string table the readers need, made once.
#include <cstdlib>

#include "mpPropertyManager.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "tfFuzzSupport.h"

inline void tfFuzzSetUpProperties(bool withRestrictions)
{
    tfFuzzSetUp();
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    mpPropertyManager::Create(withRestrictions);
    mpPropertyManager::s_GetInstance()->RegisterTypes();
    // Gone before the leak check at the end of the run, with the restrictions read meanwhile.
    atexit([] { mpPropertyManager::Destroy(); });
}
