/*
 * Loads the landscape named by the entity prototype's landscape section into the graphics root and
 * carries its terraforming, water state and particle systems through a save. Serialize keeps the
 * height data it reads as a float map, an offset map or a pending difference, and the next
 * LoadLandscape applies it through RestoreTerraforming. Rects and a restore mode read before a
 * landscape exists wait in a detached manager. A set m_pNode marks a loaded landscape; unloading
 * and the owner record on that node depend on it.
 */
#include "dlvCoLandscape.h"

#include <algorithm>
#include <string_view>

#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmNotification.h"
#include "dbPsLandscape.h"
#include "dlvLevelManager.h"
#include "dlvTerraformingManager.h"
#include "dsNodeUserData.h"
#include "ggManager.h"
#include "ggSkyManager.h"
#include "ggWater.h"
#include "ggWaterState.h"
#include "lgManager.h"
#include "lndFloatMap.h"
#include "lndHeightMap.h"
#include "lndLandscape.h"
#include "lndOffsetMap.h"
#include "lndPaths.h"
#include "lndSection.h"
#include "lndTerraformingManager.h"
#include "mmMatrix44.h"
#include "mmTransform.h"
#include "ndManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxStreamIO.h"
#include "psManager.h"
#include "psSystemInstance.h"
#include "sgNode.h"
#include "slvLevelManager.h"

namespace
{
constexpr const char* kLandscapeEnvironmentFolder = "Data/Gfx/Sky/";
constexpr const char* kLandscapeMaterialFolder = "Data/Gfx/Landscape/Materials/";
constexpr const char* kLandscapeXml = ".xml";
// Bytes of the shortest saved particle entry: an empty name's length and a count of 0.
constexpr u32 kLandscapeParticleEntryBytes = 8;
constexpr u32 kLandscapeTransformBytes = 64;

lgManager* LandscapeManager()
{
    ggManager* root = ggManager::s_GetInstanceIfAny();
    return root ? root->GetLandscapeManager() : nullptr;
}

lndLandscape* LandscapeOfRoot()
{
    lgManager* landscapes = LandscapeManager();
    return landscapes ? landscapes->GetLandscape() : nullptr;
}

// The root's particle manager comes first; the static instance serves when there is no root or the
// root has none. Naming instances and creating them from a save both go through here, so they use
// the same manager.
psManager* LandscapeParticles()
{
    ggManager* root = ggManager::s_GetInstanceIfAny();
    psManager* particles = root ? root->GetParticleManager() : nullptr;
    return particles ? particles : psManager::ms_pInstance;
}

bool LandscapeStartsWithNoCase(const std::string& text, std::string_view head)
{
    if (text.size() < head.size())
        return false;
    // The casts matter: tolower is undefined for the negative values a plain char can hold.
    for (size_t i = 0; i < head.size(); ++i)
        if (std::tolower((unsigned char)text[i]) != std::tolower((unsigned char)head[i]))
            return false;
    return true;
}

// The name a manager takes for a file of the section: the folder and the extension taken off
// (letters compared without case); any other text as it is, for the manager to confine.
oxString LandscapeFileStem(const oxString& file, std::string_view folder, std::string_view extension)
{
    // With the sky folder, "Data\Gfx\Sky\Noon.xml" gives "Noon". A text outside the folder, such
    // as "Other\Noon.xml", comes back untouched, backslashes and extension included.
    std::string text = file.c_str();
    for (char& c : text)
        if (c == '\\')
            c = '/';
    if (!LandscapeStartsWithNoCase(text, folder))
        return file;
    std::string stem = text.substr(folder.size());
    // The length test comes first because the subtraction would wrap for a stem shorter than the
    // extension.
    if (stem.size() >= extension.size() &&
        LandscapeStartsWithNoCase(stem.substr(stem.size() - extension.size()), extension))
        stem.resize(stem.size() - extension.size());
    return oxString(stem.c_str());
}

// A file of the section that may be opened: relative and below the folder it is taken from.
bool LandscapeIsConfined(const oxString& file, const char* what)
{
    if (oxIsConfinedPath(file.c_str()))
        return true;
    OX_ERROR("DISPLAY", "dlvCoLandscape: the %s \"%s\" is not a file below the data folder; it is not loaded", what,
             file.c_str());
    return false;
}
} // namespace

