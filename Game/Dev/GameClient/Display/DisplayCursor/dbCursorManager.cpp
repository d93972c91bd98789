/*
 * Turns the cursor position into a ray and answers what lies under it, while driving the
 * selection, placement and landscape-edit displays. SetCursorPosition stores the position and
 * refreshes m_oRay; GetGroundPosition and Pick use a ray given by the caller or compute a fresh
 * one. Init creates the displays, Ignite connects Update to the timer signal, Stop disconnects it
 * and Exit deletes the displays. The displays reach the manager through the static context, which
 * is set for the manager's lifetime. Two debug flags make Render also draw the landscape point
 * under the cursor and the last recorded pick.
 */
#include "dbCursorManager.h"

#include <cmath>
#include <cstdio>

#include "deObjectBaseCollection.h"
#include "cglTimeDesc.h"
#include "cglTimerSignal.h"
#include "dbCursorLandscapeEditDisplay.h"
#include "dbCursorPlacement.h"
#include "dbCursorSelectionDisplay.h"
#include "dbDisplayLinks.h"
#include "dbTerraformDisplayManager.h"
#include "dsSceneManager.h"
#include "ggManager.h"
#include "gtTextManager.h"
#include "lgManager.h"
#include "lndGeometryManager.h"
#include "lndLandscape.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "mgViewport.h"
#include "mmPrimitives.h"
#include "mpPropertySet.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "cbSettingDecl.h"
#include "mpPropertyManager.h"

// One context is shared by all cursor displays; it is null until a manager is constructed.
dbCursorManager* dbCursorDisplay::ms_pContext = nullptr;

