/*
 * Builds the editor's water quad and registers the selector creator that decides its render pass.
 * Create registers first, then makes the quad under the same name, and hands it out only once it
 * is complete.
 */
#include "ledWater.h"

#include "Parser.h"
#include "ggRenderPassSelectorCreator.h"
#include "mgEngineDx.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgGeomUtils.h"

namespace
{
// The water plane is translucent: the opacity rule decides its pass.
class ledWaterSelectorCreator : public ShaderDx11::RenderPassSelectorCreator
{
public:
    ledWaterSelectorCreator()
    {
        m_pSelector = ShaderDx11::RenderPassSelectorPtr(OX_NEW(20) ggOpacityRenderPassSelector);
    }
};
} // namespace

bool ledWater::Create(sgMeshPtr& out)
{
    // Emptied before any check, so both failure returns leave the caller with an empty reference.
    out = sgMeshPtr();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ShaderDx11::Parser* parser = engine ? engine->GetShaderParser() : nullptr;
    if (!parser || !parser->GetSelectorFactory())
    {
        OX_ERROR("LANDSCAPE", "ledWater::Create: no engine to draw the water plane with");
        return false;
    }
    parser->GetSelectorFactory()->Register(
        oxString("WaterDraft"), ShaderDx11::RenderPassSelectorCreatorPtr(OX_NEW(20) ledWaterSelectorCreator));
    sgMeshPtr quad = sgGeomUtils::CreateQuad(oxString("WaterDraft"), oxString("Data/Engine/WaterDraft.dds"),
                                             P2f(1000.0f, 1000.0f), P2f(1.0f, 1.0f));
    if (!quad)
    {
        OX_ERROR("LANDSCAPE", "ledWater::Create: the water plane cannot be made");
        return false;
    }
    quad->SetName("WaterDraft");
    quad->SetHidden(false);
    quad->SetVisible(true);
    out = quad;
    return true;
}

// Only this reference is dropped; a scene parent that still holds the node keeps it alive.
void ledWater::Release(sgMeshPtr& node) { node = sgMeshPtr(); }
