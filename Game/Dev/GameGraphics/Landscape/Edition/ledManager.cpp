/*
 * Runs the landscape editor: it holds the brushes and the change maps they share, follows the
 * cursor over the ground and passes strokes to the current brush. Init has to come first, as it
 * gives the brushes their maps and connects the signals. After that UpdateCursorRay finds the
 * point under the cursor, Apply strokes there, and ApplyPending rebuilds the terrain from the
 * changed heights. BeginStroke and TakeRecord enclose a stroke to get its undo record. The change
 * maps must match the working map's size, so Reset and IsActive make them again.
 */
#include "ledManager.h"

#include <cmath>

#include "ledWater.h"
#include "lndDraft.h"
#include "lndEventManager.h"
#include "lndFloatMap.h"
#include "lndHeightMap.h"
#include "lndLandscape.h"
#include "lndManager.h"
#include "lndRenderSettings.h"
#include "lndTerraformingManager.h"
#include "mgCamera.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "mgViewport.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgNode.h"

// The current brush is set from m_pSmooth, so that member has to be initialised before it.
ledManager::ledManager()
    : m_pRaise(OX_NEW(2) ledBrushRaise)
    , m_pSmooth(OX_NEW(2) ledBrushSmooth)
    , m_pLevel(OX_NEW(2) ledBrushLevel)
    , m_pCurrent(m_pSmooth.Get())
    , m_pA(OX_NEW(2) lndFloatMap)
    , m_pB(OX_NEW(2) lndFloatMap)
{}

ledManager::~ledManager() { Disconnect(); }

void ledManager::Disconnect()
{
    // The connected slots hold a bare this, so they must be cut before the manager dies.
    // Disconnecting twice, by Exit and then by the destructor, does nothing more.
    for (boost::signals2::connection& connection : m_aConnections)
        connection.disconnect();
}

void ledManager::Init(lndManager* landscapeManager, lndEventManager* events)
{
    OX_ASSERT_TEXT(landscapeManager != nullptr, "CORE", "_pLandscapeManager", "%s", "");
    m_pLandscapeManager = landscapeManager;
    m_pEvents = events;
    for (ledBrush* brush : {(ledBrush*)m_pRaise.Get(), (ledBrush*)m_pSmooth.Get(), (ledBrush*)m_pLevel.Get()})
        brush->SetEventManager(events);
    RecreateMaps();
    ShareMaps();
    // The water plane shown with the draft (a root without an engine draws nothing and makes
    // none).
    if (mgEngineDx::s_GetInstance())
        ledWater::Create(m_pWater);
    PlaceWater();
    // Both reset signals (a new map read, the maps reset) make the change maps again at the
    // working map's size; once a frame the heights the brushes changed are applied.
    if (events)
    {
        m_aConnections[0] = events->GetLoadedSignal().connect([this] { Reset(); });
        m_aConnections[1] = events->GetResetSignal().connect([this] { Reset(); });
        m_aConnections[2] = events->GetApplyPendingSignal().connect([this] { ApplyPending(); });
    }
}

void ledManager::Exit()
{
    if (m_pWater)
        m_pWater->DetachFromParent();
    ledWater::Release(m_pWater);
    Disconnect();
    // Cleared before the brushes are let go, so that a later Apply, OnButton or TakeRecord finds
    // no brush and returns early.
    m_pCurrent = nullptr;
    for (ledBrush* brush : {(ledBrush*)m_pRaise.Get(), (ledBrush*)m_pSmooth.Get(), (ledBrush*)m_pLevel.Get()})
        if (brush)
        {
            // Brushes are reference-counted and may be held elsewhere; without maps, the Stroke of
            // such a brush returns false.
            brush->SetMaps(nullptr, nullptr, nullptr);
            brush->SetRecord(ledEditRecordPtr());
        }
    m_pRaise = oxRefPtr<ledBrushRaise>();
    m_pSmooth = oxRefPtr<ledBrushSmooth>();
    m_pLevel = oxRefPtr<ledBrushLevel>();
    m_pLandscapeManager = nullptr;
}

lndHeightMap* ledManager::WorkingMap() const
{
    lndLandscape* landscape = m_pLandscapeManager ? m_pLandscapeManager->GetLandscape() : nullptr;
    return landscape ? landscape->GetHeightMap().Get() : nullptr;
}

