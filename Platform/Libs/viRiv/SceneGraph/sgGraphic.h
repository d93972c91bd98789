#pragma once
// The drawable node: bounds, visibility and shadow flags, an optional fade state and a sort
// bias for transparent nodes; it answers the cull, distance, render and pick actions.
#include <memory>

#include "ggBlendFactors.h"
#include "mmAABB.h"
#include "mmSphere.h"
#include "sgNode.h"

class sgActionCtrl;
class sgRenderContext;
class sgRenderValues;

// What DrawDebug reads: a mode word and two switches.
struct sgDebugSettings
{
    u32 m_uMode = 0;
    bool m_bSpheres = false;
    bool m_bBoxes = false;
};

class sgGraphic : public sgNode
{
    MP_DECLARE_PROPERTY_SET(sgGraphic)

public:
    enum : u8
    {
        FLAG_HIDDEN = 1,
        FLAG_CHANNEL_HIDDEN = 2,
        FLAG_VISIBLE = 4,
        FLAG_SHOW_BBOX = 8,
        FLAG_SHOW_CULL_SPHERE = 16,
        FLAG_ACTOR_DEBUG = 32,
        FLAG_SHADOW_CAST = 64,
        FLAG_SHADOW_RECEIVE = 128,
    };

    sgGraphic();
    ~sgGraphic() override;

    static oxRefPtr<sgGraphic> s_Create();
    // The library's handlers of the graphic kind.
    static void s_RegisterHandlers(sgActionCtrl& controller);