dlvCoLandscape::dlvCoLandscape() { BindPool("DLVCOLANDSCAPE"); }

dlvCoLandscape::~dlvCoLandscape()
{
    // Has to run while m_pNode is still set; otherwise the node would keep a record pointing to a
    // destroyed component. After OnDestroy has unloaded the landscape this does nothing.
    SetOwnerRecord(false);
    m_pNode = nullptr;
    m_pFloatMap = nullptr;
    m_pOffsetMap = nullptr;
    m_pPending = nullptr;
    m_mapParticles.clear();
}

// Null when the entity, its prototype or the section is missing. The section is handed out
// writable because UpdateLandscapeSection stores names in it.
dbPsLandscape* dlvCoLandscape::GetSection() const
{
    const ceEntity* entity = GetEntity();
    const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    cePrototypeSection* section = prototype ? prototype->GetSection(dbPsLandscape::E_SECTION_TYPE, true) : nullptr;
    return static_cast<dbPsLandscape*>(section);
}

void dlvCoLandscape::OnPreEnable() { LoadLandscape(); }

void dlvCoLandscape::PostLoad(cbSave* save)
{
    // Loads again even if OnPreEnable already did, so that height data read by Serialize in
    // between reaches the ground. The saved cells are created only after that.
    LoadLandscape();
    if (dlvLevelManager* level = dlvLevelManager::s_FindInstance())
        level->CreateSavedCells();
    if (save)
        save->AddPercent(1.0f);
    // Sent whether or not a landscape was loaded; receivers cannot take the notice as proof of
    // one.
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_LANDSCAPE_LOADED, 0, nullptr);
}

bool dlvCoLandscape::OnCreate(ceEntity*, ceEntityPrototype*)
{
    // RestoreTerraforming does nothing unless at least one of these maps exists, so both start out
    // as fresh maps until a save replaces them.
    m_pFloatMap = oxRefPtr<lndFloatMap>(OX_NEW(2) lndFloatMap());
    m_pOffsetMap = oxRefPtr<lndOffsetMap>(OX_NEW(2) lndOffsetMap());
    return true;
}

bool dlvCoLandscape::OnDestroy()
{
    UnloadLandscape();
    return true;
}

void dlvCoLandscape::OnEnable(bool enable)
{
    // Enabling needs no work here, since OnPreEnable does the loading.
    if (!enable)
        UnloadLandscape();
}

void dlvCoLandscape::SetOwnerRecord(bool on)
{
    if (!m_pNode)
        return;
    auto* record = static_cast<dsNodeUserData*>(m_pNode->GetUserData());
    if (on)
    {
        // A record already on the node is reused and only its owner changes, so repeated calls do
        // not pile up records.
        if (!record)
        {
            record = OX_NEW(2) dsNodeUserData();
            m_pNode->SetUserData(record);
        }
        record->SetOwner(dsNodeUserData::eOwner_COMPONENT, this);
        return;
    }
    if (record)
    {
        record->Release();
        OX_DELETE(record);
    }
    // The node can outlive this component through other references, so it must not keep the
    // pointer to the deleted record.
    m_pNode->SetUserData(nullptr);
}

