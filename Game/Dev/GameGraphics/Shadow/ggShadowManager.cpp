/*
 * Draws the sun's shadow casters into one map and hands the matrices and split distances to the
 * shaders through a record shared with the shading settings. Init has to come first, since Render
 * does nothing without the record and the map. Render copies the frame camera, refreshes the
 * splits and then either files the casters into slices, one per quadrant of the map, or draws a
 * single view over all of it. Both ways reuse one light camera, overwritten for each view.
 * m_bMapClean links the frames: it tells whether the next render may skip its clear.
 */
#include "ggShadowManager.h"

#include <algorithm>
#include <cmath>

#include "DeviceContext.h"
#include "Effect.h"
#include "ggManager.h"
#include "ggNodeKinds.h"
#include "ggRenderFlags.h"
#include "ggShadowCasterBounds.h"
#include "ggShadowMap.h"
#include "ggShadowSettings.h"
#include "lndLandscape.h"
#include "lndManager.h"
#include "mgEngineDx.h"
#include "mgScopedRenderObject.h"
#include "mgShape2D.h"
#include "mgStats.h"
#include "mgShape3D.h"
#include "mmFrustum.h"
#include "mmPrimitives.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgMesh.h"
#include "sgRenderContext.h"
#include "shdFXMacro.h"

namespace
{
const char* const k_szShadowDefine = "_SHADOW";
// Also the size reported by GetMapSize before Init has made a record.
constexpr u32 k_uDefaultMapSize = 2048;
// How far ahead of the caster being filed its walk asks for the next node's memory.
constexpr size_t k_uCasterAhead = 8;

// Without render flags shadows count as switched on.
bool RenderShadowOn()
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    return flags ? flags->Get(ggERenderFlag_RenderShadow) : true;
}

oxString Path(const char* prefix, const char* name)
{
    oxString path(prefix ? prefix : "");
    path += name;
    return path;
}

// A power of two has a single bit set, so clearing its lowest bit leaves nothing: 2048 & 2047 is
// 0, while 3000 & 2999 is not. Zero would pass that test and is excluded first.
bool IsPowerOfTwo(u32 v) { return v != 0 && (v & (v - 1)) == 0; }

// The device's draw count, or false when the engine keeps none.
bool DrawCount(u32& out)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    const mgStats* stats = engine ? engine->GetStats() : nullptr;
    if (!stats)
        return false;
    out = stats->m_uDrawCallCount;
    return true;
}
} // namespace

ggShadowManager::ggShadowManager() = default;

// The signals are cut first because their handlers capture this object. The record is withdrawn
// from the settings only while it is still the one they hold, so a state set by someone else
// stays.
ggShadowManager::~ggShadowManager()
{
    m_LostDevice.disconnect();
    m_ResetDevice.disconnect();
    if (m_pShadowMap)
        m_pShadowMap->Release();
    m_pShadowMap.reset();
    if (m_pSettings && m_pSettings->m_pShadow == m_pRecord)
        m_pSettings->SetShadowState(ggShadowStatePtr());
    for (ggTraversalPriorityDepthFirst& slice : m_aSlices)
        slice.Clear();
}

void ggShadowManager::Init(const sgGraphEnginePtr& scene, ggShaderSettings* settings, lndManager* landscape)
{
    m_pScene = scene;
    m_pRecord = ggShadowStatePtr(OX_NEW(25) ggShadowState());
    // The size has to stand in the record before the map is created further down, because the map
    // is built on this record.
    m_pRecord->m_uMapSize = k_uDefaultMapSize;
    m_pRecord->m_Bias = P3f(0.1f, 50.f, 0.f);
    m_pSettings = ggShaderSettingsPtr(settings);
    if (settings)
        settings->SetShadowState(m_pRecord);
    m_pLandscape = oxRefPtr<lndManager>(landscape);
    m_pShadowMap = std::make_unique<ggShadowMap>(m_pRecord);
    m_vPasses.clear();
    m_vPasses.push_back(sgRenderPass("ShadowMap", k_uPassMask, 0));
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // A second Init keeps the connections it finds, so each handler runs once per signal.
    if (engine && !m_LostDevice.connected())
        m_LostDevice = engine->ConnectOnLostDevice([this] { OnLostDevice(); });
    if (engine && !m_ResetDevice.connected())
        m_ResetDevice = engine->ConnectOnResetDevice([this] { OnResetDevice(); });
    m_pShadowMap->Create();
    // The contents of a new map are unknown, so the first render has to clear it.
    m_bMapClean = false;
}

