/*
 * Loads one culture's settings from an XML element and publishes them as named properties. ReadXML
 * first lets a property iterator process the element, then separate readers handle the per-vehicle
 * tables, the start vehicles and the requirement points. The tables are indexed by vehicle type id
 * and sized from strTrackManager, so that manager has to exist and know its vehicle types before a
 * culture is read. A bad entry is passed over and reading goes on with the next one.
 */
#include "scuConfigCulture.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"
#include "sbPropertyXML.h"
#include "strTrackManager.h"

MP_IMPLEMENT_PROPERTY_SET(scuConfigCulture)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scuConfigCulture, GetIterator)

void scuConfigCulture::s_FillPropertySet(mpPropertySet<scuConfigCulture>& set)
{
    const u32 readOnly = mpEFlag_READONLY;
    set.AddVariable("Index", &scuConfigCulture::m_uIndex, readOnly);
    set.AddVariable("Name", &scuConfigCulture::m_Name, readOnly);
    set.AddVariable("ShortName", &scuConfigCulture::m_ShortName, readOnly);
    set.AddVariable("Tourist", &scuConfigCulture::m_bTourist, readOnly);
    set.AddVariable("Richness", &scuConfigCulture::m_uRichness, readOnly);
    set.AddVariable("StandardSalary", &scuConfigCulture::m_fStandardSalary, readOnly);
    // This table and the next are the only properties registered without the read-only flag.
    set.AddVariable("SensitivityByVehicle", &scuConfigCulture::m_vSensitivityByVehicle, 0);
    set.AddVariable("TimePenaltyByVehicle", &scuConfigCulture::m_vTimePenaltyByVehicle, 0);
    set.AddVariable("AllowedStartVehicle", &scuConfigCulture::m_vAllowedStartVehicle, readOnly);
    set.AddVariable("MaxTimeSearchByVehicle", &scuConfigCulture::m_vMaxTimeSearchByVehicle, readOnly);
    set.AddVariable("Satisfaction/PercentMinImmigrSatisfToBeHappy",
                    &scuConfigCulture::m_fPercentMinImmigrSatisfToBeHappy, readOnly);
    set.AddVariable("Satisfaction/UnhappyCountToQuit", &scuConfigCulture::m_uUnhappyCountToQuit, readOnly);
    set.AddVariable("Satisfaction/HappyCountToResetUnhappy", &scuConfigCulture::m_uHappyCountToResetUnhappy, readOnly);
    set.AddVariable("DebugColor", &scuConfigCulture::m_DebugColor, readOnly);
    set.AddVariable("Immigration/NbByTurn", &scuConfigCulture::m_uImmigrationNbByTurn, readOnly);
}

void scuConfigCulture::RegisterProperties() { sbGetClassPropertySet<scuConfigCulture>(); }

scuConfigCulture::scuConfigCulture()
    : m_uIndex(0)
    , m_bTourist(false)
    , m_uRichness(0)
    , m_fStandardSalary(0.0f)
    , m_fPercentMinImmigrSatisfToBeHappy(0.0f)
    , m_uUnhappyCountToQuit(0)
    , m_uHappyCountToResetUnhappy(0)
    , m_DebugColor(0, 0, 0, 255)
    , m_uImmigrationNbByTurn(0)
{}

scuConfigCulture::~scuConfigCulture() = default;

// Parses the number at the start of the text and ignores what follows it, so "12.5 km" gives 12.5.
// On failure it returns false and leaves out untouched, which lets callers preset a default.
bool scuConfigCulture::s_ReadFirstF32(const char* text, f32& out)
{
    if (!text)
        return false;
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    // Decimal forms only: a sign, digits, a point and an exponent.
    if (!(*text == '-' || *text == '+' || *text == '.' || (*text >= '0' && *text <= '9')))
        return false;
    char* end = nullptr;
    const f32 value = std::strtof(text, &end);
    // A lone sign or point passes the character check above but converts nothing; strtof then
    // leaves end at text.
    if (end == text)
        return false;
    out = value;
    return true;
}

bool scuConfigCulture::s_ReadFirstS32(const char* text, s32& out)
{
    if (!text)
        return false;
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    if (!(*text == '-' || *text == '+' || (*text >= '0' && *text <= '9')))
        return false;
    char* end = nullptr;
    errno = 0;
    // Parsing in 64 bits lets values above the s32 range reach the narrowing below intact:
    // 4294967295 becomes -1. Base 10 stops at the first non-digit, so "0x10" gives 0.
    const long long value = std::strtoll(text, &end, 10);
    if (end == text)
        return false;
    // The low 32 bits, as a 32-bit conversion keeps them.
    out = (s32)(u32)(unsigned long long)value;
    return true;
}

namespace
{
// A culture file is outside data: an unknown vehicle name is an Error (the track
// manager's own report would end the process), with the track manager's text.
u32 scuFindVehicle(const strTrackManager& tracks, const char* name)
{
    const u32 id = tracks.GetVehicleTypeId(name, false);
    if (id == strTrackManager::E_NO_VEHICLE)
        OX_ERROR("SimTrack", "Unknown vehicle <%s>, check Tags.cfg", name ? name : "");
    return id;
}
} // namespace