    mpIterator& GetIterator(mpIterator& out) override;
    mpBaseVariable* GetProperty(const char* path) override;
    u32 GetClassID() const override { return sgEObjectClassID_GRAPHIC; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override { return id == sgEObjectClassID_GRAPHIC || id == GetClassID(); }
    // Also carries the bounding sphere into the world.
    void UpdateWorldMatrix() override;
    // Kind 5 is a visibility channel; other kinds go to the node's.
    void ApplyChannel(const boost::shared_ptr<motMotion>& channel, f32 factor) override;
    // The graphic payload (a version 2 chunk: the node payload, flags, box, sphere, sort bias).
    bool Serialize(oxStreamIO& stream) override;
    bool KeepStoredForm(sgGraphImage& image, u32& form) const override;
    void TakeStoredForm(const sgGraphImage& image, u32 entry) override;

    virtual bool IsRenderable() const { return false; }
    virtual void SetHidden(bool hidden) { SetFlag(FLAG_HIDDEN, hidden); }
    virtual void SetBoundingSphere(const P3f& centre, f32 radius);
    virtual const mmSphere& GetBoundingSphere() const { return m_BoundingSphere; }
    virtual const mmSphere& GetWorldSphere();
    // The world sphere and the world position (the world matrix's translation) after one update
    // of the world matrix, for a walk that reads both.
    const mmSphere& GetWorldSphere(P3f& position)
    {
        const mmSphere& sphere = GetWorldSphere();
        position = GetStoredWorldMatrix().GetTranslation();
        return sphere;
    }
    virtual const mmAABB& GetBoundingBox() const { return m_BoundingBox; }
    virtual void ReservedHook(void*) {}
    virtual void UpdateHook() {}
    virtual void PrepareRender() {}
    virtual void AnimateHook() {}
    // The debug shapes the flags ask for.
    virtual void Render(sgRenderContext& context);
    virtual void DrawBBox(sgRenderContext& context);
    virtual void DrawCullSphere(sgRenderContext& context);
    virtual void DrawDebug(const sgDebugSettings& settings);

    // A visibility sample: above 0.01 shows, otherwise hides (flag bit 1).
    void ApplyVisibility(f32 value) { SetFlag(FLAG_CHANNEL_HIDDEN, !(value > 0.01f)); }
    void SetBoundingBox(const mmAABB& box) { m_BoundingBox = box; }

    bool IsHidden() const { return (m_uGraphicFlags & (FLAG_HIDDEN | FLAG_CHANNEL_HIDDEN)) != 0; }
    bool IsVisible() const { return GetFlag(FLAG_VISIBLE); }
    void SetVisible(bool visible) { SetFlag(FLAG_VISIBLE, visible); }
    bool IsShowBBox() const { return GetFlag(FLAG_SHOW_BBOX); }
    void SetShowBBox(bool on) { SetFlag(FLAG_SHOW_BBOX, on); }
    bool IsShowCullSphere() const { return GetFlag(FLAG_SHOW_CULL_SPHERE); }
    void SetShowCullSphere(bool on) { SetFlag(FLAG_SHOW_CULL_SPHERE, on); }
    // The actor debug display the level-of-detail actors' debug drawing reads.
    bool IsActorDebug() const { return GetFlag(FLAG_ACTOR_DEBUG); }
    void SetActorDebug(bool on) { SetFlag(FLAG_ACTOR_DEBUG, on); }
    bool IsShadowCast() const { return GetFlag(FLAG_SHADOW_CAST); }
    void SetShadowCast(bool on) { SetFlag(FLAG_SHADOW_CAST, on); }
    bool IsShadowReceive() const { return GetFlag(FLAG_SHADOW_RECEIVE); }
    void SetShadowReceive(bool on) { SetFlag(FLAG_SHADOW_RECEIVE, on); }
    u8 GetGraphicFlags() const { return m_uGraphicFlags; }

    const ggBlendFactorsPtr& GetFadeState() const { return m_pFadeState; }
    void SetFadeState(const ggBlendFactorsPtr& fade) { m_pFadeState = fade; }
    bool IsTransparent() const { return m_pFadeState && m_pFadeState->IsBelowOne(); }
    f32 GetOpacity() const { return IsTransparent() ? m_pFadeState->GetOpacity() : 1.f; }
    f32 GetSortBias() const { return m_fSortBias; }
    void SetSortBias(f32 bias) { m_fSortBias = bias; }

    // The display state the per-object shader values read while the node draws: its highlight,
    // its worn look, its construction cut. Null until something writes one. Kinds with a state
    // of their own attach it; nodes that draw for another (a level's mesh child) share it.
    const sgRenderValues* GetDisplayState() const { return m_pDisplayState.get(); }
    sgRenderValues* GetDisplayState() { return m_pDisplayState.get(); }
    sgRenderValues& GetOrCreateDisplayState();
    const std::shared_ptr<sgRenderValues>& GetSharedDisplayState() const { return m_pDisplayState; }
    void SetDisplayState(const std::shared_ptr<sgRenderValues>& state) { m_pDisplayState = state; }

    // The local box carried by the world matrix (empty for an empty box), and its corners.
    void GetWorldBoundingBox(mmAABB& out);
    void GetWorldCorners(P3f out[8]);

protected:
    struct GraphicRecord
    {
        NodeRecord m_Node;
        u8 m_uFlags = 0;
        mmAABB m_Box;
        mmSphere m_Sphere;
        f32 m_fSortBias = 0.f;
    };
    GraphicRecord GetGraphicRecord() const;
    static bool SerializeGraphicRecord(oxStreamIO& stream, GraphicRecord& record);
    // The record in its current stored form, from the reader's bytes; false (nothing reported,
    // the record unchanged but for its node part) for any other bytes.
    static bool ReadCurrentGraphicRecord(sgRecordReader& reader, GraphicRecord& record);
    void SetGraphicRecord(const GraphicRecord& record);
    // The flags a graphic record stores; the others stay the node's own.
    static constexpr u8 k_StoredFlags =
        FLAG_HIDDEN | FLAG_VISIBLE | FLAG_SHOW_BBOX | FLAG_SHOW_CULL_SPHERE | FLAG_SHADOW_CAST | FLAG_SHADOW_RECEIVE;

    bool GetFlag(u8 flag) const { return (m_uGraphicFlags & flag) != 0; }
    void SetFlag(u8 flag, bool on)
    {
        m_uGraphicFlags = on ? (u8)(m_uGraphicFlags | flag) : (u8)(m_uGraphicFlags & ~flag);
    }

private:
    bool GetHiddenValue() const { return IsHidden(); }
    void SetHiddenValue(bool hidden) { SetHidden(hidden); }
    void IgnoreVisible(bool) {}

    // What culling and drawing read of every graphic comes first, where walks fetch it early.
    u8 m_uGraphicFlags = FLAG_SHADOW_RECEIVE;
    f32 m_fSortBias = 0.f;
    ggBlendFactorsPtr m_pFadeState;
    mmSphere m_WorldSphere;
    mmSphere m_BoundingSphere;
    mmAABB m_BoundingBox;
    std::shared_ptr<sgRenderValues> m_pDisplayState;
};
typedef oxRefPtr<sgGraphic> sgGraphicPtr;
