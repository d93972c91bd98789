/*
 * Loads the city bonuses of a prototype from XML and stores them in versioned chunks. Create finds
 * the section and hands its Token, Satisfaction and Resource parts to one reader each; these skip
 * a part that is absent and share ReadNumber, which accepts finite numbers within f32 range.
 * Serialize works on copies of the members and assigns them at the very end, so a failed load
 * changes nothing.
 */
#include "scPsBonus.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "scBudgetStream.h"
#include "scuCultureManager.h"

namespace
{
constexpr const char* kBuildModule = "AppliMain";

// The element's text as a number an f32 holds (the section keeps f32 values, whose stored form
// must be finite to read again); false when it is none.
bool ReadNumber(const oxXMLElement* element, f64& value)
{
    const char* text = element ? element->GetData() : nullptr;
    if (!text)
        return false;
    // The cast matters: isspace is undefined for negative values, which a plain char above 127 can
    // become.
    while (std::isspace((unsigned char)*text))
        ++text;
    char* end = nullptr;
    const f64 read = std::strtod(text, &end);
    if (end == text)
        return false;
    while (std::isspace((unsigned char)*end))
        ++end;
    // "12.5 " reads as 12.5. "12%" stops at the percent sign and "1e39" exceeds FLT_MAX (about
    // 3.4e38), so both are refused and value keeps what the caller put there.
    if (*end != '\0' || !std::isfinite(read) || std::fabs(read) > (f64)FLT_MAX)
        return false;
    value = read;
    return true;
}

oxString LowerName(const char* name)
{
    oxString out(name ? name : "");
    out.MakeLower();
    return out;
}

// Paired by index with the tables array in ReadResources: a new group needs its table at the same
// position and a larger loop bound there.
const char* const kResourceGroups[] = {"FirmProduction", "FirmConsumption", "FirmBuyPrice", "FirmSellPrice",
                                       "CityConsumption"};
} // namespace

scPsBonus::scPsBonus() { BindPool("CITYBONUS"); }

scPsBonus::~scPsBonus() = default;

bool scPsBonus::Create(oxXML* document, oxXMLElement* element)
{
    if (!element && document)
        element = document->FindPath("CityBonus");
    // A prototype without this section is valid; the members stay as they are.
    if (!element)
        return true;
    // Used in the error messages only; the prototype's own file name goes before the document's.
    oxString prototype;
    if (GetPrototype())
        prototype = GetPrototype()->GetFilename();
    else if (document)
        prototype = document->GetFileName();
    ReadTokens(element->FindPath("Token"), prototype.c_str());
    if (const oxXMLElement* citizen = element->FindPath("Citizen"))
        ReadSatisfaction(citizen->FindPath("Satisfaction"));
    ReadResources(element->FindPath("Resource"), prototype.c_str());
    return true;
}

void scPsBonus::ReadTokens(const oxXMLElement* tokens, const char* prototype)
{
    if (!tokens)
        return;
    for (const oxXMLElement* child = tokens->GetFirstChild(); child; child = child->GetNextSibling())
    {
        const oxXMLElement* name = child->FindPath("Name");
        // 3 is accepted, while -1 and 2.5 are reported and skipped. Token names keep their case,
        // unlike the resource names below.
        f64 quantity = 0.0;
        // The quantity is an unsigned count.
        if (!name || !ReadNumber(child->FindPath("Quantity"), quantity) || quantity < 0.0 ||
            quantity != std::floor(quantity))
        {
            OX_ERROR(kBuildModule, "scPsBonus::Create invalid section CityBonus/Token <%s>", prototype);
            continue;
        }
        m_mToken.Set(name->GetData(), (f32)quantity);
    }
}

