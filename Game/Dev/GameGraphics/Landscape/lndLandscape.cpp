/*
 * Ties the terrain's height maps to what draws, edits and queries them. Init wires the geometry,
 * terraforming and draft managers to one working map, and the landscape signal to OnEvent. A
 * height change goes through OnHeightMapChanged: working maps, then tree, then normal map. Pick
 * marches over GetHeight, which relies on the frame RefreshHeightFrame derives. Exit undoes the
 * wiring and drops the maps, after which Pick finds nothing and heights are 0.
 */
#include "lndLandscape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lndBufferManager.h"
#include "lndDraft.h"
#include "lndEventManager.h"
#include "lndFloatMap.h"
#include "lndMapGenerator.h"
#include "lndNode.h"
#include "lndRenderSettings.h"
#include "lndTerraformingManager.h"
#include "lndTextureContainer.h"
#include "mmAABB.h"
#include "mmBasicGeometry.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "sgNode.h"

lndLandscape::lndLandscape()
    : m_pGeometryManager(OX_NEW(2) lndGeometryManager)
    , m_pFullMap(OX_NEW(2) lndHeightMap)
    , m_pWorkingMap(OX_NEW(2) lndHeightMap)
    , m_pBaseMap(OX_NEW(2) lndHeightMap)
{
    m_pTerraformingManager = OX_NEW(2) lndTerraformingManager;
    m_pDraftManager = OX_NEW(2) lndDraftManager;
    m_pDraftManager->AddRef();
}

lndLandscape::~lndLandscape()
{
    // Deleted before Exit drops the working map Init gave it; the null pointer makes Exit skip it.
    // Exit still calls the draft manager, so that one is released afterwards.
    OX_DELETE(m_pTerraformingManager);
    m_pTerraformingManager = nullptr;
    Exit();
    if (m_pDraftManager)
        m_pDraftManager->Release();
    m_pDraftManager = nullptr;
}

void lndLandscape::Init(sgGraphEngine* graphEngine, sgNode* gameSceneRoot, lndBufferManager* bufferManager,
                        lndRenderSettings* renderSettings, const f32* lodSettings, lndMaterial* material,
                        lndEditableMaterial* editMaterial, lndEventManager* eventManager)
{
    OX_ASSERT_TEXT(graphEngine != nullptr, "CORE", "_pGraphEngine", "%s", "");
    OX_ASSERT_TEXT(gameSceneRoot != nullptr, "CORE", "_pGameSceneRoot", "%s", "");
    OX_ASSERT_TEXT(bufferManager != nullptr, "CORE", "_pBufferManager", "%s", "");
    OX_ASSERT_TEXT(renderSettings != nullptr, "CORE", "_pRenderSettings", "%s", "");
    OX_ASSERT_TEXT(lodSettings != nullptr, "CORE", "_pLodSettings", "%s", "");
    OX_ASSERT_TEXT(eventManager != nullptr, "CORE", "_pEventManager", "%s", "");
    OX_ASSERT_TEXT(material != nullptr, "CORE", "_pMaterial", "%s", "");
    OX_ASSERT_TEXT(editMaterial != nullptr, "CORE", "_pEditMaterial", "%s", "");
    m_pGraphEngine = oxRefPtr<sgGraphEngine>(graphEngine);
    m_pGameSceneRoot = oxRefPtr<sgNode>(gameSceneRoot);
    m_pBufferManager = bufferManager;
    m_pRenderSettings = renderSettings;
    m_pLodSettings = lodSettings;
    m_pMaterial = material;
    m_pEditMaterial = editMaterial;
    m_pEventManager = eventManager;
    // Exit drops the geometry manager, so an Init after it needs a new one.
    if (!m_pGeometryManager)
        m_pGeometryManager = lndGeometryManagerPtr(OX_NEW(2) lndGeometryManager);
    m_pGeometryManager->Init(gameSceneRoot, graphEngine, m_pWorkingMap.Get(), lodSettings, renderSettings,
                             bufferManager);
    if (m_pTerraformingManager)
        m_pTerraformingManager->Init(bufferManager, m_pWorkingMap.Get(), m_pGeometryManager->GetRoot().Get());
    // The draft shows the map the editor's brushes write, so their areas and its cells agree.
    if (m_pDraftManager)
        m_pDraftManager->Init(gameSceneRoot, graphEngine, m_pWorkingMap.Get(), renderSettings);
    // Dropped first so that a second Init does not leave OnEvent connected twice. The lambda holds
    // a bare this, so the connection must end before the landscape does; Exit sees to that.
    m_EventConnection.disconnect();
    if (eventManager)
        m_EventConnection = eventManager->GetLandscapeSignal().connect([this] { OnEvent(); });
}

