#pragma once
// One placed tree: position, scale, heading, its level of detail and the per-geometry levels and
// alpha-test values the run time gives for it, and what is drawn of it.
#include <algorithm>
#include <cmath>

#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxTypes.h"
#include "stBaseTree.h"

struct mmMatrix44;
namespace WrapperDx11
{
class Effect;
}

class stTreeInstance : public oxRefCounted
{
public:
    enum : u8
    {
        E_FLAG_FRONDS = 1 << 0,
        E_FLAG_BRANCHES = 1 << 1,
        E_FLAG_LEAF_CARDS = 1 << 2,
        E_FLAG_LEAF_MESHES = 1 << 3,
        E_FLAG_BILLBOARDS = 1 << 4,
        E_FLAG_BILLBOARD_VISIBLE = 1 << 5,
        E_FLAG_LOD_RESET = 1 << 6,
        E_LEAF_NONE = 255,
        E_GROUP_NONE = 255,
    };

    // The instance takes a slot in its base tree's LOD table, and gives it back at destruction.
    explicit stTreeInstance(const stBaseTreePtr& tree);
    ~stTreeInstance() override;
    stTreeInstance(const stTreeInstance&) = delete;
    stTreeInstance& operator=(const stTreeInstance&) = delete;

    void SetTransform(const mmMatrix44& matrix);
    // A negative angle is brought into [0, 2 pi).
    void SetRotation(f32 angle);
    // The LOD value for the camera: the fixed LOD when it is not negative, else 1 inside near,
    // 0 beyond far and linear between. The run time's levels are fetched only on a change.
    f32 ComputeLod(const P3f& camera, f32 nearDistance, f32 nearSquared, f32 farSquared, f32 inverseRange, f32 fixedLod)
    {
        const f32 lod = s_Lod(m_Position.x - camera.x, m_Position.y - camera.y, m_Position.z - camera.z, nearDistance,
                              nearSquared, farSquared, inverseRange, fixedLod);
        if (lod != m_fLodValue)
            SetLodValue(lod);
        return lod;
    }
    // The LOD value of an instance at (dx, dy, dz) from the camera; shared by ComputeLod and the
    // base tree's pass over all its instances (stTreeLodTable).
    static f32 s_Lod(f32 dx, f32 dy, f32 dz, f32 nearDistance, f32 nearSquared, f32 farSquared, f32 inverseRange,
                     f32 fixedLod)
    {
        if (fixedLod >= 0.f)
            return fixedLod;
        const f32 d2 = dx * dx + dy * dy + dz * dz;
        return d2 < nearSquared  ? 1.f
               : d2 > farSquared ? 0.f
                                 : std::clamp(1.f - (std::sqrt(d2) - nearDistance) * inverseRange, 0.f, 1.f);
    }
    void SetLodValue(f32 value);
    // The per-instance effect values of a geometry kind (leaf slot 0 or 1), then a commit.
    void SetInstanceParams(WrapperDx11::Effect& effect, stEGeometry kind, u32 leafSlot) const;
    // Another model; a tree of the same path changes nothing.
    void ChangeBaseTree(const stBaseTreePtr& tree);

    const f32* GetTreeBoundingBox() const;
    void GetTreeBoundingSphere(P3f& centre, f32& radius) const;

    const P3f& GetPosition() const { return m_Position; }
    void SetPosition(const P3f& position);
    f32 GetScale() const { return m_fScale; }
    void SetScale(f32 scale) { m_fScale = scale; }
    f32 GetRotation() const { return m_fRotation; }
    const f32* GetRotationTrig() const { return m_afRotationTrig; }
    const stBaseTreePtr& GetBaseTree() const { return m_pBaseTree; }
    f32 GetLodValue() const { return m_fLodValue; }
    s8 GetBranchLodLevel() const { return m_iBranchLodLevel; }
    f32 GetBranchAlpha() const { return m_fBranchAlpha; }
    s8 GetFrondLodLevel() const { return m_iFrondLodLevel; }
    f32 GetFrondAlpha() const { return m_fFrondAlpha; }
    u8 GetLeafLodLevel(u32 slot) const { return m_auLeafLodLevel[slot & 1]; }
    f32 GetLeafAlpha(u32 slot) const { return m_afLeafAlpha[slot & 1]; }
    f32 GetBillboardFade() const { return m_fBillboardFade; }
    u8 GetFlags() const { return m_uFlags; }
    void SetFlags(u8 flags) { m_uFlags = flags; }
    bool IsBillboardVisible() const { return (m_uFlags & E_FLAG_BILLBOARD_VISIBLE) != 0; }
    f32 GetWindMatrixOffset() const { return m_fWindMatrixOffset; }
    void SetWindMatrixOffset(f32 offset) { m_fWindMatrixOffset = offset; }
    // The shadow split the instance is drawn into (255: none yet).
    u8 GetShadowCascade() const { return m_uShadowCascade; }
    void SetShadowCascade(u8 cascade) { m_uShadowCascade = cascade; }
    u8 GetGroup() const { return m_uGroup; }
    void SetGroup(u8 group) { m_uGroup = group; }
    // The slot in the base tree's LOD table; the table moves an instance when it fills a hole.
    u32 GetLodSlot() const { return m_uLodSlot; }
    void SetLodSlot(u32 slot) { m_uLodSlot = slot; }

private:
    // What the LOD computation reads, side by side.
    P3f m_Position;
    f32 m_fLodValue = -1.f;
    // The frame's pass over the visible instances reads the flags with the level.
    u8 m_uFlags = E_FLAG_FRONDS | E_FLAG_BRANCHES | E_FLAG_LEAF_CARDS | E_FLAG_LEAF_MESHES | E_FLAG_BILLBOARDS;
    f32 m_fScale = 1.f;
    f32 m_fRotation = 0.f;
    f32 m_afRotationTrig[4] = {0.f, 1.f, 0.f, 0.f};
    stBaseTreePtr m_pBaseTree;
    s8 m_iBranchLodLevel = 0;
    f32 m_fBranchAlpha = 84.f;
    s8 m_iFrondLodLevel = 0;
    f32 m_fFrondAlpha = 84.f;
    u8 m_auLeafLodLevel[2] = {E_LEAF_NONE, E_LEAF_NONE};
    f32 m_afLeafAlpha[2] = {84.f, 84.f};
    f32 m_fBillboardFade = 0.f;
    f32 m_fWindMatrixOffset = 0.f;
    u8 m_uGroup = E_GROUP_NONE;
    u8 m_uShadowCascade = 255;
    u32 m_uLodSlot = 0;
};
typedef oxRefPtr<stTreeInstance> stTreeInstancePtr;
