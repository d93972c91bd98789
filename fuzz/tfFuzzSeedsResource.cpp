// Seeds of fuzz_resourceparams: the game's consumption file and chunks written by
// the resource records' own writers.
#include <memory>
#include <string>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "srsResourceTransaction.h"
#include "srsResourceTypeState.h"
#include "stPath.h"
#include "tfFuzzSupport.h"

namespace
{
template <class Record>
std::string ResourceSeedChunk(char kind, Record& record)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(37, 0);
    save.SetStream(out);
    record.Serialize(*out, save);
    return std::string(1, kind) + std::string((const char*)out->GetBuffer(), out->GetSize());
}
} // namespace

void tfFuzzResourceSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    const u32 fileVersion = cbSave::s_uCurrentVersion;
    cbSave::s_uCurrentVersion = 21;
    seed("fuzz_resourceparams", 0,
         std::string(1, 0) + tfFuzzReadFile(TF_SOURCE_DIR "/Data/Design/Resource/cityresourcesconsumption.xml"));
    srsResourceTypeState state;
    state.m_iCityProductionCurrent = 700;
    state.m_iCityConsumptionCurrent = 600;
    state.m_eHealthState = srsERessourceHealth_HeavyUnderProduction;
    state.m_bFlagA = true;
    seed("fuzz_resourceparams", 1, ResourceSeedChunk(1, state));
    alignas(8) char agent[8] = {};
    stPath path;
    srsResourceTransaction deal;
    deal.m_uQuantity = 12;
    deal.m_iPrice = 345;
    deal.m_uContactFlowId = 6;
    deal.m_pContact = reinterpret_cast<scCoResourceAgent*>(agent);
    deal.m_pPath = &path;
    seed("fuzz_resourceparams", 2, ResourceSeedChunk(2, deal));
    cbSave::s_uCurrentVersion = fileVersion;
}