void lndLandscape::OnEvent()
{
    OX_ASSERT_TEXT(m_pTexContainer != nullptr, "CORE", "m_pTexContainer != 0", "%s", "");
    if (m_pTexContainer && !m_pTexContainer->HasMapNormal())
        RefreshTextures();
    // -1 matches neither 0 nor 1, so without render settings both the draft and the terrain are
    // hidden.
    const s32 flag = m_pRenderSettings ? m_pRenderSettings->GetDisplayFlag() : -1;
    if (m_pDraftManager && m_pDraftManager->GetRoot())
        static_cast<lndRoot&>(*m_pDraftManager->GetRoot()).SetVisible(flag == 0);
    if (m_pGeometryManager)
        m_pGeometryManager->SetVisible(flag == 1);
}

void lndLandscape::RefreshDraft()
{
    if (m_pDraftManager)
        m_pDraftManager->Refresh();
}

bool lndLandscape::UpdateSkirt(const oxVector<lndTerraformRect>& change)
{
    if (!m_pTerraformingManager || !m_pTerraformingManager->ApplyChange(change))
        return false;
    if (m_pGeometryManager)
        m_pGeometryManager->UpdateSkirt();
    return true;
}

void lndLandscape::SetShader(lndShader* shader)
{
    OX_ASSERT_TEXT(m_pGeometryManager, "CORE", "m_pGeometryManager != 0", "%s", "");
    if (m_pGeometryManager)
        m_pGeometryManager->SetShader(shader);
    m_pShader = shader;
}

P2f lndLandscape::GetSize() const
{
    if (m_pWorkingMap)
        return m_pWorkingMap->GetSize();
    return lndHeightMap().GetSize();
}

f32 lndLandscape::GetMinimumHeight() const { return m_pWorkingMap ? m_pWorkingMap->GetMinCorner().z : 0.0f; }

f32 lndLandscape::GetMaximumHeight() const { return m_pWorkingMap ? m_pWorkingMap->GetMaxCorner().z : 0.0f; }

// Works out the divisions GetHeight would otherwise repeat, and the key CurrentHeightFrame
// compares. With 1024 samples over 2048 m a cell is 2 m; a mesh spacing of 4 m then gives 2
// samples a step and 0.5 steps a sample. The cell comes from the width and serves both axes, so
// samples must lie equally far apart in x and y.
const lndLandscape::HeightFrame& lndLandscape::RefreshHeightFrame(const lndHeightMap& map,
                                                                  const lndFloatMap& samples) const
{
    HeightFrame& f = m_HeightFrame;
    f32 spacing = m_pGeometryManager ? m_pGeometryManager->GetGranularity() : 0.0f;
    if (spacing == 0.0f)
        spacing = 1.0f;
    const P2f size = map.GetSize();
    const u32 W = samples.GetWidth(), H = samples.GetHeight();
    f.m_uSizeBits = HeightFrameSizeBits(map);
    f.m_uSampleCounts = HeightFrameSampleCounts(samples);
    // A spacing the manager could not compute is asked for again at the next query.
    const bool kept = !m_pGeometryManager || m_pGeometryManager->GetKeptGranularity() >= 0.0f;
    f.m_uSpacingBits = kept ? HeightFrameSpacingBits() : 0xFFFFFFFFu;
    f.m_fInvWidth = 1.0f / size.x;
    f.m_fInvDepth = 1.0f / size.y;
    const f32 cell = size.x / (f32)W;
    f.m_fSamplesPerStep = spacing / cell;
    f.m_fStepsPerSample = cell / spacing;
    f.m_fWidthSamples = (f32)W;
    f.m_fDepthSamples = (f32)H;
    f.m_iLastX = (s32)W - 1;
    f.m_iLastY = (s32)H - 1;
    // 2.0 is kept as 2 and lets GetHeight step in integers; 1.5 gives 0 and the float path. The
    // limits are tested before the cast, so a huge or infinite value is not converted.
    const f32 whole = std::floor(f.m_fSamplesPerStep);
    f.m_iSamplesPerStep = whole == f.m_fSamplesPerStep && whole >= 1.0f && whole <= 65536.0f ? (s32)whole : 0;
    return f;
}

