#pragma once
// The cursor display manager: the game cursor of the 3D view on the display side. It keeps the
// cursor's screen position and the pick ray through it, answers the world queries of cursors,
// tools and scripts (what lies under the cursor, where the ray meets the ground), owns the cursor
// displays and drives their life cycle, update and drawing, and offers two debug views: the
// world coordinates under the cursor ("Render/GameCursorPos") and the last pick's ray and hits
// ("Render/CursorPickView").
#include <vector>

#include <boost/signals2/connection.hpp>

#include "cbSettingDecl.h"
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "gsScene.h"
#include "mgCamera.h"
#include "mmPnt.h"
#include "sgNode.h"

class cglTimeDesc;
class dbCursorDisplay;
class dbCursorSelectionDisplay;
class dbCursorPlacement;
class dbCursorLandscapeEditDisplay;
class dsSceneManager;
class mgViewport;

// The view's 3D cursor types, as the view tells them (its own enumeration, same values).
enum : s32
{
    dbCursorType_PLAY = 0,
    dbCursorType_PLACEMENT = 1,
    dbCursorType_BUILDINGEDITOR = 2,
    dbCursorType_LANDSCAPE = 3,
    dbCursorType_EARTHVIEW = 4,
    dbCursorType_PLANET_EDITOR = 5,
    dbCursorType_AVATAR = 6,
    dbCursorType_VISIT = 7,
    dbCursorType_PARTICLES = 8,
};

// One hit of a world pick: the node, the point and the normal; the distance along the ray
// orders the hits.
struct dbPickHit
{
    sgNodePtr m_pNode;
    P3f m_Position = P3f(0.f, 0.f, 0.f);
    P3f m_Normal = P3f(0.f, 0.f, 1.f);
    f32 m_fDistance = 0.f;
};

class dbCursorManager : public cmBaseManager, public cmManagerInstance<dbCursorManager>
{
public:
    static constexpr const char* s_szInstanceName = "dbCursorManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";
    // The pick view's cube edges and the length of its ray line.
    static constexpr f32 k_fFirstHitEdge = 1.0f;
    static constexpr f32 k_fOtherHitEdge = 0.5f;
    static constexpr f32 k_fPickViewLength = 5000.f;
    // The scene-graph class of the landscape's root, drawn green in the pick view.
    static constexpr u32 k_uLandscapeClass = 22;

    // The scene manager it picks in; the cursor displays take this manager as their context.
    explicit dbCursorManager(dsSceneManager* scenes = nullptr);
    ~dbCursorManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(dbCursorManager)
    // The settings its cursor displays read: "Render/RoadFoundation".
    static cbSettingTable s_GetSettings();

    // Makes and initialises the selection, placement and landscape-edition displays; the AND.
    bool Init() override;
    // Exits and deletes them in the reverse order; the AND.
    bool Exit() override;
    // Connects Update to the first timer signal (priority 100), points the ray straight down
    // from the origin, puts the cursor at the viewport's centre and turns both debug views off.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool CanSave(s32) override { return true; }
    // Every display forgets what belongs to that scene; true.
    bool Reset(s32 scene) override;

    // The cursor moved: the ray through it is computed anew (kept when there is no camera).
    void SetCursorPosition(const P2s32& position);
    const P2s32& GetCursorPosition() const { return m_CursorPosition; }
    // The viewport the cursor ray is computed in when the engine gives none (a program or test
    // without a device); the engine's own viewport wins while it has an area.
    void SetViewport(f32 left, f32 top, f32 width, f32 height);
    // The ray through the cursor position for that camera within the viewport.
    void ComputeRay(mgRay& out, const mgCamera& camera, const mgViewport& viewport) const;
    // Where the ray (the cursor's when null) meets the plane z = 0. False, out untouched, for a
    // ray parallel to the ground or one that is not finite.
    bool GetGroundPosition(P3f& out, const mgRay* ray = nullptr) const;
    // Everything the ray (the cursor's when null) hits in the scene, nearest first: in the game
    // scene the landscape's hit among the scene's own. False when nothing is hit.
    bool Pick(std::vector<dbPickHit>& hits, const mgRay* ray, const gsScenePtr& scene);

    void Update(const cglTimeDesc& time);
    // The displays, then the debug views; called by the render passes once a frame.
    void Render();

    // The view's cursor type (dbCursorType_*), told on every cursor switch.
    void SetCursorType(s32 type) { m_eCursorType = type; }
    s32 GetCursorType() const { return m_eCursorType; }

    dbCursorSelectionDisplay* GetSelectionDisplay() const { return m_pSelectionDisplay; }
    dbCursorPlacement* GetPlacementDisplay() const { return m_pPlacementDisplay; }
    dbCursorLandscapeEditDisplay* GetLandscapeEditDisplay() const { return m_pLandscapeEditDisplay; }
    const mgRay& GetRay() const { return m_oRay; }
    const mgRay& GetRecordedRay() const { return m_oRecordedRay; }
    const std::vector<dbPickHit>& GetRecordedHits() const { return m_vRecordedHits; }
    dsSceneManager* GetSceneManager() const { return m_pScenes; }
    bool IsGameCursorPosShown() const { return m_bGameCursorPos; }
    void SetGameCursorPosShown(bool on) { m_bGameCursorPos = on; }
    bool IsCursorPickViewShown() const { return m_bCursorPickView; }
    void SetCursorPickViewShown(bool on) { m_bCursorPickView = on; }
    // The segment length the free-form zones cut the existing roads they follow into (pieces
    // of at most this length); 0, the default, cuts none.
    void SetSegmentLength(f32 length) { m_fSegmentLength = length; }
    f32 GetSegmentLength() const { return m_fSegmentLength; }

private:
    // The ray through the cursor with the active camera and the engine's viewport (the one set
    // without an engine viewport); the current ray when there is no camera or no viewport.
    mgRay CursorRay() const;
    void DrawCursorPosition();
    void DrawPickView();

    s32 m_eCursorType = dbCursorType_PLAY;
    P2s32 m_CursorPosition = P2s32(0, 0);
    // The viewport set for a program without an engine device: left, top, width, height.
    f32 m_aViewport[4] = {0.f, 0.f, 0.f, 0.f};
    mgRay m_oRay{P3f(0.f, 0.f, 0.f), P3f(0.f, 0.f, -1.f)};
    dsSceneManager* m_pScenes = nullptr;
    dbCursorSelectionDisplay* m_pSelectionDisplay = nullptr;
    dbCursorPlacement* m_pPlacementDisplay = nullptr;
    dbCursorLandscapeEditDisplay* m_pLandscapeEditDisplay = nullptr;
    bool m_bGameCursorPos = false;
    bool m_bCursorPickView = false;
    f32 m_fSegmentLength = 0.f;
    mgRay m_oRecordedRay{P3f(0.f, 0.f, 0.f), P3f(0.f, 0.f, -1.f)};
    std::vector<dbPickHit> m_vRecordedHits;
    boost::signals2::connection m_UpdateConnection;
};