// The accessors capture this object, so UnregisterProperties must be called with the same prefix
// before the manager goes. A refused map size is not reported to the tree; it only logs and keeps
// the old value.
void ggShadowManager::RegisterProperties(mpPropertyTree& set, const char* prefix)
{
    set.AddVariable(
        Path(prefix, "UseShadow").c_str(), [this]() -> bool { return m_bUseShadow; },
        [this](const bool& on) { SetUseShadow(on); }, 0u, "Render the sun's shadows");
    set.AddVariable(
        Path(prefix, "MapSize").c_str(), [this]() -> u32 { return GetMapSize(); },
        [this](const u32& size) { SetMapSize(size); }, 0u, "Shadow map size in texels");
}

void ggShadowManager::UnregisterProperties(mpPropertyTree& set, const char* prefix)
{
    set.RemovePath(Path(prefix, "UseShadow").c_str());
    set.RemovePath(Path(prefix, "MapSize").c_str());
}

oxRefPtr<ggShadowSettings> ggShadowManager::CreateSettings()
{
    return oxRefPtr<ggShadowSettings>(OX_NEW(25) ggShadowSettings(this));
}

// Without a root manager this does nothing.
void ggShadowManager::RebuildShaders()
{
    if (ggManager* root = ggManager::s_GetInstanceIfAny())
        root->ReloadShaders();
}

void ggShadowManager::SetUseShadow(bool on)
{
    // Setting the same value again must not cost a reload of the shaders.
    if (on == m_bUseShadow)
        return;
    m_bUseShadow = on;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    shdFXMacroMap* macros = engine ? engine->GetFXMacroMap() : nullptr;
    if (on)
    {
        // The macro changes before RebuildShaders runs, so the reload sees the new state.
        // Switching off removes the define altogether instead of giving it another value.
        if (macros)
            macros->Set(k_szShadowDefine, "true");
    }
    else
    {
        if (macros && macros->IsDefined(k_szShadowDefine))
            macros->Undefine(k_szShadowDefine);
        // Render returns early while shadows are off and would leave the last frame's shadows in
        // the map, so they are cleared here.
        ClearShadowMap();
    }
    RebuildShaders();
}

u32 ggShadowManager::GetMapSize() const { return m_pRecord ? m_pRecord->m_uMapSize : k_uDefaultMapSize; }

// Returns false and changes nothing for a size that is not a power of two, lies below the minimum
// or exceeds the device's limit (8192 without an engine). It also returns false before Init, when
// there is no record to hold the size.
bool ggShadowManager::SetMapSize(u32 size)
{
    const mgEngineDx* engine = mgEngineDx::s_GetInstance();
    const u32 largest = engine ? engine->GetMaxTextureWidth() : 8192;
    if (!IsPowerOfTwo(size) || size < k_uMinMapSize || size > largest)
    {
        OX_WARNING("GAMEGRAPHICS",
                   "ggShadowManager: a shadow map size of %u is not a power of two from %u to %u; %u kept", size,
                   (u32)k_uMinMapSize, largest, GetMapSize());
        return false;
    }
    if (!m_pRecord)
        return false;
    m_pRecord->m_uMapSize = size;
    if (m_pShadowMap)
    {
        // Release and Create replace the texture at the new size, and the clean mark falls with
        // the old one.
        m_pShadowMap->Release();
        m_pShadowMap->Create();
    }
    m_bMapClean = false;
    return true;
}

// Does nothing while the map cannot be bound; the clean mark then keeps its value, so a later call
// tries again.
void ggShadowManager::ClearShadowMap()
{
    // A map known clean and published already shows nothing in shadow.
    if (m_bMapClean && m_pRecord && m_pRecord->m_pShadowMap)
        return;
    if (m_pShadowMap && m_pShadowMap->IsBindable())
    {
        m_pShadowMap->Clear();
        m_bMapClean = true;
    }
}

void ggShadowManager::OnLostDevice()
{
    if (m_pShadowMap)
        m_pShadowMap->Release();
}

