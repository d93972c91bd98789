/*
 * Owns the planet's continents and carries out the edits on the selected one, the loading and
 * writing of the planet file and the saving of its maps. Load checks the name and hands the opened
 * stream to Serialize, which replaces the whole continent list and rebuilds the groups from
 * numbers stored with the continents. The editing methods go through Selected, so without a valid
 * selection they change nothing. SaveMaps works on a name stored earlier by one of the two name
 * setters and calls back into the renderer to draw. The quick-render switch is shared by all
 * managers and decides whether continents load their textures.
 */
#include "ggPlanetManager.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "ggPlanetContinent.h"
#include "ggPlanetContinentGroup.h"
#include "ggPlanetTransportLineManager.h"
#include "mgEngineDx.h"
#include "mgRenderTextureDx.h"
#include "mgScopedRenderObject.h"
#include "mgTextureCtrl.h"
#include "mpPropertySet.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxSerializeTag.h"
#include "oxStreamBin.h"

namespace
{
const char* const kPlanetModule = "GAMEGRAPHICS";
// The fewest bytes a continent record takes (version 1, empty texture paths): its tag (6), five
// strings of at least a count and a terminator (25), the matrix (64), scale, angle, direction, up
// and the further float (36), the layer vectors (64) and the end marker (2).
constexpr u64 kLeastRecordBytes = 6 + 25 + 64 + 36 + 64 + 2;

// One flag for the whole program, not one per manager.
bool s_bQuickRender = false;

mgTextureCtrl* TextureCtrl()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetTextureCtrl() : nullptr;
}

P3f PlanetNormalised(const P3f& v)
{
    const f32 length = std::sqrt(v.Dot(v));
    return length > 0.0f ? v / length : v;
}

// A save name: a relative path confined below the per-user pictures folder, made absolute there.
bool PicturesPath(const char* relative, oxString& out)
{
    // A refused name leaves out untouched, so a save name set earlier stays in force.
    if (!relative || !oxIsConfinedPath(relative))
    {
        OX_ERROR(kPlanetModule,
                 "ggPlanetManager: the save name \"%s\" is refused: it must lie below the pictures folder",
                 relative ? relative : "");
        return false;
    }
    out = oxString(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_MYPICTURES, relative).c_str());
    return true;
}
} // namespace

ggPlanetManager::ggPlanetManager() : m_pLines(OX_NEW(0) ggPlanetTransportLineManager()) {}

ggPlanetManager::~ggPlanetManager()
{
    DestroyContinents();
    m_pLines = nullptr;
    m_pResourcesMap.reset();
    m_pBackground.reset();
}

void ggPlanetManager::InitResources()
{
    // The plain background: the texture control's texture of that colour.
    if (mgTextureCtrl* textures = TextureCtrl())
        m_pBackground = textures->GetColorTexture(mgColor(48, 69, 88, 0));
    m_pLines->BindTextures();
}

void ggPlanetManager::DestroyContinents()
{
    // After this pass no group is left, so the LeaveGroup in each destructor returns at once.
    for (ggPlanetContinent* continent : m_vContinents)
        continent->LeaveGroup();
    for (ggPlanetContinent* continent : m_vContinents)
        OX_DELETE(continent);
    m_vContinents.clear();
}

bool ggPlanetManager::Load(const char* name)
{
    // Cleared first, so a load that fails leaves no texture path of the planet before it.
    m_strPlanetTexturePath = oxString();
    const std::string planet = name ? name : "";
    // A confined path could still name a subfolder; the separator test narrows it to one folder
    // name, because the name is used for both the folder and the file.
    if (!oxIsConfinedPath(planet) || planet.find_first_of("/\\") != std::string::npos)
    {
        OX_ERROR(kPlanetModule, "ggPlanetManager: the planet name \"%s\" is refused: it must be one folder name",
                 planet.c_str());
        return false;
    }
    const std::string path = "Data/Planet/" + planet + "/" + planet + ".planet";
    oxStreamBin stream;
    if (!stream.LoadFile(oxString(path.c_str())))
    {
        OX_ERROR(kPlanetModule, "ggPlanetManager: the planet file \"%s\" does not open", path.c_str());
        return false;
    }
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    if (!Serialize(stream))
        return false;
    // Drops the six letters of "planet" and keeps the dot: "Data/Planet/Earth/Earth.planet" gives
    // "Data/Planet/Earth/Earth.tga".
    m_strPlanetTexturePath = oxString((path.substr(0, path.size() - 6) + "tga").c_str());
    return true;
}