void ledManager::PlaceWater()
{
    lndLandscape* landscape = m_pLandscapeManager ? m_pLandscapeManager->GetLandscape() : nullptr;
    lndDraftManager* draft = landscape ? landscape->GetDraftManager() : nullptr;
    if (!m_pWater || !draft || !draft->GetRoot())
        return;
    // Under the draft's root only while the draft is shown: a plane hanging there otherwise
    // would still be met by picks through the scene.
    const lndRenderSettings* settings =
        m_pLandscapeManager->IsInitialised() ? m_pLandscapeManager->GetRenderSettings() : nullptr;
    const bool shown = settings && settings->GetDisplayFlag() == 0;
    // The parent is checked because this runs with each cursor update: the plane is added or
    // detached only when the state changes.
    if (shown && !m_pWater->GetParent())
        draft->GetRoot()->AddChild(oxRefPtr<sgNode>(m_pWater.Get()));
    else if (!shown && m_pWater->GetParent())
        m_pWater->DetachFromParent();
}

void ledManager::Reset()
{
    m_pCurrent = m_pSmooth.Get();
    RecreateMaps();
    ShareMaps();
}

void ledManager::RecreateMaps()
{
    const lndHeightMap* map = WorkingMap();
    // Without a working map the change maps get a placeholder size of 32 x 32.
    const P2u32 size = map ? map->GetGridSize() : P2u32(32, 32);
    for (oxRefPtr<lndFloatMap>* change : {&m_pA, &m_pB})
    {
        // New maps are made instead of resizing the old ones, because an edit record may still
        // hold the old B for its undo. The brushes also keep the old maps until ShareMaps is
        // called, so it has to follow.
        oxRefPtr<lndFloatMap> fresh(OX_NEW(2) lndFloatMap);
        if (!fresh->Resize(size.x, size.y))
            OX_ERROR("LANDSCAPE", "ledManager: no change map of %u x %u", size.x, size.y);
        *change = fresh;
    }
}

void ledManager::ShareMaps()
{
    lndHeightMap* map = WorkingMap();
    for (ledBrush* brush : {(ledBrush*)m_pRaise.Get(), (ledBrush*)m_pSmooth.Get(), (ledBrush*)m_pLevel.Get()})
        if (brush)
            brush->SetMaps(map, m_pA.Get(), m_pB.Get());
}

void ledManager::SetCursorInput(s32 x, s32 y, s32 z, s32 w)
{
    m_afCursorInput[0] = (f32)x;
    m_afCursorInput[1] = (f32)y;
    m_afCursorInput[2] = (f32)z;
    m_afCursorInput[3] = (f32)w;
}

void ledManager::UpdateCursor(const mgCamera& camera, const mgViewport& viewport)
{
    const mgRay ray = camera.GetPickRay(P2f(m_afCursorInput[0], m_afCursorInput[1]), viewport);
    UpdateCursorRay(mmRay(ray.m_Origin, ray.m_Direction));
}

void ledManager::UpdateCursorRay(const mmRay& ray)
{
    m_Ray = ray;
    lndLandscape* landscape = m_pLandscapeManager ? m_pLandscapeManager->GetLandscape() : nullptr;
    // Without a landscape m_bHit keeps its last value, but IsActive then finds no working map and
    // returns false.
    if (!landscape)
        return;
    m_bHit = landscape->Pick(ray, m_CursorPoint);
    // Once a frame with the view's cursor: the draft shown and built while the display flag
    // is 0, and the brush circle placed on it.
    PlaceWater();
    if (lndDraftManager* draft = landscape->GetDraftManager())
    {
        draft->UpdateVisibility();
        m_pLandscapeManager->RefreshDraft();
        if (m_pCurrent)
            draft->SetCursor(m_CursorPoint, m_pCurrent->GetRadius(), m_pCurrent->GetSoftness());
    }
}