void dlvCoLandscape::LoadLandscape()
{
    // Every load starts from an unloaded state, which makes repeated calls a reload.
    UnloadLandscape();
    m_uLoadFailures = 0;
    const dbPsLandscape* section = GetSection();
    bool load = true;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->GetBool("Render/LoadLandscape", load);
    lgManager* landscapes = LandscapeManager();
    // Leaves the failure count at 0, so a count of 0 does not by itself mean that a landscape is
    // loaded.
    if (!load || !section || !landscapes)
        return;
    // Not null here: LandscapeManager gave a manager, and it gets one only from an existing root.
    ggManager* root = ggManager::s_GetInstanceIfAny();
    if (LandscapeIsConfined(section->m_sMaterial, "landscape material"))
        landscapes->SetMaterialFile(LandscapeFileStem(section->m_sMaterial, kLandscapeMaterialFolder, kLandscapeXml));
    if (ndManager* nightDay = root->GetNightDayManager();
        nightDay && LandscapeIsConfined(section->m_sEnvironment, "environment"))
    {
        // The environment is loaded only when the manager accepts the name.
        if (nightDay->SetEnvironmentName(
                LandscapeFileStem(section->m_sEnvironment, kLandscapeEnvironmentFolder, kLandscapeXml)))
            nightDay->LoadEnvironment();
    }
    if (ggSkyManager* sky = root->GetSkyManager())
        sky->SelectEnvironmentByName(section->m_sCubemapName);
    // A refused path counts as a failure just like a failed load. The method still goes on, and
    // the checks below decide whether there is a landscape to attach to.
    if (!LandscapeIsConfined(section->m_sModel, "landscape file") ||
        !landscapes->LoadLandscape(lndGetLandscapeName(section->m_sModel)))
        m_uLoadFailures = 1;
    lndLandscape* landscape = landscapes->GetLandscape();
    if (!landscape || !landscape->GetGeometryManager() || !landscape->GetGeometryManager()->GetRoot())
        return;
    // Set before SetOwnerRecord, which does nothing without a node. The ground is restored before
    // the level manager receives the landscape, so it is handed over with its terraforming in
    // place.
    m_pNode = oxRefPtr<sgNode>(landscape->GetGeometryManager()->GetRoot().Get());
    RestoreTerraforming();
    SetOwnerRecord(true);
    if (slvLevelManager* level = slvLevelManager::s_FindInstance())
        level->SetLandscape(landscape);
}

void dlvCoLandscape::RestoreTerraforming()
{
    lndLandscape* landscape = LandscapeOfRoot();
    lndTerraformingManager* terraforming = landscape ? landscape->GetTerraformingManager() : nullptr;
    // Leaving here keeps the detached manager and the pending difference for a later load.
    if (!terraforming || !landscape->GetHeightMap() || (!m_pFloatMap && !m_pOffsetMap))
        return;
    if (m_pDetachedTerraforming)
    {
        // What a save read before the landscape existed.
        terraforming->SetRestoreMode(m_pDetachedTerraforming->GetRestoreMode());
        // Copied out first, because the reset on the next line destroys the manager they come
        // from.
        oxVector<lndTerraformRect> rects = m_pDetachedTerraforming->GetRects();
        m_pDetachedTerraforming.reset();
        if (!rects.empty())
            terraforming->ApplyChange(rects);
    }
    lndFloatMap& working = landscape->GetHeightMap()->GetFloatMap();
    if (!m_pPending)
    {
        // A missing map restores as zeros.
        const lndFloatMap noHeights;
        const lndOffsetMap noOffsets;
        terraforming->Restore(working, m_pFloatMap ? *m_pFloatMap : noHeights,
                              m_pOffsetMap ? *m_pOffsetMap : noOffsets);
    }
    else
    {
        // A pending difference is relative to the base map and takes the place of the kept maps
        // for this one load.
        if (landscape->GetBaseMap() && terraforming->ApplyDifference(*m_pPending, *landscape->GetBaseMap()))
        {
            // The restored heights become the kept float map, so that a further load, which
            // restores from the maps, gives the same ground.
            if (m_pFloatMap && m_pFloatMap->CopyFrom(working))
                terraforming->SetRestoreMode(0);
        }
        // Used once, whether or not it could be applied; later loads restore from the kept maps.
        m_pPending = nullptr;
    }
    // Comes last on both paths, when the heights are final.
    terraforming->UpdateNodes();
}

void dlvCoLandscape::UnloadLandscape()
{
    // Makes a second call harmless, as when the component is disabled and then destroyed.
    if (!m_pNode)
        return;
    if (lgManager* landscapes = LandscapeManager())
        landscapes->Reset();
    // The node is still valid after the manager's reset because m_pNode holds a reference, so that
    // reference is dropped only after the record is gone. The float and offset maps are kept for
    // the next load.
    SetOwnerRecord(false);
    m_pNode = nullptr;
    if (slvLevelManager* level = slvLevelManager::s_FindInstance())
        level->SetLandscape(nullptr);
    m_mapParticles.clear();
}

