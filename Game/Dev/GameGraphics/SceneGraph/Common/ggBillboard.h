#pragma once
// A billboard node: one icon of its renderer's atlas drawn as a camera-facing quad at the node's
// world position, as large as the node's uniform scale. The billboard manager makes the renderer
// and owns it; the node only points at it. The type name is the text balloon's, as stored
// scenes have it; the identifier tells the two kinds apart.
#include "dgTQuadGeometry.h"
#include "ggNodeKinds.h"

class dgBillboardRendererBase;
class sgAction;
class sgActionCtrl;

class ggBillboard : public ggTGraphicKind<ggEClassID_BILLBOARD, true>
{
public:
    oxString& GetTypeName(oxString& out) const override
    {
        out = "ggTextBalloon";
        return out;
    }

    void SetRenderer(dgBillboardRendererBase* renderer) { m_pRenderer = renderer; }
    dgBillboardRendererBase* GetRenderer() const { return m_pRenderer; }
    // The rectangle of the named icon in the renderer's atlas. Without a renderer the
    // "m_pRenderer != NULL" assertion and nothing changes; without an atlas, or for a name the
    // atlas does not hold, nothing changes either.
    void SetIcon(const char* name);
    void SetIconRect(const dgTexRect& rect) { m_IconRect = rect; }
    const dgTexRect& GetIconRect() const { return m_IconRect; }
    f32 GetSize() const { return GetLocalTransform().m_Scale.x; }

    // With a renderer and not hidden, one quad of the node into the renderer; always true.
    static bool s_Cull(const sgNodePtr& node, void* param, sgAction& action);
    static void s_RegisterHandlers(sgActionCtrl& controller);

private:
    dgBillboardRendererBase* m_pRenderer = nullptr;
    dgTexRect m_IconRect;
};
typedef oxRefPtr<ggBillboard> ggBillboardPtr;