// The recreated map has unknown contents, hence the dropped clean mark.
void ggShadowManager::OnResetDevice()
{
    if (m_pShadowMap)
        m_pShadowMap->Create();
    m_bMapClean = false;
}

void ggShadowManager::SetMaxDistance(f32 distance)
{
    // NaN, infinity, zero and negative distances are refused with a warning. The distance scales
    // the splits, the light camera's far plane and the slice spheres, so a bad value would spread
    // to all of them.
    if (!std::isfinite(distance) || !(distance > 0.f))
    {
        OX_WARNING("GAMEGRAPHICS", "ggShadowManager: a maximum shadow distance of %g is refused; %g kept",
                   (double)distance, (double)m_fMaxDistance);
        return;
    }
    m_fMaxDistance = distance;
    // The splits are recomputed once at the next Render, however many setters ran before it.
    m_bSplitsDirty = true;
}

bool ggShadowManager::SetSplitFactor(f32 factor)
{
    if (!std::isfinite(factor) || !(factor > 0.f))
    {
        OX_WARNING("GAMEGRAPHICS", "ggShadowManager: a split factor of %g is refused; %g kept", (double)factor,
                   (double)m_fSplitFactor);
        return false;
    }
    m_fSplitFactor = factor;
    m_bSplitsDirty = true;
    return true;
}

void ggShadowManager::SetDoPSSM(bool on)
{
    m_bDoPSSM = on;
    m_bSplitsDirty = true;
}

// Turns distance and factor into five split borders and publishes them with the quadrant centres.
// Only a change marked by the setters causes work.
void ggShadowManager::UpdateSplits()
{
    if (!m_bSplitsDirty)
        return;
    m_bSplitsDirty = false;
    m_afSplits[0] = 0.f;
    f32 offsets[8];
    if (m_bDoPSSM)
    {
        m_afSplits[4] = m_fMaxDistance;
        // Works back from the far end, each border being the next one divided by the factor. A
        // distance of 800 with factor 2 gives 0, 100, 200, 400, 800.
        for (u32 i = 4; i > 1; --i)
            m_afSplits[i - 1] = m_afSplits[i] / m_fSplitFactor;
        // Pairs of x and y: the centre of each slice's quadrant as a fraction of the map. The
        // order has to match the viewports in RenderSlices; slice 2 is the left column of the
        // second row, so (0.25, 0.75).
        const f32 quadrants[8] = {0.25f, 0.25f, 0.75f, 0.25f, 0.25f, 0.75f, 0.75f, 0.75f};
        std::copy(std::begin(quadrants), std::end(quadrants), offsets);
    }
    else
    {
        // A single view covers everything: each border is the full distance and each offset the
        // middle of the map.
        for (u32 i = 1; i < 5; ++i)
            m_afSplits[i] = m_fMaxDistance;
        std::fill(std::begin(offsets), std::end(offsets), 0.5f);
    }
    if (m_pRecord)
    {
        // Border 0 is left out; the record carries the far end of each slice.
        m_pRecord->m_SplitDist = P4f(m_afSplits[1], m_afSplits[2], m_afSplits[3], m_afSplits[4]);
        std::copy(std::begin(offsets), std::end(offsets), m_pRecord->m_aSplitOffsets);
    }
}

// Gives a unit vector towards the sun, or (0, 0, 1) when there are no settings. A zero or
// non-finite direction becomes the zero vector, which SunIsUp then turns down.
P3f ggShadowManager::LightDirection() const
{
    const ggSunLightPtr sun = m_pSettings ? m_pSettings->GetSunLight() : ggSunLightPtr();
    P3f light = sun ? sun->m_Direction : P3f(0.f, 0.f, 1.f);
    const f32 length = light.Length();
    return length > 0.f && std::isfinite(length) ? light * (1.f / length) : P3f(0.f, 0.f, 0.f);
}

bool ggShadowManager::SunIsUp(const P3f& light)
{
    // (0, 0, -1) . L divides the slice test's stretch: a sun on or under the horizon casts none.
    if (light.z > 0.f)
    {
        m_bReportedLowSun = false;
        return true;
    }
    // Logged once for each time the sun goes down, not every frame; the mark is reset when it is
    // up again.
    if (!m_bReportedLowSun)
        OX_INFO("GAMEGRAPHICS", "ggShadowManager: the sun is at or below the horizon (%g); no shadow is rendered",
                (double)light.z);
    m_bReportedLowSun = true;
    return false;
}

