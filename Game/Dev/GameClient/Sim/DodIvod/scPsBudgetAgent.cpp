/*
 * Reads the budget settings of a prototype from its BudgetAgent XML section or from a saved chunk,
 * and exposes them as named properties. Create fills the plain members first and then builds the
 * lists that depend on them: the sensitivities, with an extra "tax" entry made from the two malus
 * values, and the expense categories of public buildings. Serialize uses one field sequence for
 * reading and writing, in which later versions add fields at the end. Both finish with
 * DeriveCityLinkLayer, because the layer name is computed from the city link kind and not stored.
 */
#include "scPsBudgetAgent.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sbConfigXML.h"
#include "scBudgetStream.h"
#include "slaLayerManager.h"

namespace
{
const char* const k_BudgetAgentModule = "SIM";

// Least stored sizes, to refuse list counts a chunk cannot hold.
enum : u32
{
    // An obsolete entry is a fixed string followed by 4 reserved bytes, hence 4 + 4 = 8. A stored
    // count of 1000 such entries thus needs at least 8000 bytes.
    E_AGENT_MIN_FIXED_STRING_BYTES = 4,
    E_AGENT_MIN_OBSOLETE_BYTES = 8,
    E_AGENT_MIN_SENSITIVITY_BYTES = 1,
};

const char* scAgentText(const oxXMLElement* element, const char* name)
{
    const oxXMLElement* child = element ? element->FindPath(name) : nullptr;
    return child ? child->GetData() : nullptr;
}

// Cuts spaces and tabs only, so line breaks stay. Text made of blanks alone becomes empty.
std::string scAgentTrim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string scAgentLower(std::string text)
{
    for (char& c : text)
        c = (char)std::tolower((unsigned char)c);
    return text;
}
} // namespace

// --- sensitivity entry --------------------------------------------------------------

MP_IMPLEMENT_PROPERTY_SET(scBudgetAgentSensitivity)

void scBudgetAgentSensitivity::s_FillPropertySet(mpPropertySet<scBudgetAgentSensitivity>& set)
{
    set.AddVariable("Layer", &scBudgetAgentSensitivity::m_Layer, mpEFlag_READONLY);
    set.AddVariable("MaxPercent", &scBudgetAgentSensitivity::m_fMaxPercent, mpEFlag_READONLY);
    set.AddVariable("MinPercent", &scBudgetAgentSensitivity::m_fMinPercent, mpEFlag_READONLY);
    set.AddVariable("WarningPercentThreshold", &scBudgetAgentSensitivity::m_fWarningPercentThreshold, 0);
}

scBudgetAgentSensitivity::~scBudgetAgentSensitivity() = default;

void scBudgetAgentSensitivity::GetIterator(mpIterator& out)
{
    if (mpPropertySet<scBudgetAgentSensitivity>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
}

// The property set describes the class, so the node found in it must be bound to this object to
// give its variable. Null when the set, the path or the node is missing.
mpBaseVariable* scBudgetAgentSensitivity::GetProperty(const char* path)
{
    mpPropertySet<scBudgetAgentSensitivity>* set = s_GetPropertySet();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    return node ? node->GetVariable(this) : nullptr;
}

bool scBudgetAgentSensitivity::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // A version-0 entry succeeds without reading a field and keeps the values it already has.
    if (tag.GetVersion() == 0)
        return true;
    return m_Layer.Serialize(stream) && stream.SerializeF32(m_fMaxPercent) == 1 &&
           stream.SerializeF32(m_fMinPercent) == 1 && stream.SerializeF32(m_fWarningPercentThreshold) == 1;
}

// --- section ------------------------------------------------------------------------

CE_IMPLEMENT_SECTION_PROPERTIES(scPsBudgetAgent, cePrototypeSection)

