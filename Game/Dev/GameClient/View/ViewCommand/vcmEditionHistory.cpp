#include "vcmEditionHistory.h"

vcmEditionHistory* vcmEditionHistory::ms_pInstance = nullptr;

vcmEditionHistory::~vcmEditionHistory() { s_Unregister(this); }

void vcmEditionHistory::s_Register(vcmEditionHistory* history)
{
    if (!ms_pInstance)
        ms_pInstance = history;
}

void vcmEditionHistory::s_Unregister(vcmEditionHistory* history)
{
    if (ms_pInstance == history)
        ms_pInstance = nullptr;
}