bool ggPlanetManager::Serialize(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    oxSerializeTag tag(stream, kFileVersion);
    if (!tag.IsValid())
    {
        // Just a failed read empties the planet here; a failed write keeps the continents.
        if (reading)
            DestroyContinents();
        return false;
    }
    u32 count = (u32)m_vContinents.size();
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR(kPlanetModule, "ggPlanetManager: the continent count is missing");
        DestroyContinents();
        return false;
    }
    if (!reading)
    {
        // Each group gets a number of its own, from 1, written for every member.
        oxVector<ggPlanetContinentGroup*> groups;
        for (ggPlanetContinent* continent : m_vContinents)
        {
            // Zero means ungrouped. Continents in groups none, A, B, A are written with 0, 1, 2,
            // 1.
            s32 number = 0;
            if (ggPlanetContinentGroup* group = continent->GetGroup())
            {
                u32 g = 0;
                while (g < groups.size() && groups[g] != group)
                    ++g;
                if (g == groups.size())
                    groups.push_back(group);
                number = (s32)g + 1;
            }
            if (!continent->Serialize(stream, number, false))
                return false;
        }
        return true;
    }
    // The old continents go before the new ones are read, so numbers[i] below belongs to
    // m_vContinents[i].
    DestroyContinents();
    const u32 left = stream.GetBytesLeft();
    // Stops a damaged count before it causes a flood of allocations: 10 continents need at least
    // 1970 bytes. The product is taken in 64 bits because a large count would wrap in 32. The
    // value 0xFFFFFFFF skips the test.
    if (left != 0xFFFFFFFFu && (u64)count * kLeastRecordBytes > left)
    {
        OX_ERROR(kPlanetModule, "ggPlanetManager: %u continents do not fit in the %u bytes left; the planet is refused",
                 count, left);
        return false;
    }
    oxVector<s32> numbers;
    for (u32 i = 0; i < count; ++i)
    {
        ggPlanetContinent* continent = OX_NEW(0) ggPlanetContinent();
        // Listed before it is read, so DestroyContinents also frees a continent whose record
        // fails.
        m_vContinents.push_back(continent);
        s32 number = 0;
        if (!continent->Serialize(stream, number, !s_bQuickRender))
        {
            OX_ERROR(kPlanetModule, "ggPlanetManager: continent %u of %u does not read; the planet is refused", i,
                     count);
            DestroyContinents();
            return false;
        }
        numbers.push_back(number);
    }
    // Equal non-zero numbers make one group each, in list order; a number of one continent
    // makes no group (a group keeps at least two members).
    for (u32 i = 0; i < count; ++i)
    {
        // Skips ungrouped continents and those that an earlier round has joined. With the numbers
        // 0, 3, 5, 3 the second and fourth continents form a group and the third stays alone.
        if (numbers[i] == 0 || m_vContinents[i]->GetGroup())
            continue;
        u32 members = 0;
        for (u32 j = i; j < count; ++j)
            members += numbers[j] == numbers[i] ? 1u : 0u;
        if (members < 2)
            continue;
        ggPlanetContinentGroup* group = OX_NEW(0) ggPlanetContinentGroup();
        for (u32 j = i; j < count; ++j)
            if (numbers[j] == numbers[i])
                m_vContinents[j]->JoinGroup(*group);
    }
    u16 marker = 0;
    // The marker is peeked, not consumed, so it is still in the stream when the tag closes.
    return stream.PeekField<2>(&marker) == 1 && marker == oxSerializeTag::E_END_MARKER;
}

void ggPlanetManager::Update(f32 dt)
{
    m_fFrameTime = dt;
    m_fTotalTime += dt;
    m_pLines->Update(dt);
}

// The manager takes ownership and deletes the continent in DestroyContinents, so a continent may
// be listed just once.
void ggPlanetManager::AddContinent(ggPlanetContinent* continent)
{
    if (continent)
        m_vContinents.push_back(continent);
}

// Ownership passes to the caller. The continent keeps its group, and the continents behind it move
// down by one index.
ggPlanetContinent* ggPlanetManager::RemoveContinent(s32 index)
{
    if (index < 0 || (u32)index >= m_vContinents.size())
        return nullptr;
    ggPlanetContinent* continent = m_vContinents[(u32)index];
    m_vContinents.erase(m_vContinents.begin() + index);
    return continent;
}

