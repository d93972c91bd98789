#pragma once
// A text balloon node: a framed text over its world position, drawn every frame it is culled
// through the balloon manager. Balloons share one render descriptor (the balloon manager's), so
// that all of them fade together and take the same two colours: the first for the frame and the
// text, the second for the text's shadow.
#include "ggNodeKinds.h"
#include "mpColor.h"

class sgAction;
class sgActionCtrl;

class ggBalloonRenderDesc : public ggBlendFactors
{
public:
    mgColor m_aColours[2] = {mgColor(255, 255, 255, 255), mgColor(255, 255, 255, 128)};
};
typedef oxRefPtr<ggBalloonRenderDesc> ggBalloonRenderDescPtr;

class ggTextBalloon : public ggTGraphicKind<ggEClassID_TEXT_BALLOON, true>
{
public:
    explicit ggTextBalloon(const ggBlendFactorsPtr& sharedFade = ggBlendFactorsPtr());
    oxString& GetTypeName(oxString& out) const override
    {
        out = "ggTextBalloon";
        return out;
    }

    void SetText(const oxString& text) { m_sText = text; }
    const oxString& GetText() const { return m_sText; }

    // With a balloon manager, the balloon at the node's world position; always true.
    static bool s_Cull(const sgNodePtr& node, void* param, sgAction& action);
    static void s_RegisterHandlers(sgActionCtrl& controller);

private:
    oxString m_sText;
};
typedef oxRefPtr<ggTextBalloon> ggTextBalloonPtr;