bool dlvCoLandscape::UpdateLandscapeSection(oxStreamIO&, cbSave&)
{
    // The names go into the prototype's section, the same one LoadLandscape reads, so the next
    // load uses what is in effect now.
    dbPsLandscape* section = GetSection();
    ggManager* root = ggManager::s_GetInstanceIfAny();
    if (!section || !root)
        return true;
    // A name is written back only when one is in use: a graphics root that loaded nothing
    // keeps the level's own names.
    if (lndLandscape* landscape = LandscapeOfRoot(); landscape && !landscape->GetPath().IsEmpty())
        section->m_sModel = landscape->GetPath();
    if (lgManager* landscapes = LandscapeManager(); landscapes && !landscapes->GetMaterialFile().IsEmpty())
        section->m_sMaterial = landscapes->GetMaterialFile();
    if (ndManager* nightDay = root->GetNightDayManager(); nightDay && !nightDay->GetEnvironmentFile().IsEmpty())
        section->m_sEnvironment = nightDay->GetEnvironmentFile();
    if (ggSkyManager* sky = root->GetSkyManager())
        section->m_sCubemapName = sky->GetEnvironmentName(sky->GetCurrentEnvironment());
    return true;
}

void dlvCoLandscape::DrawOffsetMap()
{
    const lndLandscape* landscape = LandscapeOfRoot();
    dlvLevelManager* level = dlvLevelManager::s_FindInstance();
    dlvTerraformingManager* display = level ? level->GetTerraformingManager() : nullptr;
    if (!m_pOffsetMap || !display)
        return;
    const lndHeightMap* heights = landscape ? landscape->GetHeightMap().Get() : nullptr;
    const u32 width = m_pOffsetMap->GetWidth(), height = m_pOffsetMap->GetHeight();
    for (u32 i = 0; i < height; ++i)
        for (u32 j = 0; j < width; ++j)
        {
            if (m_pOffsetMap->Get((s32)j, (s32)i) == 0)
                continue;
            // Without a height map the grid indices serve as coordinates: column 3, row 5 is drawn
            // at x 3, y 5. Without a landscape z is 0.
            const P2f at = heights ? heights->GridToWorld(j, i) : P2f((f32)j, (f32)i);
            const f32 z = landscape ? landscape->GetHeight(at.x, at.y) : 0.0f;
            display->AddCube(P3f(at.x, at.y, z), k_fOffsetCubeEdge, k_aOffsetColour);
        }
}

// The key of m_mapParticles: the path of the instance's system, or an empty string when the
// instance or the manager is missing.
std::string dlvCoLandscape::s_ParticleName(const psSystemInstance* instance)
{
    const psManager* particles = LandscapeParticles();
    if (!instance || !particles)
        return std::string();
    return particles->GetParticleSystemPath(instance->GetSystemKey()).c_str();
}

void dlvCoLandscape::AddParticleSystem(psSystemInstance* instance)
{
    // Adding the same instance twice holds it twice, and RemoveParticleSystem then takes out only
    // the first.
    if (instance)
        m_mapParticles[s_ParticleName(instance)].push_back(oxRefPtr<psSystemInstance>(instance));
}

void dlvCoLandscape::RemoveParticleSystem(psSystemInstance* instance)
{
    auto found = m_mapParticles.find(s_ParticleName(instance));
    if (found == m_mapParticles.end())
        return;
    ParticleList& list = found->second;
    auto at = std::find_if(list.begin(), list.end(),
                           [instance](const oxRefPtr<psSystemInstance>& held) { return held.Get() == instance; });
    // Drops this component's reference. The name stays in the map even with an empty list and is
    // then saved with a count of 0.
    if (at != list.end())
        list.erase(at);
}

void dlvCoLandscape::ClearParticleSystemName(psSystemInstance* instance)
{
    auto found = m_mapParticles.find(s_ParticleName(instance));
    // Drops every instance held under the same system name, not just the one passed in.
    if (found != m_mapParticles.end())
        found->second.clear();
}

bool dlvCoLandscape::WriteParticles(oxStreamIO& stream)
{
    // Layout: the number of names, then for each name its string, a count and that many matrices.
    // ReadParticles relies on exactly this order.
    u32 names = (u32)m_mapParticles.size();
    if (stream.SerializeU32(names) != 1)
        return false;
    for (auto& entry : m_mapParticles)
    {
        oxString name(entry.first.c_str());
        u32 count = (u32)entry.second.size();
        if (!name.SerializeStr(stream) || stream.SerializeU32(count) != 1)
            return false;
        for (const oxRefPtr<psSystemInstance>& instance : entry.second)
        {
            mmMatrix44 matrix;
            // An empty reference still writes a matrix, because the count before it has already
            // promised one.
            matrix.SetIdentity();
            if (instance)
                instance->GetTransform().GetMatrix(matrix);
            if (!matrix.Serialize(stream))
                return false;
        }
    }
    return true;
}

