/*
 * Owns the track parameters and track patterns and answers questions about vehicle types, their
 * colours and capacity factors. Ignite finds the Vehicle tag, reads the configuration and notes
 * how many patterns it gave. FindOrLoadPattern later appends patterns built from layout files
 * behind those. The noted count is the border between the two groups: Reset destroys what lies
 * past it, GetPatternLayout looks only before it, and Stop destroys both groups. Names are
 * compared in the form strNormaliseName gives them.
 */
#include "strTrackManager.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "ctTagManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxString.h"
#include "oxXML.h"
#include "sbConfigXML.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutManager.h"
#include "strTrackParams.h"
#include "strTrackPattern.h"

namespace
{
// The settings strTrackManager reads.
constexpr cbSettingDecl kTrackSettings[] = {
    cbSettingDecl::Bool("Render/TrackConnection", "0").Added(),
    cbSettingDecl::Bool("Render/TrackCurved", "0").Added(),
    cbSettingDecl::Bool("Render/TrackPlug", "0").Added(),
    cbSettingDecl::Bool("Render/MetaTrack", "0").Added(),
    cbSettingDecl::Bool("Render/MetaTrackJunction", "0").Added(),
    cbSettingDecl::Bool("Render/MetaTrackSpawn", "0").Added(),
    cbSettingDecl::Bool("Render/MetaLaneConnection", "0").Added(),
    cbSettingDecl::Bool("Render/MetaTrackSpeed", "0").Added(),
    cbSettingDecl::Bool("Render/Buildings/BuildingCollision", "0").Added(),
    // Read without being created: an absent setting leaves the summary off.
    cbSettingDecl::Bool("Track/ValidatePatterns", "0"),
};
} // namespace

cbSettingTable strTrackManager::s_GetSettings() { return cbMakeSettingTable(kTrackSettings); }

bool strTrackManager::IsPatternValidationOn()
{
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    bool enabled = false;
    return settings && settings->Read(cbDeclared(kTrackSettings, "Track/ValidatePatterns"), enabled) && enabled;
}

