#pragma once
// The one placement in progress: its preview (or existing) entity, the points
// clicked so far with their ground hits, the mouse ray of this frame, the costs
// and the tool's own data.
#include <memory>

#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxRefCounted.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "sgNode.h"

class ceEntity;
class ceEntityPrototype;
class sgNode;

struct vplPlacementRay
{
    P3f m_Origin = P3f(0.f, 0.f, 1.f);
    P3f m_Direction = P3f(0.f, 0.f, -1.f);
};

struct vplPlacementHit
{
    vplPlacementHit();
    ~vplPlacementHit();
    vplPlacementHit(const vplPlacementHit& other);
    vplPlacementHit& operator=(const vplPlacementHit& other);

    // Clears the picked object, the position and the height offset.
    void Reset();

    // Null when the terrain was hit.
    oxRefPtr<sgNode> m_pPicked;
    P3f m_Position = P3f(0.f, 0.f, 0.f);
    P3f m_Normal = P3f(0.f, 0.f, 1.f);
    // The height offset already added to the position.
    f32 m_fHeightOffset = 0.f;
};

struct vplPlacementPoint
{
    vplPlacementRay m_Ray;
    vplPlacementHit m_Hit;
};

struct vplPathPoint
{
    P3f m_Position = P3f(0.f, 0.f, 0.f);
    f32 m_fValue = 0.f;
};

// Base of a tool's per-placement data, destroyed by its last owner.
class vplPlacementStatePlugin
{
public:
    virtual ~vplPlacementStatePlugin() = default;
};

class vplPlacementState
{
public:
    vplPlacementState();
    ~vplPlacementState();
    vplPlacementState(const vplPlacementState& other);
    vplPlacementState& operator=(const vplPlacementState& other);

    // Forgets the points, hits and costs and releases this record's share of the
    // tool data. A preview entity this state created is deleted (a type-0 message
    // on the simulation messenger) unless the state is in destroy or upgrade mode or
    // the entity is flagged; an entity the state was given (PrepareFromEntity) is
    // only forgotten, never deleted.
    void Reset();
    // Reset, then a preview entity of the prototype; false (the state reset) when
    // none could be made.
    bool PrepareFromPrototype(ceEntityPrototype* prototype);
    // Reset, then the state describes that existing entity; false for null.
    bool PrepareFromEntity(ceEntity* entity);
    void AddClickedPoint(const vplPlacementPoint& point) { m_vClickedPoints.push_back(point); }
    // False (nothing changes) when there is no clicked point.
    bool RemoveLastClickedPoint();

    ceEntity* GetEntity() const { return m_pEntity; }
    const oxVector<vplPlacementPoint>& GetClickedPoints() const { return m_vClickedPoints; }
    const oxVector<vplPathPoint>& GetPath() const { return m_vPath; }
    bool IsValid() const { return m_bValid; }
    void SetValid(bool valid) { m_bValid = valid; }
    bool IsComplete() const { return m_bComplete; }
    // Whether m_pEntity is a preview this state made (and deletes on Reset).
    bool OwnsEntity() const { return m_pEntity && m_pEntity == m_pPreviewEntity; }

    bool m_bActive = false;
    bool m_bDestroyMode = false;
    bool m_bUpgradeMode = false;
    bool m_bValid = false;
    bool m_bComplete = false;
    f32 m_fBuildCost = 0.f;
    f32 m_fDestroyCost = 0.f;
    u32 m_uPrice = 0;
    bool m_bRepeat = false;
    bool m_bEnableLayouts = true;
    bool m_bShowFeedbacks = true;
    oxFixedString m_TargetPrototype;
    ceEntity* m_pEntity = nullptr;
    oxVector<vplPlacementHit> m_vPointHits;
    vplPlacementHit m_CursorHit;
    ceEntityPrototype* m_pPrototype = nullptr;
    oxVector<vplPlacementPoint> m_vClickedPoints;
    oxVector<vplPathPoint> m_vPath;
    vplPlacementRay m_Ray;
    vplPlacementHit m_RayHit;
    void* m_pAccount = nullptr;
    void* m_pOwner = nullptr;
    std::shared_ptr<vplPlacementStatePlugin> m_spToolData;
    f32 m_fRunningCost = 0.f;

private:
    // The preview entity PrepareFromPrototype made; a tool that takes the entity over
    // clears m_pEntity, which ends the ownership.
    ceEntity* m_pPreviewEntity = nullptr;
};

// Keeps clicks from landing right after a commit that re-opened the same
// prototype: armed with the commit's ray, it blocks for 0.4 s and until the
// mouse ray changes. Switched off while recorded commands replay.
class vplClickGuard
{
public:
    bool IsBlocking() const { return m_bEnabled && (m_fRemaining > 0.f || m_bArmed); }
    void Arm(const vplPlacementRay& ray);
    void Clear();
    // Disarms on a ray that differs from the armed one in any coordinate (exact
    // comparison), counts the time down; whether it no longer blocks.
    bool Update(f32 elapsed, const vplPlacementRay& ray);
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool IsEnabled() const { return m_bEnabled; }

    f32 m_fRemaining = 0.f;
    vplPlacementRay m_Ray;
    bool m_bArmed = false;
    bool m_bEnabled = true;
};