void scPsBudgetAgent::s_FillPropertySet(mpPropertySet<scPsBudgetAgent>& set)
{
    set.AddVariable("BudgetAgent/CitizenProvider", &scPsBudgetAgent::m_bCitizenProvider, mpEFlag_READONLY);
    set.AddVariable("BudgetAgent/UpkeepCost", &scPsBudgetAgent::m_iUpkeepCost, 0);
    set.AddVariable("BudgetAgent/MaxMonthlyBenefit", &scPsBudgetAgent::m_iMaxMonthlyBenefit, 0);
    set.AddVariable("BudgetAgent/MaxMonthlyDeficit", &scPsBudgetAgent::m_iMaxMonthlyDeficit, 0);
    set.AddVariable("BudgetAgent/IsCityLink", &scPsBudgetAgent::m_IsCityLink, mpEFlag_READONLY);
    set.AddVariable("BudgetAgent/CityLinkPlanetRange", &scPsBudgetAgent::m_uCityLinkPlanetRange, mpEFlag_READONLY);
    set.AddVariable("BudgetAgent/IsPublicBuilding", &scPsBudgetAgent::m_bIsPublicBuilding, mpEFlag_READONLY);
    set.AddVariable("BudgetAgent/IsAnnexBuilding", &scPsBudgetAgent::m_bIsAnnexBuilding, mpEFlag_READONLY);
    set.AddVariable("BudgetAgent/TaxesMinMalus", &scPsBudgetAgent::m_fTaxesMinMalus, 0);
    set.AddVariable("BudgetAgent/TaxesMaxMalus", &scPsBudgetAgent::m_fTaxesMaxMalus, 0);
    set.AddVariable("BudgetAgent/BudgetExpenseCategory", &scPsBudgetAgent::m_vBudgetExpenseCategory, 0);
    set.AddVariable("BudgetAgent/HasFinancialProtection", &scPsBudgetAgent::m_bHasFinancialProtection, 0);
    set.AddVariable("BudgetAgent/ForceMaxEfficiency", &scPsBudgetAgent::m_bForceMaxEfficiency, 0);
    set.AddVariable("BudgetAgent/IgnoreSalaryCosts", &scPsBudgetAgent::m_bIgnoreSalaryCosts, 0);
    set.AddVariable("BudgetAgent/IgnoreResourcesPaid", &scPsBudgetAgent::m_bIgnoreResourcesPaid, 0);
    set.AddVariable("BudgetAgent/IgnoreResourcesSold", &scPsBudgetAgent::m_bIgnoreResourcesSold, 0);
    // The paths Sensitivity01, Sensitivity02 and so on are bound to positions in the vector, not
    // to particular entries, so refilling m_vSensitivities changes what a path reaches.
    if (mpPropertySet<scBudgetAgentSensitivity>* entries = scBudgetAgentSensitivity::s_GetPropertySet())
        for (u32 i = 0; i < E_SENSITIVITY_PATHS; ++i)
        {
            char path[40];
            std::snprintf(path, sizeof(path), "BudgetAgent/Sensitivity%02u", i + 1);
            set.Aggregate(
                entries,
                mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<scPsBudgetAgent, scBudgetAgentSensitivity>>(
                    &scPsBudgetAgent::m_vSensitivities, i),
                path);
        }
}

scPsBudgetAgent::scPsBudgetAgent() { BindPool("BUDGETAGENT"); }

scPsBudgetAgent::~scPsBudgetAgent() = default;

bool scPsBudgetAgent::HasFirmType(u32 index) const
{
    for (u32 type : m_vFirmTypeIndices)
        if (type == index)
            return true;
    return false;
}

// Must run after each change of m_IsCityLink. The name is emptied first, so the early return for
// "no" or a kind out of range leaves it empty. Rail gives "ActiveCityLinkInterCity_rail" and the
// remaining kinds give "ActiveCityLinkInterCity_road".
void scPsBudgetAgent::DeriveCityLinkLayer()
{
    m_strCityLinkLayer = oxFixedString();
    // An unset kind reads as a city link of the road layer.
    const s32 kind = m_IsCityLink.IsValid() ? m_IsCityLink.GetValue() : -1;
    if (kind == scETransportInterCity_no || kind >= scETransportInterCity_Number)
        return;
    char name[64];
    std::snprintf(name, sizeof(name), "ActiveCityLinkInterCity_%s",
                  kind == scETransportInterCity_rail ? "rail" : "road");
    m_strCityLinkLayer = oxFixedString(name);
}