void scuConfigCulture::ReadXML(oxXMLElement* root, const char* fileName)
{
    if (!root)
        return;
    mpIterator iterator;
    GetIterator(iterator);
    if (iterator.IsValid())
        iterator.SerializeXML(root, 0);
    // The table readers must follow the iterator, because each one refills its vector from
    // scratch. MaxTimeSearchByVehicle is both a property name and a table path for the same field,
    // and the table read has the last word.
    ReadVehicleTable(root, "VehicleSensitivity", 1.0f, m_vSensitivityByVehicle);
    ReadVehicleTable(root, "VehicleTimePenalty", 0.0f, m_vTimePenaltyByVehicle);
    ReadVehicleTable(root, "MaxTimeSearchByVehicle", 3600.0f, m_vMaxTimeSearchByVehicle);
    ReadAllowedStartVehicles(root);
    ReadRequirementPoints(root, fileName);
}

// Gives every vehicle type the fallback, then overwrites the types that the element names. With
// three types, fallback 1.0 and a single child setting type 1 to 0.5, the table becomes 1.0, 0.5,
// 1.0. A missing element leaves all fallbacks; with no track manager the table is empty.
void scuConfigCulture::ReadVehicleTable(oxXMLElement* root, const char* path, f32 fallback, oxVector<f32>& table)
{
    strTrackManager* tracks = strTrackManager::s_FindInstance();
    table.assign(tracks ? tracks->GetVehicleTypeCount() : 0, fallback);
    oxXMLElement* element = root->FindPath(path);
    if (!element || !tracks)
        return;
    for (oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
    {
        const u32 id = scuFindVehicle(*tracks, child->GetName());
        // The id is used as an index just below, so one outside the table is dropped here.
        if (id >= table.size())
            continue;
        // The result can be ignored: text that is not a number leaves the entry as it was. If a
        // vehicle is listed twice, the later number wins.
        s_ReadFirstF32(child->GetData(), table[id]);
    }
}

void scuConfigCulture::ReadAllowedStartVehicles(oxXMLElement* root)
{
    oxXMLElement* element = root->FindPath("AllowedStartVehicle");
    strTrackManager* tracks = strTrackManager::s_FindInstance();
    if (!element || !tracks)
        return;
    for (oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
    {
        const u32 id = scuFindVehicle(*tracks, child->GetName());
        // Unknown names were already logged by scuFindVehicle; leaving them out keeps E_NO_VEHICLE
        // from entering the list.
        if (id != strTrackManager::E_NO_VEHICLE)
            m_vAllowedStartVehicle.push_back(id);
    }
}

void scuConfigCulture::ReadRequirementPoints(oxXMLElement* root, const char* fileName)
{
    oxXMLElement* element = root->FindPath("Immigration/Requirement");
    if (!element)
        return;
    // Clearing comes after the element check, so an XML without requirements keeps the earlier
    // points, while an empty element removes them all.
    m_vRequirementPoints.clear();
    for (oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (std::strcmp(child->GetName(), "CityCultureSatisfaction") != 0)
            continue;
        const oxXMLAttribute* citizenMax = child->FindAttribute("CitizenMax");
        const oxXMLAttribute* val = child->FindAttribute("Val");
        RequirementPoint point(0.0f, 0.0f);
        // The null checks come first so that GetValue is called only on attributes that exist.
        // CitizenMax="100" with Val="0.5" gives the point (100, 0.5). If only the second number
        // fails, point.first is already set, but the local point is discarded.
        if (!citizenMax || !val || !s_ReadFirstF32(citizenMax->GetValue(), point.first) ||
            !s_ReadFirstF32(val->GetValue(), point.second))
        {
            OX_ERROR("SimCulture", "CityCultureSatisfaction without a CitizenMax and a Val number skipped in file <%s>",
                     fileName ? fileName : "");
            continue;
        }
        // Points stay in document order; nothing here sorts them by CitizenMax.
        m_vRequirementPoints.push_back(point);
    }
}

// Returns the position in the given vector, not the culture's m_uIndex. Case is ignored, empty
// slots are skipped and the first match wins. A null or unknown name logs an error and gives -1,
// so check the result before indexing with it.
s32 scuConfigCulture::FindCultureIndex(const char* name, const oxVector<scuConfigCulture*>& cultures)
{
    for (u32 i = 0; i < (u32)cultures.size(); ++i)
        if (cultures[i] && name && strcasecmp(cultures[i]->m_Name.c_str(), name) == 0)
            return (s32)i;
    OX_ERROR("SIMCULTURE", "Unknown culture name = %s", name ? name : "");
    return -1;
}

// Does nothing but report an error when called.
void scuConfigCulture::GetAllSatisfactionCategories()
{
    OX_ERROR_BUILD("SIMCULTURE", "scuConfigCulture::GetAllSatisfactionCategories: Obsolete function");
}