// Marches by the whole direction vector until a point lies under the ground, then bisects that
// last step. The vector's length therefore sets both the cost and how fine the search is. out is
// written only on a hit.
bool lndLandscape::Pick(const mmRay& ray, P3f& out) const
{
    const P3f& vec = ray.direction;
    OX_ASSERT_TEXT(vec.x != 0 || vec.y != 0 || vec.z != 0, "LANDSCAPE",
                   "_Ray.vec.x != 0 || _Ray.vec.y != 0 || _Ray.vec.z != 0", "Empty picking vector");
    // A zero step would march in place for ever inside the box: nothing to pick.
    if ((vec.x == 0 && vec.y == 0 && vec.z == 0) || !m_pWorkingMap)
        return false;
    const mmAABB box(m_pWorkingMap->GetMinCorner(), m_pWorkingMap->GetMaxCorner());
    P3f origin = ray.origin;
    if (!box.Contains(origin))
    {
        P3f entry, exit;
        if (!mmBasicGeometry::LineIntersectAABB(entry, exit, box, ray))
            return false;
        // The box lies behind the ray's origin.
        if ((exit - origin).Dot(vec) < 0.0f)
            return false;
        // One step on moves the first test off the box's face, and the step back before the
        // bisection returns to the entry.
        origin = entry + vec;
    }
    // Each step moves |vec|: more than the diagonal's worth of steps has left the box.
    const f32 length = std::sqrt(vec.Dot(vec));
    // A diagonal of 100 and a step of 0.5 give 201 steps. A direction so short that its squared
    // length underflows to 0 makes the bound infinite; the comparison then picks the cap, as
    // casting infinity to u64 is undefined.
    const f32 bound = std::ceil(box.GetDiagonal() / length) + 1.0f;
    const u64 maxSteps = bound < 1.0e9f ? (u64)bound : (u64)1000000000;
    bool under = false;
    for (u64 step = 0; step <= maxSteps && box.Contains(origin); ++step)
    {
        if (origin.z < GetHeight(origin.x, origin.y))
        {
            under = true;
            break;
        }
        origin = origin + vec;
    }
    if (!under)
        return false;
    // Back to the last point above ground, so the crossing lies between 0 and 1 times vec. Twelve
    // halvings place it within 1/4096 of a step, about 2 mm for a step of 8 m. If the first point
    // tested was already under, the search covers the step before it.
    origin = origin - vec;
    f32 lo = 0.0f, hi = 1.0f, mid = 0.0f;
    for (u32 i = 0; i < 12; ++i)
    {
        mid = (lo + hi) * 0.5f;
        const P3f p = origin + vec * mid;
        if (p.z < GetHeight(p.x, p.y))
            hi = mid;
        else
            lo = mid;
    }
    out = origin + vec * mid;
    return true;
}

void lndLandscape::RebuildWorkingMaps()
{
    if (!m_pFullMap || !m_pWorkingMap || !m_pBaseMap)
    {
        OX_ERROR("LANDSCAPE", "lndLandscape::RebuildWorkingMaps: the landscape has no height maps");
        return;
    }
    if (!BuildWorkingMaps(*m_pFullMap, *m_pWorkingMap, *m_pBaseMap))
        OX_ERROR("LANDSCAPE", "lndLandscape::RebuildWorkingMaps: the working map keeps its samples");
}