void ggShadowManager::Render(const mgCamera& frameCamera, sgRenderContext& context)
{
    // Cleared before the first return, so the list never describes an earlier frame.
    m_vLastRenders.clear();
    if (!m_bUseShadow || !m_pRecord || !m_pShadowMap)
        return;
    if (!RenderShadowOn())
    {
        ClearShadowMap();
        return;
    }
    // A copy, because the single view moves this camera's target and the TSM step changes its near
    // and far planes.
    m_ViewCamera = frameCamera;
    m_pRecord->m_fFar = 0.f;
    m_pRecord->m_CameraPos = frameCamera.m_Position;
    UpdateSplits();
    for (u32 i = 0; i < k_uSlices; ++i)
    {
        // Emptied before the checks below, so a frame that stops early leaves no casters of the
        // previous one behind.
        m_aSlices[i].Clear();
        m_aSlices[i].ClearObjectList();
        m_auCasters[i] = 0;
    }
    const P3f light = LightDirection();
    if (!SunIsUp(light))
    {
        // Without this clear the shadows of the last daylight frame would stay in the map.
        ClearShadowMap();
        return;
    }
    if (!m_pScene || !m_pShadowMap->IsBindable())
        return;
    // Null when the scene's traversal is of another kind; then nothing is filed, but the views are
    // still set up and begun.
    auto* scene = dynamic_cast<ggTraversalPriorityDepthFirst*>(m_pScene->GetTraversal2());
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // Saved because StoreSplitMatrix puts the light camera's matrices into the engine; they go
    // back at the end of the render.
    const mmMatrix44 view = engine ? engine->GetViewMatrix() : mmMatrix44(true);
    const mmMatrix44 projection = engine ? engine->GetProjMatrix() : mmMatrix44(true);
    u32 drawsBefore = 0, drawsAfter = 0;
    const bool counted = DrawCount(drawsBefore);
    if (m_bDoPSSM)
    {
        // Every slice's light camera stands in one plane across the light above the middle of
        // the range: far enough that the casters within the range stand in front of it. The
        // casters near the middle are bounded in the same walk that files them.
        const P3f middle = m_ViewCamera.m_Position + m_ViewCamera.GetDirection() * (m_fMaxDistance * 0.5f);
        // The radius is the whole range around its middle, wider than the range itself, so casters
        // outside the view that may shade it are bounded too.
        ggShadowCasterBounds bounds(middle, m_fMaxDistance * m_fMaxDistance);
        if (scene)
            AssignCasters(*scene, light, bounds);
        m_fSliceLightDistance = LightDistance(bounds, middle, m_fMaxDistance, light, 2.f * m_fMaxDistance);
        RenderSlices(context, light);
        m_uCurrentSlice = k_uNoSlice;
    }
    else
        RenderSingle(context, scene, light);
    // A render that drew nothing leaves the cleared map as it was: the next need not clear it.
    m_bMapClean = counted && DrawCount(drawsAfter) && drawsAfter == drawsBefore;
    if (engine)
    {
        engine->SetViewMatrix(view);
        engine->SetProjMatrix(projection);
    }
}

// Tests a sphere against one slice along the view direction, stretched by the sphere's shadow: a
// positive k lengthens the far side, a negative one the near side. AssignCasters repeats the
// formula inline for the scene's entries, so both must change together.
bool ggShadowManager::Overlaps(const P3f& centre, f32 radius, f32 k, u32 slice) const
{
    const f32 d = (centre - m_SlicePosition).Dot(m_SliceDirection);
    const f32 e = 2.f * radius * k;
    return m_afSplits[slice] < d + radius + std::max(e, 0.f) && (d - radius) + std::min(e, 0.f) < m_afSplits[slice + 1];
}

