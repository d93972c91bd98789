#pragma once
// A graphic that decides the visibility of its subtree from its first child: when the child
// passes the visibility test the check is visible (and its subtree is not walked further);
// a forced-visible check is visible and its children are walked. It draws nothing.
#include "sgGraphic.h"

class sgOcclusionCheck : public sgGraphic
{
public:
    static oxRefPtr<sgOcclusionCheck> s_Create();
    static void s_RegisterHandlers(sgActionCtrl& controller);

    u32 GetClassID() const override { return sgEObjectClassID_OCCLUSION_CHECK; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override
    {
        return id == sgEObjectClassID_OCCLUSION_CHECK || sgGraphic::IsClassCompatible(id);
    }
    bool IsRenderable() const override { return true; }
    void Render(sgRenderContext&) override {}

    bool IsForcedVisible() const { return m_uForcedVisible != 0; }
    void SetForcedVisible(bool on) { m_uForcedVisible = on ? 1 : 0; }

private:
    u8 m_uForcedVisible = 0;
};
typedef oxRefPtr<sgOcclusionCheck> sgOcclusionCheckPtr;