void lndLandscape::OnHeightMapChanged()
{
    // The generator may accept the new heights, so its refusal is forgotten. The working map is
    // rebuilt before the tree because the tree draws it.
    m_bMapRefused = false;
    RebuildWorkingMaps();
    if (m_pGeometryManager)
        m_pGeometryManager->Rebuild();
    if (m_pTexContainer)
        RefreshTextures();
}

void lndLandscape::RefreshTextures()
{
    OX_ASSERT_TEXT(m_pTexContainer != nullptr, "CORE", "m_pTexContainer != 0", "%s", "");
    const oxRefPtr<lndHeightMap>& source = m_bKeepFullMap ? m_pFullMap : m_pWorkingMap;
    if (m_pTexContainer && source)
        m_pTexContainer->BuildNormalMap(*source);
}

bool lndLandscape::GenerateMap(WrapperDx11::TexturePtr& out, f32 waterHeight)
{
    OX_ASSERT_TEXT(m_pShader != nullptr, "CORE", "m_pShader != 0", "%s", "");
    OX_ASSERT_TEXT(m_pTexContainer != nullptr, "CORE", "m_pTexContainer != 0", "%s", "");
    out.reset();
    if (!m_pShader || !m_pTexContainer || !m_pWorkingMap)
        return false;
    // The water asks again every frame while it has no map: a map the generator refused (it
    // reports it) is not handed to it again until the heights change.
    const lndFloatMap& samples = m_pWorkingMap->GetFloatMap();
    if (m_bMapRefused)
        return false;
    lndMapGeneratorPtr generator(OX_NEW(2) lndMapGenerator);
    generator->Init(m_pShader, m_pEditMaterial, m_pMaterial, &samples);
    const bool made = generator->Generate(out, waterHeight);
    // Only a failure on a map that is not square is remembered. After one at 1024 x 512 later
    // calls return early; a failure at 1024 x 1024 is tried again on the next call.
    m_bMapRefused = !made && samples.GetWidth() != samples.GetHeight();
    return made;
}

void lndLandscape::OnLoadFinished()
{
    if (m_pDraftManager)
        m_pDraftManager->SetRebuild();
    if (m_pEventManager)
        m_pEventManager->GetLoadedSignal()();
    if (m_fnCompletion)
        m_fnCompletion();
}

// Empties the landscape but keeps it wired: the map objects stay and only their contents are
// reset, because Init handed the working map's address to the managers. The signal comes last, so
// its listeners find the maps already reset.
void lndLandscape::Reset()
{
    m_bMapRefused = false;
    if (m_pBufferManager)
        m_pBufferManager->Clear();
    if (m_pGeometryManager)
        m_pGeometryManager->Clear();
    for (const oxRefPtr<lndHeightMap>& map : {m_pFullMap, m_pWorkingMap, m_pBaseMap})
        if (map)
            map->Reset();
    if (m_pEventManager)
        m_pEventManager->GetResetSignal()();
}

// Can run twice, as when the destructor follows an explicit Exit: the managers are tested for null
// and a closed connection ignores disconnect. The managers are shut down before the maps they were
// given are dropped. The draft manager itself stays until the destructor releases it.
void lndLandscape::Exit()
{
    if (m_pTerraformingManager)
        m_pTerraformingManager->Exit();
    if (m_pDraftManager)
        m_pDraftManager->Exit();
    if (m_pGeometryManager)
        m_pGeometryManager->Destroy();
    m_pGeometryManager = lndGeometryManagerPtr();
    m_pFullMap = oxRefPtr<lndHeightMap>();
    m_pWorkingMap = oxRefPtr<lndHeightMap>();
    m_pBaseMap = oxRefPtr<lndHeightMap>();
    m_pGraphEngine = oxRefPtr<sgGraphEngine>();
    m_pGameSceneRoot = oxRefPtr<sgNode>();
    m_pBufferManager = nullptr;
    m_pRenderSettings = nullptr;
    m_pLodSettings = nullptr;
    m_pEventManager = nullptr;
    m_EventConnection.disconnect();
}