bool dlvCoLandscape::ReadParticles(oxStreamIO& stream, u32 bytesLeft)
{
    u32 names = 0;
    // The limit was taken before the count was read, hence the 4 bytes off: with 20 bytes left, 16
    // remain, room for at most 2 names. The product is 64-bit because 0x20000001 names times 8
    // would wrap to 8 in 32 bits and pass.
    if (stream.SerializeU32(names) != 1 ||
        (bytesLeft != cbSerializeTag::E_SIZE_UNKNOWN && (u64)names * kLandscapeParticleEntryBytes > (u64)bytesLeft - 4))
    {
        OX_ERROR("DISPLAY", "dlvCoLandscape: the saved particle systems run past the chunk");
        return false;
    }
    psManager* particles = LandscapeParticles();
    // Collected apart and merged only at the end, so a broken chunk adds nothing to the
    // component's own map.
    ParticleMap read;
    for (u32 n = 0; n < names; ++n)
    {
        oxString name;
        u32 count = 0;
        if (!name.SerializeStr(stream) || stream.SerializeU32(count) != 1)
        {
            OX_ERROR("DISPLAY", "dlvCoLandscape: the saved particle system %u is cut short", n);
            return false;
        }
        const u32 left = stream.GetBytesLeft();
        // Checked before the loop, so a damaged count is refused up front: 10 instances need 640
        // bytes. A stream that reports 0xFFFFFFFF skips the test.
        if (left != 0xFFFFFFFFu && (u64)count * kLandscapeTransformBytes > left)
        {
            OX_ERROR("DISPLAY", "dlvCoLandscape: the %u saved instances of \"%s\" run past the chunk", count,
                     name.c_str());
            return false;
        }
        // A name from the save opens a file only when it stays below the data folder.
        const bool usable = particles && oxIsConfinedPath(name.c_str());
        if (particles && !usable)
            OX_ERROR("DISPLAY", "dlvCoLandscape: the particle system \"%s\" is not a file below the data folder",
                     name.c_str());
        // Creates the entry even for a name that cannot be used, so that name remains with an
        // empty list.
        ParticleList& list = read[name.c_str()];
        for (u32 i = 0; i < count; ++i)
        {
            mmMatrix44 matrix;
            if (!matrix.Serialize(stream))
            {
                OX_ERROR("DISPLAY", "dlvCoLandscape: the saved particle system \"%s\" is cut short", name.c_str());
                return false;
            }
            // The matrix has been read by now, which keeps the stream in step for the next name
            // even though no instance is made.
            if (!usable)
                continue;
            oxRefPtr<psSystemInstance> instance = particles->CreateSystemInstance(name, false);
            if (!instance)
                continue;
            mmTransform transform;
            transform.SetFromMatrix(matrix);
            instance->SetTransform(transform);
            list.push_back(instance);
        }
    }
    for (auto& entry : read)
    {
        // Appends to instances already held under the name; nothing is replaced.
        ParticleList& list = m_mapParticles[entry.first];
        list.insert(list.end(), entry.second.begin(), entry.second.end());
    }
    return true;
}