bool scPsBudgetAgent::Create(oxXML* document, oxXMLElement* element)
{
    if (!element && document)
        element = document->FindPath("BudgetAgent");
    // Even without a section the layer name has to be derived, since an unset link kind has one
    // too.
    if (!element)
    {
        DeriveCityLinkLayer();
        return true;
    }
    const char* unlock = scAgentText(element, "UnlockCondition");
    if (unlock)
        m_sUnlockCondition = unlock;
    // The results of these reads are not checked, so a missing entry does not stop the section.
    // IsPublicBuilding and the two malus values must be read before the lists further down, which
    // depend on them.
    sbReadXMLValue(element, "UpkeepCost", m_iUpkeepCost);
    sbReadXMLValue(element, "IsPublicBuilding", m_bIsPublicBuilding);
    sbReadXMLValue(element, "IsAnnexBuilding", m_bIsAnnexBuilding);
    sbReadXMLValue(element, "HasFinancialProtection", m_bHasFinancialProtection);
    sbReadXMLValue(element, "CitizenProvider", m_bCitizenProvider);
    sbReadXMLValue(element, "TaxesMinMalus", m_fTaxesMinMalus);
    sbReadXMLValue(element, "TaxesMaxMalus", m_fTaxesMaxMalus);
    if (const char* kind = scAgentText(element, "IsCityLink"))
    {
        // The text is trimmed before it is matched. A kind that cannot be read is reported, and
        // the rest of the section is still read.
        const oxString text(scAgentTrim(kind).c_str());
        u32 pos = 0;
        if (!m_IsCityLink.ReadText(text, pos))
        {
            oxString path;
            if (GetPrototype())
                path = GetPrototype()->GetFilename();
            else if (document)
                path = document->GetFileName();
            OX_ERROR(k_BudgetAgentModule, "scPsBudgetAgent: <%s> IsCityLink \"%s\" names no kind of city link",
                     path.c_str(), kind);
        }
    }
    sbReadXMLValue(element, "CityLinkPlanetRange", m_uCityLinkPlanetRange);
    sbReadXMLValue(element, "ForceMaxEfficiency", m_bForceMaxEfficiency);
    // These XML names start with "Budget", while the property paths of the same members do not, so
    // a search for one spelling misses the other.
    sbReadXMLValue(element, "BudgetIgnoreSalaryCosts", m_bIgnoreSalaryCosts);
    sbReadXMLValue(element, "BudgetIgnoreResourcesPaid", m_bIgnoreResourcesPaid);
    sbReadXMLValue(element, "BudgetIgnoreResourcesSold", m_bIgnoreResourcesSold);
    sbReadXMLValue(element, "MaxMonthlyBenefit", m_iMaxMonthlyBenefit);
    sbReadXMLValue(element, "MaxMonthlyDeficit", m_iMaxMonthlyDeficit);

    const char* blueprint = scAgentText(element, "Blueprint");
    const char* nextStep = scAgentText(element, "BlueprintFileNextStep");
    sbReadXMLValue(element, "BlueprintStep", m_uBlueprintStep);
    // The next-step file is taken only together with a blueprint, while BlueprintStep is read
    // either way.
    if (blueprint && *blueprint)
    {
        m_Blueprint = oxFixedString(scAgentLower(blueprint).c_str());
        std::string next = nextStep ? nextStep : "";
        // A leading quote means that the first and last characters are cut: "Data\Step2" in quotes
        // becomes data/step2 once lower-cased and with its slash turned. The size test keeps size
        // - 2 from wrapping around for a lone quote, which becomes empty.
        if (!next.empty() && next[0] == '"')
            next = next.size() >= 2 ? next.substr(1, next.size() - 2) : std::string();
        next = scAgentLower(next);
        for (char& c : next)
            if (c == '\\')
                c = '/';
        m_BlueprintFileNextStep = oxFixedString(next.c_str());
    }

    m_vSensitivities.clear();
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    if (const oxXMLElement* list = element->FindPath("Sensitivity"))
        for (const oxXMLElement* child = list->GetFirstChild(); child; child = child->GetNextSibling())
        {
            const char* layer = scAgentText(child, "Layer");
            scBudgetAgentSensitivity entry;
            // Layer and Percent are both required; an entry lacking one is passed over without a
            // report.
            if (!layer || sbReadXMLValue(child, "Percent", entry.m_fMaxPercent) != 1)
                continue;
            entry.m_Layer = oxFixedString(layer);
            entry.m_fMinPercent = 0.0f;
            sbReadXMLValue(child, "WarningPercentThreshold", entry.m_fWarningPercentThreshold);
            // A threshold equal to the unset marker is replaced by half the maximum, so a Percent
            // of 40 gives 20.
            if (entry.m_fWarningPercentThreshold == scBudgetAgentSensitivity::s_fUnsetThreshold)
                entry.m_fWarningPercentThreshold = entry.m_fMaxPercent * 0.5f;
            // An entry for a layer the manager does not know is dropped; without a layer manager
            // none of the listed entries is kept.
            if (layers && layers->HasLayer(layer))
                m_vSensitivities.push_back(entry);
        }
    // This entry comes last and is not checked against the layer manager. A minimum of 10 and a
    // maximum of 30 give a threshold of (30 + 10) * 0.5 = 20; with both at 0 no entry is made.
    if (m_fTaxesMinMalus != 0.0f || m_fTaxesMaxMalus != 0.0f)
    {
        scBudgetAgentSensitivity tax;
        tax.m_Layer = oxFixedString("tax");
        tax.m_fMaxPercent = m_fTaxesMaxMalus;
        tax.m_fMinPercent = m_fTaxesMinMalus;
        tax.m_fWarningPercentThreshold = (m_fTaxesMaxMalus + m_fTaxesMinMalus) * 0.5f;
        m_vSensitivities.push_back(tax);
    }
    if (m_bIsPublicBuilding)
        if (const char* categories = scAgentText(element, "BudgetExpenseCategory"))
        {
            const std::string text = categories;
            size_t start = 0;
            // With <= the loop can run once more with start equal to the size, which substr still
            // allows. "a; b;" splits into "a", "b" and an empty token, and empty tokens are not
            // stored.
            while (start <= text.size())
            {
                size_t end = text.find(';', start);
                if (end == std::string::npos)
                    end = text.size();
                const std::string token = scAgentTrim(text.substr(start, end - start));
                if (!token.empty())
                    m_vBudgetExpenseCategory.push_back(oxFixedString(token.c_str()));
                start = end + 1;
            }
        }
    DeriveCityLinkLayer();
    return true;
}

