// The gem objects' prototype sections. The first byte picks the reader: 0 a
// design file whose root's first child is read as a GEMTOURISMBUILDING section,
// 1 the same as a SKILINE section, 2 the tourism-building section's chunk, 3 the
// ski line section's property stream. The rest is the input. A section read is
// exported to Lua, written, read again and written to the same bytes.
#include <lauxlib.h>
#include <lua.h>

#include <memory>
#include <string>

#include "cmNameRegistry.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "pesPsGemTourismBuildingPool.h"
#include "pesPsSkiLinePool.h"
#include "tfFuzzProperties.h"

namespace
{
// The stream's mode decides the direction: the same Serialize call that reads a section elsewhere
// writes it here. The result is built with an explicit length, so zero bytes inside the chunk are
// kept and count in the comparison.
std::string GemSectionBytes(cePrototypeSection& section)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(section.Serialize(*out));
    return std::string((const char*)out->GetBuffer(), out->GetSize());
}

// Compares two writes with each other, never with the fuzz input, so input that reads well but is
// laid out differently from a written section still passes. A field that is written but not read
// back shows up as a difference when its value isn't the default.
template <class Section>
void GemSectionRoundTrip(Section& section)
{
    const std::string first = GemSectionBytes(section);
    Section again;
    auto in = tfFuzzReadStream(first.data(), first.size());
    TF_FUZZ_CHECK(again.Serialize(*in));
    TF_FUZZ_CHECK(GemSectionBytes(again) == first);
}

void CheckBuilding(pesPsGemTourismBuilding& section)
{
    TF_FUZZ_CHECK(section.GetUpgrades().size() == pesPsGemTourismBuilding::E_UPGRADE_COUNT);
    lua_State* L = luaL_newstate();
    for (gtbPsUpgrade& upgrade : section.GetUpgrades())
    {
        TF_FUZZ_CHECK(upgrade.m_vConsumption.size() == gtbPsUpgrade::E_CONSUMPTION_COUNT);
        TF_FUZZ_CHECK(upgrade.m_vProduction.size() == gtbPsUpgrade::E_PRODUCTION_COUNT);
        const s32 consumed = upgrade.GetConsumptionCount();
        const s32 produced = upgrade.GetProductionCount();
        // The upper bound is inclusive because all the entries may be in use at once.
        TF_FUZZ_CHECK(consumed >= 0 && consumed <= (s32)gtbPsUpgrade::E_CONSUMPTION_COUNT);
        TF_FUZZ_CHECK(produced >= 0 && produced <= (s32)gtbPsUpgrade::E_PRODUCTION_COUNT);
        const s32 category = upgrade.m_Base.GetCategoryId();
        TF_FUZZ_CHECK(category >= gtbCategoryId_UNKNOWN && category <= gtbCategoryId_TRADE);
        for (const gtbPsResource& entry : upgrade.m_vConsumption)
            TF_FUZZ_CHECK(entry.GetNameId() >= gtbResourceNameId_unknown &&
                          entry.GetNameId() <= gtbResourceNameId_health);
        // The new table is on top of the stack, which is what index -1 names. Clearing the stack
        // afterwards lets the next upgrade start from an empty one, whatever the export left
        // behind.
        lua_newtable(L);
        TF_FUZZ_CHECK(upgrade.GetLuaInfo(L, -1));
        lua_settop(L, 0);
    }
    lua_close(L);
    // The result is dropped; the call only has to survive whatever the section holds.
    section.GetName();
    GemSectionRoundTrip(section);
}

void CheckSkiLine(pesPsSkiLine& section)
{
    const s32 level = section.GetLevel();
    TF_FUZZ_CHECK(level >= pesESkiLevel_Green && level < pesESkiLevel_COUNT);
    GemSectionRoundTrip(section);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    if (size < 1)
        return 0;
    // The modulo gives every byte value a reader: 6 % 4 is 2, the building chunk.
    const u8 reader = data[0] % 4;
    cmRegistrySet registries;
    pesPsGemTourismBuildingPool buildings;
    pesPsSkiLinePool lines;
    buildings.Init();
    lines.Init();
    if (reader <= 1)
    {
        // The copy adds the terminating zero that Parse needs, as the input has none. Text after
        // an embedded zero byte is not seen.
        const std::string text((const char*)data + 1, size - 1);
        oxXML document;
        if (document.Parse(text.c_str()))
        {
            oxXMLElement* root = cePrototypeSectionPool::s_RootOf(&document);
            oxXMLElement* element = root ? root->GetFirstChild() : nullptr;
            cePrototypeSectionPool& pool = reader == 0 ? (cePrototypeSectionPool&)buildings : lines;
            // The element may be null here, and the pool must still return a section. The pointer
            // is declared after the document and inside this block, so the section is destroyed
            // before the document and before the pools exit.
            std::unique_ptr<cePrototypeSection> section(pool.CreateSection(&document, element));
            TF_FUZZ_CHECK(section != nullptr);
            if (auto* building = dynamic_cast<pesPsGemTourismBuilding*>(section.get()))
                CheckBuilding(*building);
            else if (auto* line = dynamic_cast<pesPsSkiLine*>(section.get()))
                CheckSkiLine(*line);
        }
    }
    else
    {
        auto stream = tfFuzzReadStream(data + 1, size - 1);
        if (reader == 2)
        {
            pesPsGemTourismBuilding section;
            // A chunk that Serialize refuses is a normal outcome and ends the run without checks.
            if (section.Serialize(*stream))
                CheckBuilding(section);
        }
        else
        {
            pesPsSkiLine section;
            if (section.Serialize(*stream))
                CheckSkiLine(section);
        }
    }
    lines.Exit();
    buildings.Exit();
    return 0;
}
