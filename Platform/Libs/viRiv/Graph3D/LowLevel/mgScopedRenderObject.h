#pragma once
// A render description a render pass builds on its stack for one drawing into a target: what
// the target clears, the viewport, the copy words of its dynamic vertex buffers, the eye, the
// five matrices, the target itself and the passes drawn with it. A render target binds itself
// from it (mgRenderTextureDx::BeginScene takes the clear flags and the viewport).
#include <boost/shared_ptr.hpp>

#include "mgRenderContext.h"
#include "mmMatrix44.h"
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "oxVirtualBase.h"

class mgRenderTextureDx;
class mgViewport;

class mgScopedRenderObject : public oxVirtualBase
{
public:
    enum : u32
    {
        E_CLEAR_COLOR = 1,
        E_CLEAR_DEPTH = 2,
        E_CLEAR_STENCIL = 4,
    };

    // Nothing cleared, one target, the copy words and the viewport 0 (the whole target), the
    // five matrices identity, no target and empty lists; the eye is left for the pass to set.
    mgScopedRenderObject() = default;
    // The target and both lists are released.
    ~mgScopedRenderObject() override = default;
    mgScopedRenderObject(const mgScopedRenderObject&) = default;
    mgScopedRenderObject& operator=(const mgScopedRenderObject&) = default;

    // The viewport of the six words; false (out untouched) while they are all 0: the whole
    // target is drawn.
    bool GetViewport(mgViewport& out) const;
    void SetViewport(const mgViewport& viewport);
    // Binds the target with the clear flags and the viewport; false without a target.
    bool BeginTarget() const;
    // Unbinds the target; false without one.
    bool EndTarget() const;

    u32 m_uClearFlags = 0;
    u32 m_uTargetCount = 1;
    mgRenderCopyValue m_CopyValue;
    f32 m_afViewport[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    P3f m_EyePosition;
    mmMatrix44 m_World{true};
    mmMatrix44 m_View{true};
    mmMatrix44 m_Projection{true};
    mmMatrix44 m_ViewProjection{true};
    mmMatrix44 m_InverseView{true};
    boost::shared_ptr<mgRenderTextureDx> m_pTarget;
    // The render-pass numbers drawn into the target, and the number of objects each drew.
    oxVector<u32> m_vPassNumbers;
    oxVector<u32> m_vObjectCounts;
};