namespace
{
// Rejects both NaN and infinity, which would otherwise spread through the picking arithmetic.
bool IsFinitePoint(const P3f& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The graphics root's landscape while it has one.
lndLandscape* RootLandscape()
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    lgManager* landscapes = graphics ? graphics->GetLandscapeManager() : nullptr;
    return landscapes ? landscapes->GetLandscape() : nullptr;
}

// Where the ray meets the landscape; false without a landscape or a usable ray.
bool LandscapeHit(lndLandscape& landscape, const mgRay& ray, P3f& out)
{
    // A direction of zero length is refused along with values that are not finite, since it points
    // nowhere.
    if (!IsFinitePoint(ray.m_Origin) || !IsFinitePoint(ray.m_Direction) || ray.m_Direction.Length() == 0.f)
        return false;
    return landscape.Pick(mmRay(ray.m_Origin, ray.m_Direction), out);
}

// The placement display's road foundation labels; false when absent (never added).
constexpr cbSettingDecl kCursorSettings[] = {
    cbSettingDecl::Bool("Render/RoadFoundation", "0"),
};

sbESceneType SceneTypeOf(const dsSceneManager* scenes)
{
    // Without a scene manager the scene counts as the game scene, so the landscape can still be
    // picked.
    return scenes ? scenes->GetCurrentScene() : sbESceneType_GAME;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(dbCursorManager, cmBaseManager)

cbSettingTable dbCursorManager::s_GetSettings() { return cbMakeSettingTable(kCursorSettings); }
CM_IMPLEMENT_MANAGER_PROPERTIES(dbCursorManager)

void dbCursorManager::s_FillPropertySet(mpPropertySet<dbCursorManager>& set)
{
    // The placement display's own paths ("DisplayPlacement/...") are the cursor manager's too.
    if (mpPropertySet<dbCursorPlacement>* placement = dbCursorPlacement::s_GetPropertySet())
        set.Aggregate(placement,
                      mpMakeAccessMethod<mpMemberPtrAggregation<dbCursorManager, dbCursorPlacement>>(
                          &dbCursorManager::m_pPlacementDisplay),
                      "");
    set.AddVariable("Render/GameCursorPos", &dbCursorManager::m_bGameCursorPos, 0);
    set.AddVariable("Render/CursorPickView", &dbCursorManager::m_bCursorPickView, 0);
}

dbCursorManager::dbCursorManager(dsSceneManager* scenes) : m_pScenes(scenes)
{
    m_sName = "dbCursorManager";
    dbCursorDisplay::s_SetContext(this);
}

dbCursorManager::~dbCursorManager()
{
    // The connected callback holds this pointer, so it is cut before anything is torn down.
    m_UpdateConnection.disconnect();
    // Cleared only while it still points here: a manager constructed later may have put itself in
    // its place.
    if (dbCursorDisplay::s_GetContext() == this)
        dbCursorDisplay::s_SetContext(nullptr);
    // Covers displays that Exit did not delete; after Exit the three pointers are null and the
    // loop does nothing.
    for (dbCursorDisplay* display : {(dbCursorDisplay*)m_pLandscapeEditDisplay, (dbCursorDisplay*)m_pPlacementDisplay,
                                     (dbCursorDisplay*)m_pSelectionDisplay})
        if (display)
            OX_DELETE(display);
    m_pLandscapeEditDisplay = nullptr;
    m_pPlacementDisplay = nullptr;
    m_pSelectionDisplay = nullptr;
    m_vRecordedHits.clear();
}

bool dbCursorManager::Init()
{
    bool result = cmBaseManager::Init();
    if (!m_pSelectionDisplay)
        m_pSelectionDisplay = OX_NEW(2) dbCursorSelectionDisplay();
    // The call stands left of the &&, so each display is initialised even when an earlier step
    // failed, and the result still reports the failure. Displays that already exist are reused.
    result = m_pSelectionDisplay->Init() && result;
    if (!m_pPlacementDisplay)
        m_pPlacementDisplay = OX_NEW(2) dbCursorPlacement();
    result = m_pPlacementDisplay->Init() && result;
    if (!m_pLandscapeEditDisplay)
        m_pLandscapeEditDisplay = OX_NEW(2) dbCursorLandscapeEditDisplay();
    result = m_pLandscapeEditDisplay->Init() && result;
    return result;
}

bool dbCursorManager::Exit()
{
    bool result = cmBaseManager::Exit();
    // The displays go in the reverse order of Init. Each is deleted even when its own Exit returns
    // false.
    if (m_pLandscapeEditDisplay)
    {
        result = m_pLandscapeEditDisplay->Exit() && result;
        OX_DELETE(m_pLandscapeEditDisplay);
        m_pLandscapeEditDisplay = nullptr;
    }
    if (m_pPlacementDisplay)
    {
        result = m_pPlacementDisplay->Exit() && result;
        OX_DELETE(m_pPlacementDisplay);
        m_pPlacementDisplay = nullptr;
    }
    if (m_pSelectionDisplay)
    {
        result = m_pSelectionDisplay->Exit() && result;
        OX_DELETE(m_pSelectionDisplay);
        m_pSelectionDisplay = nullptr;
    }
    return result;
}

bool dbCursorManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    // Dropping the old connection first keeps a second Ignite from running Update twice per
    // signal. Without a first signal the manager stays disconnected.
    m_UpdateConnection.disconnect();
    if (context.m_pFirstSignal)
        m_UpdateConnection =
            context.m_pFirstSignal->GetSignal().connect(100, [this](const cglTimeDesc& time) { Update(time); });
    // Until the first SetCursorPosition the ray points straight down from the origin.
    m_oRay.m_Origin = P3f(0.f, 0.f, 0.f);
    m_oRay.m_Direction = P3f(0.f, 0.f, -1.f);
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
    {
        const mgViewport& viewport = engine->GetViewport();
        // The cursor starts in the middle of the viewport: 1920 by 1080 gives (960, 540). The
        // integer division drops a half, so a width of 1365 gives 682.
        m_CursorPosition = P2s32((s32)viewport.m_fWidth / 2, (s32)viewport.m_fHeight / 2);
    }
    else
        m_CursorPosition = P2s32(0, 0);
    m_bGameCursorPos = false;
    m_bCursorPickView = false;
    return result;
}

bool dbCursorManager::Stop()
{
    // Disconnected before the base class stops, so no update arrives while it does.
    m_UpdateConnection.disconnect();
    return cmBaseManager::Stop();
}

bool dbCursorManager::Reset(s32 scene)
{
    if (m_pSelectionDisplay)
        m_pSelectionDisplay->Reset(scene);
    if (m_pPlacementDisplay)
        m_pPlacementDisplay->Reset(scene);
    if (m_pLandscapeEditDisplay)
        m_pLandscapeEditDisplay->Reset(scene);
    return true;
}

void dbCursorManager::SetCursorPosition(const P2s32& position)
{
    // The position has to be stored first, because CursorRay reads it through ComputeRay.
    m_CursorPosition = position;
    m_oRay = CursorRay();
}

void dbCursorManager::ComputeRay(mgRay& out, const mgCamera& camera, const mgViewport& viewport) const
{
    out = camera.GetPickRay(P2f((f32)m_CursorPosition.x, (f32)m_CursorPosition.y), viewport);
}

void dbCursorManager::SetViewport(f32 left, f32 top, f32 width, f32 height)
{
    m_aViewport[0] = left;
    m_aViewport[1] = top;
    m_aViewport[2] = width;
    m_aViewport[3] = height;
}

mgRay dbCursorManager::CursorRay() const
{
    mgCamera camera;
    // Without an active camera the last ray stays in force, so callers still get a defined one.
    if (!dbDisplayLinks::s_Get().ActiveCamera(camera))
        return m_oRay;
    mgViewport viewport(m_aViewport[0], m_aViewport[1], m_aViewport[2], m_aViewport[3], 0.f, 1.f);
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
    {
        const mgViewport& own = engine->GetViewport();
        // The engine's viewport replaces the one given to SetViewport as soon as both its sides
        // are above zero.
        if (own.m_fWidth > 0.f && own.m_fHeight > 0.f)
            viewport = own;
    }
    // Written as a negated comparison so that a NaN side is refused together with zero and
    // negative ones.
    if (!(viewport.m_fWidth > 0.f) || !(viewport.m_fHeight > 0.f))
        return m_oRay;
    mgRay ray;
    ComputeRay(ray, camera, viewport);
    return ray;
}

bool dbCursorManager::GetGroundPosition(P3f& out, const mgRay* given) const
{
    const mgRay ray = given ? *given : CursorRay();
    // A ray that is not finite has no ground point: nothing is written.
    if (!IsFinitePoint(ray.m_Origin) || !IsFinitePoint(ray.m_Direction))
        return false;
    // A ray this close to horizontal would divide by almost nothing and land absurdly far away.
    if (std::fabs(ray.m_Direction.z) < 1e-6f)
        return false;
    // Solves for z 0 along the ray: from (10, 0, 50) with direction (0, 0.6, -0.8), t is 62.5 and
    // the ground point is (10, 37.5, 0).
    const f32 t = -ray.m_Origin.z / ray.m_Direction.z;
    const P3f ground(ray.m_Origin.x + t * ray.m_Direction.x, ray.m_Origin.y + t * ray.m_Direction.y, 0.f);
    if (!IsFinitePoint(ground))
        return false;
    out = ground;
    return true;
}

// Gathers hits from up to two sources, landscape or editor objects and then the scene graph, and
// converts them into the caller's list. That list is cleared first, so a pick that finds nothing
// leaves it empty and returns false.
bool dbCursorManager::Pick(std::vector<dbPickHit>& hits, const mgRay* given, const gsScenePtr& scene)
{
    hits.clear();
    const mgRay ray = given ? *given : CursorRay();
    sgPickRequest request;
    request.m_Origin = ray.m_Origin;
    request.m_Direction = ray.m_Direction;
    request.m_uRayOptionA = 1;
    request.m_uVisibleOnly = 1;
    request.m_uRayOptionB = 0;
    request.m_uSortedHits = 1;
    oxVector<sgPickHit> found;
    if (SceneTypeOf(m_pScenes) == sbESceneType_GAME)
        if (lndLandscape* landscape = RootLandscape())
        {
            P3f point;
            if (LandscapeHit(*landscape, ray, point))
            {
                const lndGeometryManagerPtr& geometry = landscape->GetGeometryManager();
                sgNodePtr node = geometry ? sgNodePtr(geometry->GetRoot().Get()) : sgNodePtr();
                // The landscape hit carries a fixed upward normal instead of the slope at that
                // point. Its distance is measured from the ray's origin, so that it can be ordered
                // among the scene's hits. The node may be null when there is no geometry manager.
                found.push_back(sgPickHit{node, point, P3f(0.f, 0.f, 1.f), (point - ray.m_Origin).Length()});
            }
        }
    // In the building editor the editor objects answer with their pick boxes.
    if (SceneTypeOf(m_pScenes) == sbESceneType_BUILDINGEDITOR)
        if (const deObjectBaseCollection* editor = deObjectBaseCollection::s_Find())
            editor->CollectPickHits(ray.m_Origin, ray.m_Direction, found);
    // The scene's pick appends its hits and orders the whole list by distance.
    sgGraphEnginePtr engine = m_pScenes ? m_pScenes->GetGraphEngine() : sgGraphEnginePtr();
    // When this test fails the hits gathered so far are still returned, in the order they were
    // found.
    if (engine && scene && scene->GetRoot() && IsFinitePoint(ray.m_Origin) && IsFinitePoint(ray.m_Direction) &&
        ray.m_Direction.Length() > 0.f)
    {
        // The engine wants a node to fill in, but the result is taken from the list alone.
        sgNodePtr first;
        engine->Pick(first, found, request, scene->GetRoot());
    }
    for (const sgPickHit& hit : found)
        hits.push_back(dbPickHit{hit.m_pNode, hit.m_Point, hit.m_Normal, hit.m_fDistance});
    // The pick view shows the last pick while it is on.
    if (m_bCursorPickView)
    {
        // Ray and hits are copied together, so the view draws a matching pair even after the
        // caller has changed its list.
        m_oRecordedRay = ray;
        m_vRecordedHits = hits;
    }
    return !hits.empty();
}

void dbCursorManager::Update(const cglTimeDesc& time)
{
    if (m_pSelectionDisplay)
        m_pSelectionDisplay->Update(time);
    if (m_pPlacementDisplay)
        m_pPlacementDisplay->Update(time);
    if (m_pLandscapeEditDisplay)
        m_pLandscapeEditDisplay->Update(time);
}

// The debug drawings come after the displays, and each depends on its own flag.
void dbCursorManager::Render()
{
    if (m_pSelectionDisplay)
        m_pSelectionDisplay->Render();
    if (m_pPlacementDisplay)
        m_pPlacementDisplay->Render();
    if (m_pLandscapeEditDisplay)
        m_pLandscapeEditDisplay->Render();
    if (m_bGameCursorPos)
        DrawCursorPosition();
    if (m_bCursorPickView)
        DrawPickView();
}

void dbCursorManager::DrawCursorPosition()
{
    if (SceneTypeOf(m_pScenes) != sbESceneType_GAME)
        return;
    lndLandscape* landscape = RootLandscape();
    gtTextManager* text = gtTextManager::s_GetInstance();
    gtTextEntryList* queue = text ? text->GetQueue(0) : nullptr;
    P3f point;
    // Uses the stored ray, so the text shows the point for the last SetCursorPosition and does not
    // follow a camera that moved since.
    if (!landscape || !queue || !LandscapeHit(*landscape, m_oRay, point))
        return;
    char line[96];
    // snprintf keeps within the buffer and cuts the text short when extreme coordinates need more
    // room.
    std::snprintf(line, sizeof(line), "x=%.2f y=%.2f z=%.2f", point.x, point.y, point.z);
    queue->Add(point, mgColor(0, 0, 255, 255), line);
}

void dbCursorManager::DrawPickView()
{
    static const mgColor s_Ray(255, 0, 0, 255);
    static const mgColor s_Landscape(0, 255, 0, 180);
    static const mgColor s_Other(0, 0, 255, 180);
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // The line's length is the direction multiplied by k_fPickViewLength, so a direction that is
    // not of unit length stretches or shortens it.
    if (mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr)
        shapes->DrawLine(m_oRecordedRay.m_Origin,
                         m_oRecordedRay.m_Origin + m_oRecordedRay.m_Direction * k_fPickViewLength, s_Ray);
    dbTerraformDisplayManager* boxes = dbTerraformDisplayManager::s_FindInstance();
    // The boxes need the terraform display manager; without it only the ray is drawn.
    if (!boxes)
        return;
    for (size_t i = 0; i < m_vRecordedHits.size(); ++i)
    {
        const dbPickHit& hit = m_vRecordedHits[i];
        const bool landscape = hit.m_pNode && hit.m_pNode->GetClassID() == k_uLandscapeClass;
        // Index 0 is the first hit of the recorded list and gets its own edge length, which sets
        // it apart from the rest. The colour separates landscape hits from other nodes, and a hit
        // without a node counts as other.
        boxes->AddBox(hit.m_Position, i == 0 ? k_fFirstHitEdge : k_fOtherHitEdge, landscape ? s_Landscape : s_Other);
    }
}