// The index is checked at each use, so one that lies beyond a shortened list counts as no
// selection.
ggPlanetContinent* ggPlanetManager::Selected() const
{
    return m_iSelected >= 0 && (u32)m_iSelected < m_vContinents.size() ? m_vContinents[(u32)m_iSelected] : nullptr;
}

P3f ggPlanetManager::GetSelectedDirection() const
{
    const ggPlanetContinent* selected = Selected();
    return selected ? selected->GetDirection() : m_DefaultDirection;
}

// The direction is brought to unit length here; SetDirection itself stores what it is given.
void ggPlanetManager::SetSelectedDirection(const P3f& direction)
{
    if (ggPlanetContinent* selected = Selected())
        selected->SetDirection(PlanetNormalised(direction));
}

void ggPlanetManager::MoveSelectedDirection(const P3f& delta)
{
    if (ggPlanetContinent* selected = Selected())
        SetSelectedDirection(selected->GetDirection() + delta);
}

f32 ggPlanetManager::GetSelectedAngle() const
{
    const ggPlanetContinent* selected = Selected();
    return selected ? selected->GetAngle() : 0.0f;
}

void ggPlanetManager::SetSelectedAngle(f32 angle)
{
    if (ggPlanetContinent* selected = Selected())
        selected->SetAngle(angle);
}

f32 ggPlanetManager::GetSelectedScale() const
{
    const ggPlanetContinent* selected = Selected();
    return selected ? selected->GetScale() : 0.0f;
}

void ggPlanetManager::SetSelectedScale(f32 scale)
{
    if (ggPlanetContinent* selected = Selected())
        selected->SetScale(scale);
}

// Moves every member by a step of the same length. Adding delta and normalising alone would move a
// member less the more its direction lines up with delta, so the step is stretched to delta's
// length. For direction (0.6, 0.8, 0) and delta (0.1, 0, 0) the plain step is about 0.075 long and
// becomes 0.1. A member exactly in line with delta has a zero step and stays where it is.
void ggPlanetManager::MoveSelectedGroup(const P3f& delta)
{
    ggPlanetContinent* selected = Selected();
    ggPlanetContinentGroup* group = selected ? selected->GetGroup() : nullptr;
    if (!group)
        return;
    const f32 length = std::sqrt(delta.Dot(delta));
    for (ggPlanetContinent* member : group->GetMembers())
    {
        const P3f d = member->GetDirection();
        const P3f t = PlanetNormalised(d + delta);
        const P3f s = PlanetNormalised(t - d) * length;
        member->SetDirection(PlanetNormalised(d + s));
    }
}

void ggPlanetManager::LinkToSelected(s32 index)
{
    ggPlanetContinent* selected = Selected();
    if (!selected || index < 0 || (u32)index >= m_vContinents.size() || index == m_iSelected)
        return;
    ggPlanetContinent* other = m_vContinents[(u32)index];
    ggPlanetContinentGroup* group = selected->GetGroup();
    const bool madeNow = !group;
    if (madeNow)
    {
        // For a moment the new group has one member; the join at the end brings the second. A
        // group made here cannot already hold the other continent, so the unlinking branch is not
        // taken.
        group = OX_NEW(0) ggPlanetContinentGroup();
        selected->JoinGroup(*group);
    }
    if (other->GetGroup() == group)
    {
        // A second link takes it out again (the group dissolves when one member is left).
        other->LeaveGroup();
        // The group may have been deleted by the call above and must not be used from here on.
        return;
    }
    // Here the other continent's group, if it has one, is a different group, so leaving it cannot
    // delete the one about to be joined.
    other->LeaveGroup();
    other->JoinGroup(*group);
}

void ggPlanetManager::SetResourcesMap(const char* path)
{
    mgTextureCtrl* textures = TextureCtrl();
    // A null path, a file that does not exist or a missing texture control keeps the current map.
    if (!textures || !path || !oxFileFunc::FileExist(oxString(path)))
        return;
    m_pResourcesMap = textures->LoadTexture(oxString(path));
}

void ggPlanetManager::ResetResourcesMap()
{
    if (mgTextureCtrl* textures = TextureCtrl())
        m_pResourcesMap = textures->GetColorTexture(mgColor(0, 0, 0, 0));
}

