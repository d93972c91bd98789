#pragma once
// The landscape editor: the three brushes (smooth current after construction and every reset),
// the terrain point under the cursor, and the two change maps the brushes share with the working
// height map: A holds the change since the last record capture, B the change since the maps were
// made. While the landscape is shown as a draft (display flag 0) and the cursor is on the
// ground, the view applies the current brush once a tick and gathers a stroke into an edit
// record for undo and redo.
#include <boost/signals2/connection.hpp>

#include "ledBrush.h"
#include "mmPrimitives.h"
#include "sgMesh.h"

class lndEventManager;
class lndFloatMap;
class lndManager;
class mgCamera;
class mgViewport;

class ledManager : public oxRefCounted
{
public:
    enum eBrush
    {
        E_RAISE,
        E_SMOOTH,
        E_LEVEL,
    };

    ledManager();
    ~ledManager() override;

    // A null landscape manager or event manager is an assertion on "CORE"; both are kept.
    // The brushes get the event manager and the maps; the water plane is made, under the draft
    // landscape's root while the draft is shown.
    void Init(lndManager* landscapeManager, lndEventManager* events);
    void Exit();
    // Smooth brush current, fresh zero change maps of the working map's size, shared again
    // (also on the event manager's two reset signals).
    void Reset();
    void RecreateMaps();
    void ShareMaps();

    void SetCursorInput(s32 x, s32 y, s32 z, s32 w);
    // The pick ray of the cursor's screen position through the camera, then UpdateCursorRay.
    void UpdateCursor(const mgCamera& camera, const mgViewport& viewport);
    // The terrain picked along the ray into the cursor point (the hit flag kept); the draft and
    // the water follow the display flag and the brush circle is placed.
    void UpdateCursorRay(const mmRay& ray);
    // The brush for that camera within the viewport: the cursor picked anew (UpdateCursor) and,
    // on a hit, the brush's rim drawn on the ground with the engine's 3D shapes.
    void RenderBrush(const mgCamera& camera, const mgViewport& viewport);
    u32 GetBrushRenderCount() const { return m_uBrushRenders; }
    // Display flag 0 and a landscape (the change maps made again at the working map's size
    // when it changed), then the hit flag of the last pick; false otherwise.
    bool IsActive();
    // When active, the current brush at the cursor point.
    void Apply(f32 amount);
    // When active, the current brush's button; a release on the level brush then calls the
    // level callback.
    void OnButton(bool down);
    // A new edit record for the current brush.
    void BeginStroke();
    ledEditRecordPtr TakeRecord();
    // Which button paints the stroke: 1 the left, 0 the right.
    void SetStrokeKind(s32 kind) { m_iStrokeKind = kind; }
    s32 GetStrokeKind() const { return m_iStrokeKind; }
    // The landscape told that its heights changed when the current brush changed them (also
    // on the event manager's apply-pending signal, once a frame).
    void ApplyPending();

    void SetBrush(eBrush brush);
    ledBrush* GetBrush() const { return m_pCurrent; }
    ledBrush& GetBrush(eBrush brush) const;
    bool HasHit() const { return m_bHit; }
    const P3f& GetCursorPoint() const { return m_CursorPoint; }
    lndFloatMap* GetChangeA() const { return m_pA.Get(); }
    lndFloatMap* GetChangeB() const { return m_pB.Get(); }
    const sgMeshPtr& GetWater() const { return m_pWater; }

private:
    lndHeightMap* WorkingMap() const;
    void Disconnect();
    // The water plane under the draft's root exactly while the display flag is 0.
    void PlaceWater();

    oxRefPtr<ledBrushRaise> m_pRaise;
    oxRefPtr<ledBrushSmooth> m_pSmooth;
    oxRefPtr<ledBrushLevel> m_pLevel;
    lndManager* m_pLandscapeManager = nullptr;
    s32 m_iStrokeKind = 1;
    ledBrush* m_pCurrent = nullptr;
    f32 m_afCursorInput[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_bHit = false;
    P3f m_CursorPoint;
    mmRay m_Ray;
    lndEventManager* m_pEvents = nullptr;
    // To the event manager's loaded, reset and apply-pending signals.
    boost::signals2::connection m_aConnections[3];
    oxRefPtr<lndFloatMap> m_pA;
    oxRefPtr<lndFloatMap> m_pB;
    sgMeshPtr m_pWater;
    u32 m_uBrushRenders = 0;
};
typedef oxRefPtr<ledManager> ledManagerPtr;