void ggShadowManager::AssignCasters(ggTraversalPriorityDepthFirst& scene, const P3f& light,
                                    ggShadowCasterBounds& bounds)
{
    m_SlicePosition = m_ViewCamera.m_Position;
    m_SliceDirection = m_ViewCamera.GetDirection();
    // How far a shadow moves along the view for each unit it falls. The division needs light.z
    // above 0, which SunIsUp has ensured. With the sun straight overhead and a level view it is 0
    // and nothing is stretched.
    const f32 k = m_SliceDirection.Dot(light) / -light.z;
    const std::vector<sgTraversalList::Entry>& entries = scene.GetEntries();
    const size_t count = entries.size();
    for (size_t index = 0; index < count; ++index)
    {
        const sgTraversalList::Entry& entry = entries[index];
        // The nodes lie apart in memory: the one a few steps ahead is asked for while this one is filed.
        if (index + k_uCasterAhead < count)
            sgPrefetchNode(entries[index + k_uCasterAhead].m_pNode.Get());
        // Only graphics answer the graphic class (sgGraphic alone returns it as its own id), so the
        // class test stands for the cast the traversal's thousands of nodes would pay each frame.
        sgNode* node = entry.m_pNode.Get();
        if (!node || !node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
            continue;
        auto* graphic = static_cast<sgGraphic*>(node);
        if (!graphic->IsShadowCast())
            continue;
        P3f at;
        const mmSphere& sphere = graphic->GetWorldSphere(at);
        // Comes before the opacity test, so a see-through caster still widens the bounds although
        // it enters no slice here.
        bounds.AddCaster(at, sphere);
        if (graphic->GetOpacity() != 1.f)
            continue;
        if (graphic->IsClassCompatible(ggEClassID_FOREST))
        {
            // A forest goes into every slice without a sphere test, and is not counted in
            // m_auCasters.
            for (ggTraversalPriorityDepthFirst& slice : m_aSlices)
                slice.AddBorrowed(entry.m_pNode);
            continue;
        }
        // The sphere's reach along the view, stretched by the light: [near, far] against each slice.
        const f32 d = (sphere.center - m_SlicePosition).Dot(m_SliceDirection);
        const f32 e = 2.f * sphere.radius * k;
        // With borders 0, 100, 200, 400, 800, a sphere at depth 150 with radius 20 reaches from
        // 130 to 170 and falls into slice 1 alone. A k of 1.5 adds 60 to the far side, making it
        // 230, so slice 2 takes it as well.
        const f32 reachFar = d + sphere.radius + std::max(e, 0.f);
        const f32 reachNear = (d - sphere.radius) + std::min(e, 0.f);
        for (u32 i = 0; i < k_uSlices; ++i)
            if (m_afSplits[i] < reachFar && reachNear < m_afSplits[i + 1])
            {
                // Borrowed entries rely on the scene list staying alive; RenderSlices drops them
                // right after drawing. One caster may enter several slices.
                m_aSlices[i].AddBorrowed(entry.m_pNode);
                ++m_auCasters[i];
            }
    }
    for (const auto& [key, group] : scene.GetShadowGroups())
    {
        // Groups without a valid technique cannot be drawn and are left out.
        if (!key.GetTechnique() || !key.GetTechnique()->IsValid())
            continue;
        for (const ggTechniqueGroupEntry& entry : group)
        {
            auto* mesh = dynamic_cast<sgMesh*>(entry.m_pNode.Get());
            if (!mesh || !mesh->IsShadowCast() || !mesh->HasMesh())
                continue;
            const mmSphere& sphere = mesh->GetWorldSphere();
            for (u32 i = 0; i < k_uSlices; ++i)
                if (Overlaps(sphere.center, sphere.radius, k, i))
                    m_aSlices[i].AddToMainGroups(key, entry);
        }
    }
}

// Returns how far up the light the camera stands from the point: far enough for the highest
// caster, but not less than the given minimum. With a maximum distance and radius of 1000 and a
// minimum of 2000, a caster centred 2500 up the light with radius 100 gives 2500 + 100 + 1 = 2601;
// one at 500 gives 601, so 2000 stands.
f32 ggShadowManager::LightDistance(const ggShadowCasterBounds& bounds, const P3f& point, f32 radius, const P3f& light,
                                   f32 least)
{
    m_CasterBounds = bounds.GetBounds();
    if (bounds.GetCasterCount() == 0)
        return least;
    // The camera looks down the light: a caster point p stands at depth distance - (p - point)
    // . light, which the near plane (1) must not pass. The ground below the point stays within
    // the far plane, two radii deep.
    const f32 reach = (m_CasterBounds.center - point).Dot(light) + m_CasterBounds.radius + 1.f;
    // The far plane lies at 10 * m_fMaxDistance + 1, so this leaves two radii of depth beneath the
    // point. For 1000 and 1000 it is 8001.
    const f32 furthest = 10.f * m_fMaxDistance + 1.f - 2.f * radius;
    return std::max(least, std::min(reach, furthest));
}

// Opens the map for one view from the light camera as it stands, so its matrices must be up to
// date. The caller closes it with m_pShadowMap->End().
void ggShadowManager::BeginTarget(const mgViewport& viewport, bool clear)
{
    // The pass's render description: the depth cleared when asked, the slice's viewport, the
    // light camera's matrices and eye, the shadow-map pass.
    mgScopedRenderObject description;
    description.SetViewport(viewport);
    if (clear)
        description.m_uClearFlags = mgScopedRenderObject::E_CLEAR_COLOR | mgScopedRenderObject::E_CLEAR_DEPTH |
                                    mgScopedRenderObject::E_CLEAR_STENCIL;
    description.m_EyePosition = m_LightCamera.m_Position;
    description.m_View = m_LightCamera.m_View;
    description.m_Projection = m_LightCamera.m_Projection;
    mmMatrix44::Multiply(description.m_ViewProjection, m_LightCamera.m_Projection, m_LightCamera.m_View);
    // A view matrix that cannot be inverted leaves the identity.
    if (!description.m_InverseView.Invert(m_LightCamera.m_View))
        description.m_InverseView = mmMatrix44(true);
    description.m_vPassNumbers.push_back(k_uPassMask);
    m_pShadowMap->Begin(description);
    // Keeps what was begun, in order, until the next Render.
    m_vLastRenders.push_back(SliceRender{viewport, clear, description.m_ViewProjection});
}

// Publishes the light camera for one slice and makes it the engine's current camera. Render puts
// the frame's matrices back afterwards.
void ggShadowManager::StoreSplitMatrix(u32 slice)
{
    // Row vectors: the light view first, then its projection.
    mmMatrix44::Multiply(m_pRecord->m_aViewProj[slice], m_LightCamera.m_Projection, m_LightCamera.m_View);
    m_pRecord->m_CasterPos = m_LightCamera.m_Position;
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
    {
        engine->SetViewMatrix(m_LightCamera.m_View);
        engine->SetProjMatrix(m_LightCamera.m_Projection);
    }
}

void ggShadowManager::RenderSlices(sgRenderContext& context, const P3f& light)
{
    // Each slice takes a quadrant: column i mod 2, row i div 2, half the map a side.
    const u32 half = m_pRecord->m_uMapSize >> 1;
    for (u32 i = 0; i < k_uSlices; ++i)
    {
        ComputeSplitCamera(i, light);
        const u32 column = i & 1, row = i >> 1;
        const mgViewport viewport((f32)(column * half), (f32)(row * half), (f32)half, (f32)half, 0.f, 1.f);
        // The slices share one map, so only the first may clear it; a clear at a later slice would
        // take the quadrants already drawn. A map known clean needs none.
        BeginTarget(viewport, i == 0 && !m_bMapClean);
        m_uCurrentSlice = i;
        context.SetPassMask(k_uPassMask);
        m_aSlices[i].RenderMainGroups(context);
        m_pScene->RenderPasses(context, m_vPasses, &m_aSlices[i], sgNodePtr());
        m_pShadowMap->End();
        // The slice borrowed its casters from the frame's scene list, which lets them go with the
        // next cull: drawn, they leave the slice.
        m_aSlices[i].ClearBorrowed();
    }
}

void ggShadowManager::SetupLightCamera(const P3f& centre, f32 radius)
{
    m_LightCamera.m_fNear = 1.f;
    // Must agree with the limit in LightDistance, which is worked out from this far plane.
    m_LightCamera.m_fFar = 10.f * m_fMaxDistance + 1.f;
    m_LightCamera.m_fAspect = 1.f;
    m_LightCamera.m_Target = centre;
    // The height spans the sphere's diameter, or twice that with TSM.
    m_LightCamera.m_fOrthoHeight = (m_bDoTSM ? 4.f : 2.f) * radius;
    m_LightCamera.m_bOrtho = true;
}

void ggShadowManager::SetLightUp(const P3f& light)
{
    // Looking almost straight down, the z axis would be parallel to the view and give no usable up
    // vector, so x takes its place.
    m_LightCamera.m_Up = light.z >= 0.99999f ? P3f(1.f, 0.f, 0.f) : P3f(0.f, 0.f, 1.f);
}

void ggShadowManager::ComputeSplitCamera(u32 slice, const P3f& light)
{
    const P3f position = m_ViewCamera.m_Position;
    const P3f direction = m_ViewCamera.GetDirection();
    const f32 range = m_fMaxDistance;
    // Every slice's light camera lies in one plane across the light, so the quadrants' depths agree.
    const P3f planePoint = position + direction * (range * 0.5f) + light * m_fSliceLightDistance;
    // The larger of the slice's depth and its half height at the far border. For a slice from 100
    // to 200 with a half-angle tangent of 0.75 that is max(100, 150) = 150, and the sphere is
    // centred 150 ahead of the viewer. DrawDebug repeats the formula for its spheres.
    const f32 radius = std::max(m_afSplits[slice + 1] - m_afSplits[slice],
                                m_afSplits[slice + 1] * std::tan(m_ViewCamera.m_fFov * 0.5f));
    const P3f centre = position + direction * radius;
    SetupLightCamera(centre, radius);
    SetLightUp(light);
    // The light is a unit vector, so the dot product is the distance from the centre up to the
    // common plane. Moving along the light changes the depth but not what the view covers
    // sideways.
    m_LightCamera.m_Position = centre + light * (planePoint - centre).Dot(light);
    m_LightCamera.UpdateMatrices();
    StoreSplitMatrix(slice);
}

// Finds the centre for the single view: the picked ground point when picking is on and hits,
// otherwise a point a fixed distance ahead of the viewer in plan.
void ggShadowManager::ComputePickingBound(P3f& centre, f32& radius)
{
    radius = m_fMaxDistance;
    const P3f position = m_ViewCamera.m_Position;
    const P3f direction = m_ViewCamera.GetDirection();
    lndLandscape* landscape = m_pLandscape ? m_pLandscape->GetLandscape() : nullptr;
    if (m_bDoPicking && landscape && landscape->Pick(mmRay(position, direction), centre))
        return;
    P3f forward(direction.x, direction.y, 0.f);
    const f32 length = forward.Length();
    // A view straight down has no heading in plan; the centre then lies right below the viewer.
    forward = length > 0.f ? forward * (1.f / length) : P3f(0.f, 0.f, 0.f);
    const f32 ground = landscape ? landscape->GetHeight(position.x, position.y) : 0.f;
    centre =
        P3f(position.x + forward.x * m_fFakePickingDistance, position.y + forward.y * m_fFakePickingDistance, ground);
    m_ViewCamera.m_Target = centre;
}

void ggShadowManager::ApplyTsm(const P3f& centre, f32 radius)
{
    // The scale is put back at the end, so that a change made during the retries does not carry
    // over to the next frame.
    const f32 saved = m_Tsm.GetQScale();
    const f32 distance = (m_ViewCamera.m_Position - centre).Length();
    // Narrows the view to the sphere. A distance of 300 and a radius of 200 give 100 to 600; the
    // limits keep near at 1 or more and far beyond near.
    m_ViewCamera.m_fNear = std::max(distance - radius, 1.f);
    m_ViewCamera.m_fFar = std::max(2.f * distance, m_ViewCamera.m_fNear + 1.f);
    m_ViewCamera.UpdateMatrices();
    m_LightCamera.UpdateMatrices();
    P3f corners[8];
    mmFrustum::ComputeCorners(corners, m_ViewCamera.m_View, m_ViewCamera.m_Projection);
    // A computation that fails after its retries keeps the last matrix found.
    m_Tsm.ComputeWithRetry(corners, m_LightCamera.m_View, m_LightCamera.m_Projection, m_TsmMatrix);
    mmMatrix44 warped;
    // The light's own projection applies first and the warp after it, the same argument order as
    // for projection and view.
    mmMatrix44::Multiply(warped, m_TsmMatrix, m_LightCamera.m_Projection);
    m_LightCamera.m_Projection = warped;
    m_Tsm.SetQScale(saved);
}

void ggShadowManager::RenderSingle(sgRenderContext& context, ggTraversalPriorityDepthFirst* scene, const P3f& light)
{
    P3f centre;
    f32 radius = 0.f;
    ComputePickingBound(centre, radius);
    SetupLightCamera(centre, radius);
    SetLightUp(light);
    ggShadowCasterBounds bounds(centre, radius * radius);
    // Gathers the bounds in a separate walk, since the light's position depends on them and
    // nothing is filed into slices here.
    if (scene)
        for (const sgTraversalList::Entry& entry : scene->GetEntries())
            bounds.Visit(entry.m_pNode);
    m_LightCamera.m_Position = centre + light * LightDistance(bounds, centre, radius, light, radius);
    m_LightCamera.UpdateMatrices();
    // Comes after the camera is placed and before StoreSplitMatrix, so the published matrix
    // includes the warp.
    if (m_bDoTSM)
        ApplyTsm(centre, radius);
    StoreSplitMatrix(0);
    const f32 size = (f32)m_pRecord->m_uMapSize;
    BeginTarget(mgViewport(0.f, 0.f, size, size, 0.f, 1.f), !m_bMapClean);
    context.SetPassMask(k_uPassMask);
    if (scene)
    {
        m_pScene->RenderPasses(context, m_vPasses, scene, sgNodePtr());
        // Without slices the shadow groups are drawn straight from the scene's own list.
        scene->RenderShadowGroups(context);
    }
    m_pShadowMap->End();
}

// Draws from the cameras and splits left by the last Render, and uses none of the camera passed
// in.
void ggShadowManager::DrawDebug(const mgCamera&)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    if (m_bDebugFrusta && shapes)
    {
        shapes->DrawFrustum(m_LightCamera.m_View, m_LightCamera.m_Projection, mgColor(255, 0, 0, 128));
        shapes->DrawFrustum(m_ViewCamera.m_View, m_ViewCamera.m_Projection, mgColor(0, 255, 0, 128));
    }
    if (m_bDebugProjector)
    {
        P3f corners[8];
        mmFrustum::ComputeCorners(corners, m_ViewCamera.m_View, m_ViewCamera.m_Projection);
        lndLandscape* landscape = m_pLandscape ? m_pLandscape->GetLandscape() : nullptr;
        for (u32 i = 0; i < 4; ++i)
        {
            // Each far corner is brought to the first ground hit along its edge, or to the
            // maximum distance from its near corner when the hit is farther or missing.
            P3f along = corners[i + 4] - corners[i];
            const f32 length = along.Length();
            // An edge without length has no direction to follow; its corner stays where it is.
            if (!(length > 0.f))
                continue;
            along = along * (1.f / length);
            P3f hit;
            const bool found = landscape && landscape->Pick(mmRay(corners[i], along), hit);
            const f32 reach = found ? std::min((hit - corners[i]).Length(), m_fMaxDistance) : m_fMaxDistance;
            corners[i + 4] = corners[i] + along * reach;
        }
        const bool draw = m_Tsm.GetDebugDraw();
        // Drawing is forced on for this one computation and then returned to its earlier setting.
        m_Tsm.SetDebugDraw(true);
        m_Tsm.ComputeWithRetry(corners, m_LightCamera.m_View, m_LightCamera.m_Projection, m_TsmMatrix);
        m_Tsm.SetDebugDraw(draw);
    }
    if (m_bDebugSpheres && m_bDoPSSM && shapes)
    {
        const P3f position = m_ViewCamera.m_Position;
        const P3f direction = m_ViewCamera.GetDirection();
        shapes->DrawSphere(position + direction * (m_fMaxDistance * 0.5f), m_fMaxDistance * 0.5f,
                           mgColor(255, 255, 255, 128));
        for (u32 i = 0; i < k_uSlices; ++i)
        {
            const f32 radius =
                std::max(m_afSplits[i + 1] - m_afSplits[i], m_afSplits[i + 1] * std::tan(m_ViewCamera.m_fFov * 0.5f));
            // The red deepens with distance: 100, 125, 150 and 175 for slices 0 to 3.
            shapes->DrawSphere(position + direction * radius, radius, mgColor((u8)(25 * i + 100), 0, 0, 128));
        }
    }
    mgShape2D* flat = engine ? engine->GetShape2D() : nullptr;
    if (m_bDebugDisplayMap && flat && m_pRecord && m_pRecord->m_pShadowMap)
    {
        flat->Begin();
        flat->DrawRectTextured(0.f, 0.f, 256.f, 256.f, 0.f, m_pRecord->m_pShadowMap, false, nullptr);
        flat->End();
    }
}