bool ggPlanetManager::s_IsQuickRender() { return s_bQuickRender; }

void ggPlanetManager::SetQuickRender(bool quick)
{
    s_bQuickRender = quick;
    // The flag is shared, but just this manager's continents load or drop their textures here.
    // Later loads follow the flag.
    SetTexturesLoaded(!quick);
}

void ggPlanetManager::SetTexturesLoaded(bool loaded)
{
    for (ggPlanetContinent* continent : m_vContinents)
        if (loaded)
            continent->LoadTextures();
        else
            continent->DropTextures();
}

// The callbacks hold pointers into this manager, so the variables must be removed with the same
// prefix before it is destroyed.
void ggPlanetManager::RegisterProperties(mpPropertyTree& tree, const char* prefix)
{
    const oxString base(prefix ? prefix : "");
    bool* beaches = &m_bDrawBeaches;
    tree.AddVariable((base + oxString("DrawBeaches")).c_str(), [beaches]() -> bool { return *beaches; },
                     [beaches](const bool& on) { *beaches = on; }, 0u, "Draw the planet's beaches");
    tree.AddVariable((base + oxString("QuickRender")).c_str(), []() -> bool { return s_bQuickRender; },
                     [this](const bool& on) { SetQuickRender(on); }, 0u,
                     "Draw the planet without its continent textures");
}

void ggPlanetManager::UnregisterProperties(mpPropertyTree& tree, const char* prefix)
{
    const oxString base(prefix ? prefix : "");
    tree.RemovePath((base + oxString("DrawBeaches")).c_str());
    tree.RemovePath((base + oxString("QuickRender")).c_str());
}

bool ggPlanetManager::SetSaveName(const char* relative) { return PicturesPath(relative, m_strSaveName); }

bool ggPlanetManager::SetMapOnlySaveName(const char* relative) { return PicturesPath(relative, m_strMapOnlySaveName); }

void ggPlanetManager::SaveMaps(ggPlanetMapBaker& renderer)
{
    // The full save goes first when both names are set; the map-only name then waits for the next
    // call.
    const bool full = !m_strSaveName.IsEmpty();
    oxString& target = full ? m_strSaveName : m_strMapOnlySaveName;
    const oxString& rStr = target;
    OX_ASSERT_TEXT(!rStr.IsEmpty(), kPlanetModule, "!rStr.empty()", "No filename to save file.");
    if (rStr.IsEmpty())
        return;
    // The save's folder below the pictures folder is made when it is missing: the image writers
    // make no folder.
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(rStr.c_str()).parent_path(), made);
    u32 order = 255;
    for (ggPlanetContinent* continent : m_vContinents)
        continent->SetDrawOrder((u8)(order > 0 ? order-- : 0));
    // The draw order counts down from 255 and stops at 0, so the first continent gets 255, the
    // second 254, and the 256th and later ones 0. Without the stop the value would wrap round.
    if (mgTextureCtrl* textures = TextureCtrl())
        if (boost::shared_ptr<mgRenderTextureDx> map =
                textures->CreateRenderTexture(kMapWidth, kMapHeight, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_UNKNOWN))
        {
            // The map's description on the stack: its colour cleared, the whole target.
            mgScopedRenderObject description;
            description.m_uClearFlags = mgScopedRenderObject::E_CLEAR_COLOR;
            description.m_pTarget = map;
            description.BeginTarget();
            // The full save name must still be set at this point, because the renderer chooses its
            // technique and textures by it.
            renderer.DrawUnwrapped();
            description.EndTarget();
            if (!map->SaveAs(target))
                OX_ERROR(kPlanetModule, "ggPlanetManager: the planet map \"%s\" could not be saved", target.c_str());
        }
    if (full)
    {
        std::string cube(target.c_str());
        const size_t dot = cube.find_last_of('.');
        const size_t slash = cube.find_last_of('/');
        // Cuts the extension only when the dot belongs to the file name: "maps/earth.png" gives
        // "maps/earthCube.dds", while "a.b/earth" keeps its dot and gives "a.b/earthCube.dds".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            cube.resize(dot);
        renderer.SaveCubeMap(oxString((cube + "Cube.dds").c_str()));
    }
    renderer.FinishSave(target);
    // Cleared last, since target refers to the stored name that the calls above use. It is cleared
    // after a failed save as well, so the same save is not tried again on the next call.
    target = oxString();
}