void ledManager::RenderBrush(const mgCamera& camera, const mgViewport& viewport)
{
    ++m_uBrushRenders;
    UpdateCursor(camera, viewport);
    lndLandscape* landscape = m_pLandscapeManager ? m_pLandscapeManager->GetLandscape() : nullptr;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    if (!m_bHit || !landscape || !shapes || !m_pCurrent)
        return;
    constexpr u32 k_uRimPoints = 48;
    constexpr f32 k_fLift = 0.2f;
    const f32 radius = m_pCurrent->GetRadius();
    oxVector<P3f> rim;
    rim.reserve(k_uRimPoints + 1);
    // The loop includes the last index, so 49 points are made: the steps are 7.5 degrees, and the
    // final point falls on the first again and closes the circle. Each point takes the ground
    // height at its own place, so the rim follows the relief.
    for (u32 i = 0; i <= k_uRimPoints; ++i)
    {
        const f32 angle = 6.28318530718f * (f32)i / (f32)k_uRimPoints;
        const f32 x = m_CursorPoint.x + radius * std::cos(angle);
        const f32 y = m_CursorPoint.y + radius * std::sin(angle);
        rim.push_back(P3f(x, y, landscape->GetHeight(x, y) + k_fLift));
    }
    shapes->DrawCurve(rim, mgColor(255, 255, 255, 255));
}

bool ledManager::IsActive()
{
    const lndRenderSettings* settings = m_pLandscapeManager && m_pLandscapeManager->IsInitialised()
                                            ? m_pLandscapeManager->GetRenderSettings()
                                            : nullptr;
    lndHeightMap* map = WorkingMap();
    if (!settings || settings->GetDisplayFlag() != 0 || !map)
        return false;
    // More than a query: if the working map has changed size, the change maps are replaced here,
    // before a brush can index them with cells they lack. The change gathered in B starts again
    // from the new map.
    if (!m_pA || !m_pB || !m_pA->HasSizeOf(map->GetFloatMap()) || !m_pB->HasSizeOf(map->GetFloatMap()))
    {
        RecreateMaps();
        ShareMaps();
    }
    return m_bHit;
}

void ledManager::Apply(f32 amount)
{
    if (m_pCurrent && IsActive())
        m_pCurrent->Apply(m_CursorPoint, amount);
}

void ledManager::OnButton(bool down)
{
    if (!m_pCurrent || !IsActive())
        return;
    m_pCurrent->OnButton(down, m_CursorPoint);
    // Called after the brush has handled the release, so the callback can already read the newly
    // picked target.
    if (!down && m_pCurrent == m_pLevel.Get() && m_fnLevel)
        m_fnLevel();
}

void ledManager::BeginStroke()
{
    // Call this before the stroke's first Apply, with the brush already chosen: the record belongs
    // to the current brush, and after a SetBrush in between TakeRecord would ask another one. The
    // record keeps the working map and B of this moment, so a later undo goes to those.
    if (m_pCurrent)
        m_pCurrent->SetRecord(ledEditRecordPtr(OX_NEW(2) ledEditRecord(m_pEvents, WorkingMap(), m_pB.Get())));
}

ledEditRecordPtr ledManager::TakeRecord() { return m_pCurrent ? m_pCurrent->TakeRecord() : ledEditRecordPtr(); }

void ledManager::ApplyPending()
{
    if (!m_pCurrent || !m_pCurrent->IsDirty())
        return;
    // The brushes wrote the working map itself: the terrain nodes and the normal map are made
    // again from it (the working map is not rebuilt from the full map, which would drop the
    // strokes).
    if (lndLandscape* landscape = m_pLandscapeManager ? m_pLandscapeManager->GetLandscape() : nullptr)
    {
        // The nodes are updated whether or not textures are refreshed; those also need a texture
        // container and a landscape that does not keep the full map.
        if (lndTerraformingManager* terraforming = landscape->GetTerraformingManager())
            terraforming->UpdateNodes();
        if (landscape->GetTexContainer() && !landscape->GetKeepFullMap())
            landscape->RefreshTextures();
    }
    m_pCurrent->ClearDirty();
}

// Not to be called after Exit, which lets go of the brushes that GetBrush dereferences.
void ledManager::SetBrush(eBrush brush) { m_pCurrent = &GetBrush(brush); }

ledBrush& ledManager::GetBrush(eBrush brush) const
{
    // Any value other than raise and level gives the smoothing brush. The casts give the branches
    // one common type.
    return brush == E_RAISE ? (ledBrush&)*m_pRaise : (brush == E_LEVEL ? (ledBrush&)*m_pLevel : (ledBrush&)*m_pSmooth);
}
