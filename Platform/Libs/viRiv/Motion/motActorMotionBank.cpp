#include "motActorMotionBank.h"

#include "mgEngineBank.h"
#include "oxMem.h"

namespace
{
motActorMotionBank* CreateBank() { return OX_NEW(22) motActorMotionBank(); }

void DestroyBank(motActorMotionBank* bank)
{
    if (!bank)
        return;
    bank->Destroy();
    OX_DELETE(bank);
}
} // namespace

motActorMotionBank::motActorMotionBank() : m_Pool("MotionAsyncLoadingPool", k_WorkerCount) {}

motActorMotionBank::~motActorMotionBank() { Destroy(); }

void motActorMotionBank::Destroy() { m_Pool.Stop(); }

void motInstallEngineBankLinks()
{
    mgEngineBankLinks& links = mgEngineBankLinks::s_Get();
    links.m_pfnCreateMotionBank = &CreateBank;
    links.m_pfnDestroyMotionBank = &DestroyBank;
}

void motRemoveEngineBankLinks()
{
    mgEngineBankLinks& links = mgEngineBankLinks::s_Get();
    links.m_pfnCreateMotionBank = nullptr;
    links.m_pfnDestroyMotionBank = nullptr;
}
