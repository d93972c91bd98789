/*
 * Holds the single registered history and feeds it duplicates of executed commands.
 */
#include "vcmEditionHistory.h"

#include "ccmGameCommandLink.h"
#include "vcmCommandEdition.h"

vcmEditionHistory* vcmEditionHistory::ms_pInstance = nullptr;

vcmEditionHistory::~vcmEditionHistory() { s_Unregister(this); }

void vcmEditionHistory::s_Register(vcmEditionHistory* history)
{
    // The first registration wins: a second history is ignored while one is in place, and its own
    // unregistration then leaves the first untouched.
    if (!ms_pInstance)
        ms_pInstance = history;
}

void vcmEditionHistory::s_Unregister(vcmEditionHistory* history)
{
    if (ms_pInstance == history)
        ms_pInstance = nullptr;
}

void vcmEditionHistory::AddCommand(vcmCommandEdition* command)
{
    const ccmGameCommandLink* commands = ccmGameCommandLink::s_GetInstance();
    if (!command || (commands && commands->IsReplaying()))
        return;
    vcmCommandEdition* copy = command->Duplicate();
    if (!copy)
        return;
    copy->SetRecord(false);
    Append(copy);
}