void scPsBonus::ReadSatisfaction(const oxXMLElement* satisfaction)
{
    if (!satisfaction)
        return;
    if (const oxXMLElement* services = satisfaction->FindPath("Services"))
        for (const oxXMLElement* child = services->GetFirstChild(); child; child = child->GetNextSibling())
        {
            f64 value = 0.0;
            // On failure value is still 0, so an unreadable service is stored with 0 and not
            // skipped.
            ReadNumber(child, value);
            m_mServices.Set(child->GetName(), (f32)value);
        }
    const oxXMLElement* global = satisfaction->FindPath("Global");
    if (!global)
        return;
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    const u32 count = cultures ? cultures->GetNbRichness() : 0;
    // One slot per richness level, with R1 at index 0. Given three levels and only R1 = 5 and R3 =
    // 2, the result is 5, 0, 2. Without a culture manager the vector is empty.
    m_vGlobal.assign(count, 0.0f);
    for (u32 i = 1; i <= count; ++i)
    {
        char key[16];
        std::snprintf(key, sizeof(key), "R%u", i);
        f64 value = 0.0;
        if (ReadNumber(global->FindPath(key), value))
            m_vGlobal[i - 1] = (f32)value;
    }
}

void scPsBonus::ReadResources(const oxXMLElement* resource, const char* prototype)
{
    if (!resource)
        return;
    scBonusTable* tables[] = {&m_mFirmProduction, &m_mFirmConsumption, &m_mFirmBuyPrice, &m_mFirmSellPrice,
                              &m_mCityConsumption};
    for (u32 k = 0; k < 5; ++k)
    {
        const oxXMLElement* group = resource->FindPath(kResourceGroups[k]);
        if (!group)
            continue;
        for (const oxXMLElement* child = group->GetFirstChild(); child; child = child->GetNextSibling())
        {
            const oxXMLElement* name = child->FindPath("Name");
            f64 percent = 0.0;
            if (!name || !ReadNumber(child->FindPath("Percent"), percent))
            {
                OX_ERROR(kBuildModule, "scPsBonus::Create invalid section CityBonus/Resource/%s <%s>",
                         kResourceGroups[k], prototype);
                continue;
            }
            // Lower-cased here, so lookups in these tables have to use lower-case names too.
            tables[k]->Set(LowerName(name->GetData()).c_str(), (f32)percent);
        }
    }
}

bool scPsBonus::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    const bool loading = stream.IsLoading();
    // Read into copies: the section changes only when the whole chunk was good.
    scBonusTable tables[7] = {m_mFirmProduction,  m_mFirmConsumption, m_mFirmBuyPrice, m_mFirmSellPrice,
                              m_mCityConsumption, m_mToken,           m_mServices};
    oxVector<f32> global = m_vGlobal;
    // On loading, version 0 or a version above 3 fails here, before any table is read.
    bool ok = !loading || (version >= 1 && version <= E_CHUNK_VERSION);
    // The stored order is the five resource tables, then tokens and services, then the global
    // values. Indexes 0 to 4 exist from version 3 and 5 to 6 from version 2, so the array above
    // must keep its order.
    for (u32 k = 0; ok && k < 5 && version >= 3; ++k)
        ok = tables[k].Serialize(stream);
    for (u32 k = 5; ok && k < 7 && version >= 2; ++k)
        ok = tables[k].Serialize(stream);
    ok = ok && scSerializeCountedValues(stream, global);
    if (!loading)
        return ok;
    for (u32 i = 0; ok && i < global.size(); ++i)
        ok = std::isfinite(global[i]);
    if (!ok)
    {
        OX_ERROR("SIM", "scPsBonus::Serialize : damaged CITYBONUS section (version %u)", (u32)version);
        tag.Skip();
        return false;
    }
    // Members that the chunk does not hold are left alone: a version-1 chunk replaces the global
    // values and no table.
    if (version >= 3)
    {
        m_mFirmProduction = tables[0];
        m_mFirmConsumption = tables[1];
        m_mFirmBuyPrice = tables[2];
        m_mFirmSellPrice = tables[3];
        m_mCityConsumption = tables[4];
    }
    if (version >= 2)
    {
        m_mToken = tables[5];
        m_mServices = tables[6];
    }
    m_vGlobal = global;
    return true;
}