namespace
{
const char* const kTrackManagerTrack = "SimTrack";
constexpr size_t kMaxPatternPath = 260;

// Reads the leading number and ignores what follows, so "0.5 x" gives 0.5. Returns false, with
// value untouched, for null or when the text does not start with a number.
bool ParseF32(const char* text, f32& value)
{
    if (!text)
        return false;
    char* end = nullptr;
    const double read = std::strtod(text, &end);
    if (end == text)
        return false;
    value = (f32)read;
    return true;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(strTrackManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(strTrackManager)

void strTrackManager::s_FillPropertySet(mpPropertySet<strTrackManager>& set)
{
    // These properties reach the same flags that Ignite fills from settings of other names:
    // Render/TrackPlug and Track/RenderPlug both set m_bRenderPlug.
    set.AddVariable("Track/RenderTrackConnection", &strTrackManager::m_bRenderTrackConnection, 0, "");
    set.AddVariable("Track/RenderTrackCurved", &strTrackManager::m_bRenderTrackCurved, 0, "");
    set.AddVariable("Track/RenderPlug", &strTrackManager::m_bRenderPlug, 0, "");
    set.AddVariable("Track/RenderMetaTrack", &strTrackManager::m_bRenderMetaTrack, 0, "");
    set.AddVariable("Track/RenderMetaJunction", &strTrackManager::m_bRenderMetaJunction, 0, "");
    set.AddVariable("Track/RenderMetaTrackSpawn", &strTrackManager::m_bRenderMetaTrackSpawn, 0, "");
    set.AddVariable("Track/RenderMetaLaneConnection", &strTrackManager::m_bRenderMetaLaneConnection, 0, "");
    set.AddVariable("Track/RenderMetaTrackSpeed", &strTrackManager::m_bRenderMetaTrackSpeed, 0, "");
}

strTrackManager::strTrackManager() { m_sName = s_szInstanceName; }

// After Stop the lists are already empty and this does nothing; otherwise it frees what is left.
strTrackManager::~strTrackManager()
{
    DestroyPatterns(m_vpPattern, 0);
    DestroyPatterns(m_vpRestoredPattern, 0);
    DestroyParams(m_vpParams);
    DestroyParams(m_vpRestoredParams);
}

bool strTrackManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    ctTagManager* tags = ctTagManager::s_GetInstance();
    // Has to come before ReadConfiguration, which sizes and indexes the colour table by this tag's
    // children. Without the tag the start goes on with no vehicle types and an empty table.
    m_pVehicleTag = tags ? tags->GetTag("Vehicle") : nullptr;
    if (!m_pVehicleTag)
        OX_ERROR_BUILD(kTrackManagerTrack, "Cannot find tag <Vehicle>, check Tags.cfg");
    ReadConfiguration();
    // Taken right after reading, while m_vpPattern holds nothing but configured patterns; Reset
    // later cuts the list back to this length.
    m_uConfigPatternCount = (u32)m_vpPattern.size();
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->Read(cbDeclared(kTrackSettings, "Render/TrackConnection"), m_bRenderTrackConnection);
        settings->Read(cbDeclared(kTrackSettings, "Render/TrackCurved"), m_bRenderTrackCurved);
        settings->Read(cbDeclared(kTrackSettings, "Render/TrackPlug"), m_bRenderPlug);
        settings->Read(cbDeclared(kTrackSettings, "Render/MetaTrack"), m_bRenderMetaTrack);
        settings->Read(cbDeclared(kTrackSettings, "Render/MetaTrackJunction"), m_bRenderMetaJunction);
        settings->Read(cbDeclared(kTrackSettings, "Render/MetaTrackSpawn"), m_bRenderMetaTrackSpawn);
        settings->Read(cbDeclared(kTrackSettings, "Render/MetaLaneConnection"), m_bRenderMetaLaneConnection);
        settings->Read(cbDeclared(kTrackSettings, "Render/MetaTrackSpeed"), m_bRenderMetaTrackSpeed);
        settings->Read(cbDeclared(kTrackSettings, "Render/Buildings/BuildingCollision"), m_bRenderBuildingCollision);
    }
    if (context.m_pActionMapper)
        RegisterActions(*context.m_pActionMapper);
    return result;
}

// With no file name or a failed load root is null and no parameters or patterns are added. The two
// readers at the end still run, so the colour table and the derived capacity factor are set even
// then.
void strTrackManager::ReadConfiguration()
{
    std::shared_ptr<oxXML> document = m_sConfigFile.empty() ? nullptr : sbLoadConfigXML(m_sConfigFile.c_str());
    oxXMLElement* root = document ? document->GetFirstChild() : nullptr;
    if (root)
    {
        // Parameters get a pass of their own, so they are all listed before the first pattern is
        // read, whatever the order in the file.
        for (oxXMLElement* child = root->GetFirstChild(); child; child = child->GetNextSibling())
        {
            if (strcasecmp(child->GetName(), "TRACKPARAMS") != 0)
                continue;
            strTrackParams* params = new strTrackParams();
            mpIterator iterator;
            params->GetIterator(iterator);
            static const char* const s_Read[] = {"Vehicle", "TrackTag", nullptr}; // by ReadFromXML
            strReadDataProperties(iterator, child, s_Read);
            params->ReadFromXML(document.get(), child);
            params->SetName(strNormaliseName(child->GetData()));
            params->SetIndex((s32)m_vpParams.size());
            m_vpParams.push_back(params);
        }
        for (oxXMLElement* child = root->GetFirstChild(); child; child = child->GetNextSibling())
        {
            if (strcasecmp(child->GetName(), "TRACKPATTERN") != 0)
                continue;
            strTrackPattern* pattern = new strTrackPattern();
            mpIterator iterator;
            pattern->GetIterator(iterator);
            static const char* const s_Read[] = {"Track", "Layout", "Plug", "Junction*", nullptr}; // by ReadFromXML
            strReadDataProperties(iterator, child, s_Read);
            pattern->ReadFromXML(document.get(), child);
            pattern->SetName(strNormaliseName(child->GetData()));
            pattern->SetIndex((s32)m_vpPattern.size());
            m_vpPattern.push_back(pattern);
        }
    }
    ReadVehicleColors(root);
    ReadCapacityReductions(root);
}

// Fills the table with a fallback, then overwrites single entries. A vehicle type that is not
// listed, or has an unreadable colour, keeps the fallback: the section's Default if that parses,
// else s_DefaultVehicleColor.
void strTrackManager::ReadVehicleColors(oxXMLElement* root)
{
    oxXMLElement* colors = root ? root->FindPathNoCase("VEHICLE_COLOR") : nullptr;
    mgColor fallback = s_DefaultVehicleColor;
    if (colors)
        if (oxXMLElement* def = colors->FindPathNoCase("Default"))
        {
            u32 position = 0;
            mgColor read;
            if (read.Parse(def->GetData(), position))
                fallback = read;
            else
                OX_ERROR(kTrackManagerTrack, "VEHICLE_COLOR: unreadable colour <%s> for Default", def->GetData());
        }
    m_vVehicleColor.assign(GetVehicleTypeCount(), fallback);
    if (!colors)
        return;
    for (oxXMLElement* child = colors->GetFirstChild(); child; child = child->GetNextSibling())
    {
        // Already used for the fallback; looked up as a vehicle type it would be reported as
        // unknown.
        if (strcasecmp(child->GetName(), "Default") == 0)
            continue;
        // An unknown name is logged inside this call; the check after it keeps the write within
        // the table.
        const u32 index = GetVehicleTypeId(child->GetName(), true);
        if (index >= m_vVehicleColor.size())
            continue;
        u32 position = 0;
        mgColor read;
        if (read.Parse(child->GetData(), position))
            m_vVehicleColor[index] = read;
        else
            OX_ERROR(kTrackManagerTrack, "VEHICLE_COLOR: unreadable colour <%s> for %s", child->GetData(),
                     child->GetName());
    }
}

// Goes by the enum's texts, not by the section's children. A value with no child, or with
// unreadable text, keeps what the array already held.
void strTrackManager::ReadCapacityReductions(oxXMLElement* root)
{
    if (oxXMLElement* section = root ? root->FindPathNoCase("TRAFFIC_CAPACITY_REDUCTION") : nullptr)
    {
        const oxEnumText<smtECapacityReduction>* names = oxEnumText<smtECapacityReduction>::s_GetInstance();
        for (s32 value = 0; value < smtECapacityReduction_COUNT; ++value)
        {
            const oxFixedString* name = names->GetText(value);
            oxXMLElement* child = name ? section->FindPathNoCase(name->c_str()) : nullptr;
            if (!child)
                continue;
            f32 factor = 0.0f;
            if (ParseF32(child->GetData(), factor))
                m_afCapacityReduction[value] = factor;
            else
                OX_ERROR(kTrackManagerTrack, "TRAFFIC_CAPACITY_REDUCTION: unreadable factor <%s> for %s",
                         child->GetData(), name->c_str());
        }
    }
    // Derived last, a third of the way from LIGHT to HEAVY: 0.8 for LIGHT and 0.2 for HEAVY give
    // 0.6. A factor the section itself names for INTERMEDIATE is overwritten here.
    m_afCapacityReduction[smtECapacityReduction_INTERMEDIATE] =
        (m_afCapacityReduction[smtECapacityReduction_HEAVY] +
         2.0f * m_afCapacityReduction[smtECapacityReduction_LIGHT]) /
        3.0f;
}

// Destroys the entries at index from and after, and keeps those before it: of 5 patterns with from
// 3, two go and three stay. The lists own their patterns, so pointers handed out to the destroyed
// ones end here.
void strTrackManager::DestroyPatterns(oxVector<strTrackPattern*>& list, u32 from)
{
    for (u32 i = from; i < list.size(); ++i)
    {
        if (!list[i])
            continue;
        list[i]->Clear();
        delete list[i];
    }
    // Erasing never allocates, so the destructor's call cannot throw.
    if (from < list.size())
        list.erase(list.begin() + from, list.end());
}

void strTrackManager::DestroyParams(oxVector<strTrackParams*>& list)
{
    for (strTrackParams* params : list)
        delete params;
    list.clear();
}

bool strTrackManager::Stop()
{
    DestroyPatterns(m_vpPattern, 0);
    DestroyPatterns(m_vpRestoredPattern, 0);
    DestroyParams(m_vpParams);
    DestroyParams(m_vpRestoredParams);
    // A stale count would make a later Reset keep that many loaded patterns as if they were
    // configured.
    m_uConfigPatternCount = 0;
    ceComponentManager::Stop();
    return true;
}

bool strTrackManager::CanSave(s32) { return true; }

// A nonzero keep leaves everything as it is.
bool strTrackManager::Reset(s32 keep)
{
    if (keep)
        return true;
    m_bReadingScene = false;
    m_vpConnector.clear();
    // Drops the patterns FindOrLoadPattern appended. The configured ones in front of them stay, as
    // does m_vpParams, which is filled from the configuration alone.
    DestroyPatterns(m_vpPattern, m_uConfigPatternCount);
    DestroyPatterns(m_vpRestoredPattern, 0);
    DestroyParams(m_vpRestoredParams);
    return true;
}

// A type's id is its position among the children of the Vehicle tag, so the third child has id 2.
// GetVehicleTag and m_vVehicleColor use the same order. With warn false an unknown or null name
// gives E_NO_VEHICLE without a message.
u32 strTrackManager::GetVehicleTypeId(const char* name, bool warn) const
{
    ctTagManager* tags = ctTagManager::s_GetInstance();
    ctTag* tag = (tags && name) ? tags->GetTag(name) : nullptr;
    // Only the children of "Vehicle" are vehicle types; without that tag there are none.
    if (tag && m_pVehicleTag && tag->GetParent() == m_pVehicleTag)
    {
        const std::vector<ctTag*>& children = m_pVehicleTag->GetChildren();
        for (u32 i = 0; i < children.size(); ++i)
            if (children[i] == tag)
                return i;
    }
    if (warn)
        OX_ERROR_BUILD(kTrackManagerTrack, "Unknown vehicle <%s>, check Tags.cfg", name ? name : "");
    return E_NO_VEHICLE;
}

ctTag* strTrackManager::GetVehicleTag(u32 index) const
{
    if (!m_pVehicleTag || index >= m_pVehicleTag->GetChildren().size())
        return nullptr;
    return m_pVehicleTag->GetChildren()[index];
}

const char* strTrackManager::GetVehicleTypeName(u32 index) const
{
    ctTag* tag = GetVehicleTag(index);
    return tag ? tag->GetName().c_str() : nullptr;
}

u32 strTrackManager::GetVehicleTypeCount() const
{
    return m_pVehicleTag ? (u32)m_pVehicleTag->GetChildren().size() : 0;
}

// An index past the table gets the built-in colour, not the configured Default, which exists only
// as entries of the table.
mgColor strTrackManager::GetVehicleColor(u32 index) const
{
    return index < m_vVehicleColor.size() ? m_vVehicleColor[index] : s_DefaultVehicleColor;
}

f32 strTrackManager::GetCapacityReduction(smtECapacityReduction reduction) const
{
    // The unsigned cast turns a negative value into a huge one, -1 into 4294967295, so one
    // comparison covers both ends.
    if ((u32)reduction >= (u32)smtECapacityReduction_COUNT)
    {
        oxEnumReportNotInitialized((s32)reduction);
        return 0.0f;
    }
    return m_afCapacityReduction[reduction];
}

strTrackParams* strTrackManager::FindParams(const char* name) const { return FindParams(strNormaliseName(name)); }

// The name must already be normalised, as the stored names are. m_vpRestoredParams is not
// searched.
strTrackParams* strTrackManager::FindParams(const oxFixedString& normalisedName) const
{
    for (strTrackParams* params : m_vpParams)
        if (params->GetName() == normalisedName)
            return params;
    return nullptr;
}

// compare takes at most the first 5 characters, so a shorter name just differs and is refused.
bool strTrackManager::IsLoadablePatternPath(const std::string& name)
{
    return name.compare(0, 5, "data/") == 0 && oxIsConfinedPath(name, kMaxPatternPath);
}

// Serves configured patterns only: for one that FindOrLoadPattern added it returns null.
// m_mapPatternLayouts keeps ownership of the definition, so callers must not delete it.
sltLayoutDefinition* strTrackManager::GetPatternLayout(const char* name)
{
    const oxFixedString normalised = strNormaliseName(name);
    const strTrackPattern* configured = nullptr;
    for (u32 i = 0; i < m_uConfigPatternCount && i < m_vpPattern.size() && !configured; ++i)
        if (!normalised.IsEmpty() && m_vpPattern[i]->GetName() == normalised)
            configured = m_vpPattern[i];
    if (!configured)
        return nullptr;
    const std::string key(normalised.c_str());
    // The first request adds an empty entry, and the reference lets the assignment below fill it.
    // Later calls reuse it, so a layout that failed to load is reported once and not tried again.
    std::shared_ptr<sltLayoutDefinition>& layout = m_mapPatternLayouts[key];
    if (!layout)
    {
        layout = std::make_shared<sltLayoutDefinition>();
        layout->SetFileName(key.c_str());
        // The layout keeps the pattern's name, which names the lanes of the sections laid
        // with it, and takes the entries of the file the pattern names (a world without a
        // layout manager lays none).
        const oxString& file = configured->GetLayoutFile();
        if (!file.IsEmpty() && sltLayoutManager::s_FindInstance() && !layout->SetBaseFileName(file))
            OX_ERROR(kTrackManagerTrack,
                     "Track pattern <%s>: its layout <%s> cannot be loaded; its sections are laid bare", key.c_str(),
                     file.c_str());
    }
    return layout.get();
}

// A path built once is found by the search on the next call; a failed one is not remembered and is
// tried again. The pointer to a loaded pattern belongs to m_vpPattern and holds until Stop or a
// Reset with keep 0.
strTrackPattern* strTrackManager::FindOrLoadPattern(const char* name)
{
    const oxFixedString key = strNormaliseName(name);
    if (key.IsEmpty())
        return nullptr;
    for (strTrackPattern* pattern : m_vpPattern)
        if (pattern->GetName() == key)
            return pattern;
    const std::string path(key.c_str());
    if (!IsLoadablePatternPath(path))
    {
        OX_ERROR(kTrackManagerTrack, "Track pattern <%s> is neither configured nor a layout file below data/",
                 path.c_str());
        return nullptr;
    }
    sltLayoutManager* layouts = sltLayoutManager::s_FindInstance();
    sltLayoutDefinition* definition = layouts ? layouts->GetLayout(path.c_str()) : nullptr;
    if (!definition)
        return nullptr;
    strTrackPattern* pattern = new strTrackPattern();
    // A failed pattern is not in the list yet, so nothing else would free it; Clear goes before
    // delete as in DestroyPatterns.
    if (!pattern->BuildFromLayout(definition))
    {
        pattern->Clear();
        delete pattern;
        return nullptr;
    }
    pattern->SetName(key);
    // It has to go at the end: inserted further forward it would push a configured pattern past
    // m_uConfigPatternCount, where Reset destroys it.
    m_vpPattern.push_back(pattern);
    return pattern;
}