bool dlvCoLandscape::ReadTerraforming(oxStreamIO& stream, u16 version, lndTerraformingManager& terraforming)
{
    // Three stored forms: a difference from version 6 on, an offset map for 3 to 5, and raw
    // heights below that, which from Serialize means version 2.
    if (version >= 6)
    {
        // The difference form read apart: the working map is not touched before the next load.
        lndHeightMap scratch;
        oxRefPtr<lndFloatMap> differences(OX_NEW(2) lndFloatMap());
        lndSection section(stream, 0);
        // The checks run in this order: the section must open, the difference must read, and the
        // read must stop exactly at the section's end. Bytes left over count as a failure too.
        if (!section.IsValid() || !scratch.ReadDifference(stream, *differences) || !section.EndsHere())
        {
            OX_ERROR("DISPLAY", "dlvCoLandscape: the saved terraforming of version %u does not read", (u32)version);
            return false;
        }
        m_pPending = differences;
        return true;
    }
    if (version >= 3)
    {
        // Version 5 selects mode 255, versions 3 and 4 mode 1. The manager may be the detached
        // one; RestoreTerraforming then passes the mode on.
        terraforming.SetRestoreMode(version == 5 ? 255 : 1);
        oxRefPtr<lndOffsetMap> offsets(OX_NEW(2) lndOffsetMap());
        if (!offsets->Serialize(stream))
            return false;
        // Replaced only after a complete read, so a failed one leaves the previous offset map in
        // place.
        m_pOffsetMap = offsets;
        return true;
    }
    // Mode 0 goes with the float map, as it does in RestoreTerraforming once restored heights have
    // been copied into it.
    terraforming.SetRestoreMode(0);
    oxRefPtr<lndFloatMap> heights(OX_NEW(2) lndFloatMap());
    if (!heights->SerializeRaw(stream))
        return false;
    m_pFloatMap = heights;
    return true;
}

bool dlvCoLandscape::Serialize(oxStreamIO& stream, cbSave*)
{
    const bool reading = stream.IsReading();
    ggManager* root = ggManager::s_GetInstanceIfAny();
    ggWater* water = root ? root->GetWater() : nullptr;
    ggWaterStatePtr waterState = water ? water->GetState() : ggWaterStatePtr();
    // Cleared before reading, so a chunk without a water record, such as version 3, leaves the
    // state marked as not present.
    if (reading && waterState)
        waterState->m_uPresent = 0;
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("DISPLAY", "dlvCoLandscape: the landscape chunk is broken");
        return false;
    }
    const u16 version = tag.GetVersion();
    if (reading && version > E_CHUNK_VERSION)
    {
        OX_ERROR("DISPLAY", "dlvCoLandscape: chunk version %u is newer than %u, not read", (u32)version,
                 (u32)E_CHUNK_VERSION);
        // The layout of a newer version is unknown, so its content is passed over rather than read
        // as this one.
        tag.Skip();
        return false;
    }
    // Versions 0 and 1 count as read without taking anything from them.
    if (version <= 1)
        return true;
    // Used once the content is being exchanged; on reading, the rest of the chunk is skipped as
    // well.
    auto fail = [&]() {
        if (reading)
            tag.Skip();
        return false;
    };
    if (version >= 4)
    {
        // Without a graphics root the record is exchanged with a water of its own.
        ggWaterStatePtr state = waterState ? waterState : ggWaterStatePtr(OX_NEW(2) ggWaterState());
        if (!state->Serialize(stream))
            return fail();
    }
    lndLandscape* landscape = LandscapeOfRoot();
    lndTerraformingManager* terraforming = landscape ? landscape->GetTerraformingManager() : nullptr;
    if (!terraforming)
    {
        // Made once and reused by later calls until RestoreTerraforming hands its content to a
        // real landscape.
        if (!m_pDetachedTerraforming)
            m_pDetachedTerraforming = std::make_unique<lndTerraformingManager>();
        terraforming = m_pDetachedTerraforming.get();
    }
    if (!terraforming->SerializeRects(stream))
        return fail();
    if (reading)
    {
        // Particles sit between the rects and the terraforming and exist only from version 7 on;
        // the writing branch below keeps the same order.
        if (version >= 7 && !ReadParticles(stream, tag.GetBytesLeft()))
            return fail();
        if (!ReadTerraforming(stream, version, *terraforming))
        {
            OX_ERROR("DISPLAY", "dlvCoLandscape: the saved terraforming of version %u does not read", (u32)version);
            return fail();
        }
        return true;
    }
    if (!WriteParticles(stream))
        return false;
    // The working map's difference form against the base map; scratch maps of the same size
    // without a landscape.
    lndSection section(stream, 0);
    if (landscape && landscape->GetHeightMap() && landscape->GetBaseMap())
        return landscape->GetHeightMap()->WriteDifference(stream, *landscape->GetBaseMap());
    lndHeightMap scratch;
    // A map compared with itself has no differences, so the chunk still holds a well-formed
    // section that changes no heights.
    return scratch.WriteDifference(stream, scratch);
}