bool scPsBudgetAgent::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    bool result = true;
    if (version == 0)
    {
        // Version 0 goes through the section's registered properties by iterator and not through
        // the fixed field sequence; an invalid iterator counts as a failure.
        mpIterator iterator;
        GetIterator(iterator);
        result = iterator.IsValid() && iterator.SerializeAll(stream, stream.IsLoading() ? 0 : 3);
    }
    else
        result = SerializeFields(stream, version);
    if (!result && stream.IsLoading())
        tag.Skip();
    // Runs after a failed read as well, because m_IsCityLink may have been replaced by then.
    DeriveCityLinkLayer();
    return result;
}

// One sequence serves both directions, so the order and width of these calls are the stored
// format, and moving one breaks existing chunks. Each version test guards the fields that start
// with that version: a version-9 chunk ends after the two malus values, and members from later
// versions keep what they had. New fields belong at the end under a higher version number.
bool scPsBudgetAgent::SerializeFields(oxStreamIO& stream, u16 version)
{
    const bool reading = stream.IsLoading();
    if (!scSerializeReserved(stream, 4) || !m_sUnlockCondition.SerializeStr(stream) ||
        stream.SerializeS32(m_iUpkeepCost) != 1 || !scSerializeReserved(stream, 1) ||
        !scSerializeFlag(stream, m_bIsPublicBuilding) || !scSerializeReserved(stream, 4))
        return false;
    // Writing stores a count of 0 with no entries behind it. Reading takes each entry off the
    // stream and drops it, as the fields after the list are reached only that way.
    u32 obsolete = 0;
    if (stream.SerializeU32(obsolete) != 1)
        return false;
    // Tested before the loop, so that a damaged count is refused instead of driving billions of
    // reads.
    if (reading && !scCountFits(stream, obsolete, E_AGENT_MIN_OBSOLETE_BYTES))
    {
        OX_ERROR(k_BudgetAgentModule, "scPsBudgetAgent::Serialize : %u obsolete entries cannot fit", obsolete);
        return false;
    }
    for (u32 i = 0; i < obsolete; ++i)
    {
        oxFixedString dropped;
        if (!dropped.Serialize(stream) || !scSerializeReserved(stream, 4))
            return false;
    }
    if (version >= 2 && !scSerializeFlag(stream, m_bCitizenProvider))
        return false;
    if (version >= 3 && !scSerializeReserved(stream, 4))
        return false;
    if (version >= 4 && !scSerializeReserved(stream, 4))
        return false;
    if (version >= 5 && (!m_Blueprint.Serialize(stream) || stream.SerializeU32(m_uBlueprintStep) != 1))
        return false;
    if (version >= 6 && !m_BlueprintFileNextStep.Serialize(stream))
        return false;
    if (version >= 7)
    {
        // The kind travels as a plain s32, with s_NotInitialized standing for an unset one.
        s32 kind = m_IsCityLink.IsValid() ? m_IsCityLink.GetValue() : oxEnum<scETransportInterCity>::s_NotInitialized;
        if (!scSerializeReserved(stream, 1) || stream.SerializeS32(kind) != 1 || !scSerializeReserved(stream, 4))
            return false;
        m_IsCityLink.SetValue(kind);
    }
    if (version >= 8 && stream.SerializeU32(m_uCityLinkPlanetRange) != 1)
        return false;
    if (version >= 9 && (stream.SerializeF32(m_fTaxesMinMalus) != 1 || stream.SerializeF32(m_fTaxesMaxMalus) != 1))
        return false;
    if (version >= 10)
    {
        u32 count = (u32)m_vBudgetExpenseCategory.size();
        if (stream.SerializeU32(count) != 1)
            return false;
        if (reading && !scCountFits(stream, count, E_AGENT_MIN_FIXED_STRING_BYTES))
        {
            OX_ERROR(k_BudgetAgentModule, "scPsBudgetAgent::Serialize : %u expense categories cannot fit", count);
            return false;
        }
        // Resized only after the count has passed the check, since the resize allocates for the
        // whole count. The loop below then fills the slots when reading and stores the existing
        // ones when writing.
        if (reading)
            m_vBudgetExpenseCategory.resize(count);
        for (oxFixedString& category : m_vBudgetExpenseCategory)
            if (!category.Serialize(stream))
                return false;
    }
    if (version >= 11 && !scSerializeFlag(stream, m_bIsAnnexBuilding))
        return false;
    if (version >= 12 && !scSerializeFlag(stream, m_bHasFinancialProtection))
        return false;
    if (version >= 13 && !SerializeSensitivities(stream))
        return false;
    if (version >= 14 &&
        (!scSerializeFlag(stream, m_bForceMaxEfficiency) || !scSerializeFlag(stream, m_bIgnoreSalaryCosts) ||
         !scSerializeFlag(stream, m_bIgnoreResourcesPaid) || !scSerializeFlag(stream, m_bIgnoreResourcesSold)))
        return false;
    if (version >= 15 &&
        (stream.SerializeS32(m_iMaxMonthlyBenefit) != 1 || stream.SerializeS32(m_iMaxMonthlyDeficit) != 1))
        return false;
    return true;
}

bool scPsBudgetAgent::SerializeSensitivities(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    u32 count = (u32)m_vSensitivities.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (reading && !scCountFits(stream, count, E_AGENT_MIN_SENSITIVITY_BYTES))
    {
        OX_ERROR(k_BudgetAgentModule, "scPsBudgetAgent::Serialize : %u sensitivities cannot fit", count);
        return false;
    }
    // Fresh entries replace the earlier ones, so a field that an entry's chunk does not hold shows
    // its default and not the value of a former entry at that position.
    if (reading)
        m_vSensitivities.assign(count, scBudgetAgentSensitivity());
    bool result = true;
    // Serialize stands left of the && so that each entry is processed even after one has failed; a
    // single failure still makes the whole result false.
    for (scBudgetAgentSensitivity& entry : m_vSensitivities)
        result = entry.Serialize(stream) && result;
    return result;
}
