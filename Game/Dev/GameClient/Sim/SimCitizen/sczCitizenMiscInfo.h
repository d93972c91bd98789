#pragma once
// The lists of one richness id that the citizen manager keeps: its citizens (and
// their jobless and token-job ones), homes, employers and satisfaction components.
#include "mpPropertySet.h"
#include "oxTypes.h"
#include "oxVector.h"

class sczCoCitizen;
class sczCoCitizenHome;
class sczCoJobProvider;
class sczCoSatisfaction;

struct sczCitizenMiscInfo
{
    // The four slot counters by name.
    MP_DECLARE_PROPERTY_SET(sczCitizenMiscInfo)

    u32 NbAvailableHomeSlot = 0;
    u32 NbHomeSlot = 0;
    oxVector<sczCoCitizenHome*> Homes;
    u32 NbAvailableJobSlot = 0;
    u32 NbJobSlot = 0;
    oxVector<sczCoJobProvider*> JobProviders;
    oxVector<sczCoSatisfaction*> Satisfactions;
    oxVector<sczCoCitizen*> Citizens;
    oxVector<sczCoCitizen*> JoblessCitizens;
    oxVector<sczCoCitizen*> TokenVirtualJobCitizens;

    // Counters 0, lists emptied and reserved.
    void Reset()
    {
        NbAvailableHomeSlot = NbHomeSlot = NbAvailableJobSlot = NbJobSlot = 0;
        Homes.clear();
        Homes.reserve(8192);
        JobProviders.clear();
        JobProviders.reserve(4096);
        Satisfactions.clear();
        Satisfactions.reserve(8192);
        Citizens.clear();
        Citizens.reserve(8192);
        JoblessCitizens.clear();
        JoblessCitizens.reserve(1024);
        TokenVirtualJobCitizens.clear();
        TokenVirtualJobCitizens.reserve(512);
    }
};
