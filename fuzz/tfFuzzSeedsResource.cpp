// Seeds of fuzz_resourceparams: the game's consumption and resource list files, chunks
// written by the resource records' own writers, a RESOURCEAGENT element and the
// golden section, flow, agent and manager chunks of the tests.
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
// Works for a record type that has Serialize(stream, save). The save is pointed at the same stream
// as the record, and the kind byte is added afterwards, outside the chunk.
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

// Seeds 0 to 4 have a kind byte equal to their number. Seeds 5 to 13 are the nine stored chunks,
// where several files share a kind.
void tfFuzzResourceSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    // The version is shared static state, so the caller's value is kept here and put back at the
    // end. An early return added in between would leave 21 in place.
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
    // Eight zeroed, aligned bytes whose address serves as a non-null contact. No agent is
    // constructed there, so the pointer can be compared or stored but not used as a real agent.
    alignas(8) char agent[8] = {};
    stPath path;
    srsResourceTransaction deal;
    deal.m_uQuantity = 12;
    deal.m_iPrice = 345;
    deal.m_uContactFlowId = 6;
    deal.m_pContact = reinterpret_cast<scCoResourceAgent*>(agent);
    // The transaction gets the address of a local path, so path and agent must both live until the
    // chunk has been written.
    deal.m_pPath = &path;
    seed("fuzz_resourceparams", 2, ResourceSeedChunk(2, deal));
    seed("fuzz_resourceparams", 3,
         std::string(1, 3) + tfFuzzReadFile(TF_SOURCE_DIR "/Data/Design/Resource/ressources.xml"));
    // A small element written by hand, with uneven input on purpose: the requirement tags jump
    // from 1 to 200, one amount is -1, and the production entry has a price that the requirements
    // lack.
    seed("fuzz_resourceparams", 4,
         std::string(1, 4) +
             "<ResourceComponent><MaxRequirement><Requirement1><ResourceName>Food</ResourceName>"
             "<ResourceNumber>10</ResourceNumber></Requirement1><Requirement200><ResourceName>energy</ResourceName>"
             "<ResourceNumber>-1</ResourceNumber></Requirement200></MaxRequirement><MaxProduction><Production1>"
             "<ResourceName>goods</ResourceName><ResourceNumber>7</ResourceNumber><ResourceUnitMinPriceBenef>2.5"
             "</ResourceUnitMinPriceBenef></Production1></MaxProduction></ResourceComponent>");
    // The kind is the raw first byte of the seed, and the file supplies everything after it. Files
    // of one kind differ in the version their names give.
    const struct
    {
        char kind;
        const char* file;
    } goldens[] = {{5, "resource_section_entries_v0.bin"},
                   {5, "resource_section_entries_v2.bin"},
                   {6, "resource_flow_v0.bin"},
                   {6, "resource_flow_v4.bin"},
                   {7, "resource_agent_v1.bin"},
                   {7, "resource_agent_v3.bin"},
                   {8, "resource_manager_v0.bin"},
                   {8, "resource_manager_v1.bin"},
                   {8, "resource_manager_v2.bin"}};
    // Continues after the five seeds numbered by hand above; adding another one there means
    // raising this start.
    int number = 5;
    for (const auto& golden : goldens)
        seed("fuzz_resourceparams", number++,
             std::string(1, golden.kind) +
                 tfFuzzReadFile(
                     (std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimResource/tests/data/") + golden.file)
                         .c_str()));
    cbSave::s_uCurrentVersion = fileVersion;
}
