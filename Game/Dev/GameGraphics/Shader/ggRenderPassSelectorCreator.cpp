/*
 * Decides in which render passes an object is drawn and which selector a material tag gets. The
 * constructor fills a table of selectors once; Create looks a tag up there and hands out the
 * shared entry, so one selector serves many materials and must hold no per-object state. At draw
 * time Select answers from the render context alone and ignores its material argument.
 */
#include "ggRenderPassSelectorCreator.h"

#include <strings.h>

#include "ggBlendFactors.h"
#include "mgRenderContext.h"
#include "oxMem.h"
#include "sgRenderContext.h"
#include "shdStdmat.h"

namespace
{
constexpr u32 s_AlwaysPass = 8;

// A context that is not an sgRenderContext counts as opaque. The fade state is consulted only when
// the object's own factors have not already decided.
bool ggIsTransparent(const mgRenderContext* context)
{
    const auto* scene = dynamic_cast<const sgRenderContext*>(context);
    if (!scene)
        return false;
    const sgRenderValues* object = scene->m_pRenderValues;
    if (object && (object->m_fAlphaFirst < 1.f || object->m_fAlphaSecond < 1.f))
        return true;
    return scene->m_pFadeState && scene->m_pFadeState->IsBelowOne();
}
} // namespace

bool ggOpacityRenderPassSelector::Select(const mgRenderContext* context, const boost::shared_ptr<shdStdmat>&)
{
    if (!context)
        return false;
    const u32 pass = context->m_uPassNumber;
    if (pass == s_AlwaysPass)
        return true;
    // Of passes 1 and 2 an object passes exactly one: alpha factors 0.5 and 1 give false in pass 1
    // and true in pass 2. Pass 0 or 3 matches neither case.
    return pass == (ggIsTransparent(context) ? 2u : 1u);
}

bool ggPassRenderPassSelector::Select(const mgRenderContext* context, const boost::shared_ptr<shdStdmat>&)
{
    return context && (context->m_uPassNumber == 1 || context->m_uPassNumber == 2);
}

ggRenderPassSelectorCreator::ggRenderPassSelectorCreator()
{
    m_pSelector = ShaderDx11::RenderPassSelectorPtr(OX_NEW(22) ggOpacityRenderPassSelector());
    m_Selectors.max_load_factor(1.0f);
    m_Selectors["#Building"] = ShaderDx11::RenderPassSelectorPtr(OX_NEW(22) ggTaggedRenderPassSelector(0));
    m_Selectors["#BuildingLod3"] = ShaderDx11::RenderPassSelectorPtr(OX_NEW(22) ggTaggedRenderPassSelector(3));
    for (const char* name : {"#Character", "#Vehicle", "#Furniture", "#Commercial"})
        m_Selectors[name] = ShaderDx11::RenderPassSelectorPtr(OX_NEW(22) ggOpacityRenderPassSelector());
    m_Selectors["#Earth"] = ShaderDx11::RenderPassSelectorPtr(OX_NEW(22) ggPassRenderPassSelector());
}

ggRenderPassSelectorCreator::~ggRenderPassSelectorCreator()
{
    m_pSelector = nullptr;
    m_Selectors.clear();
}

ShaderDx11::RenderPassSelectorPtr ggRenderPassSelectorCreator::Create(const oxString& tag,
                                                                      const boost::shared_ptr<shdStdmat>& material)
{
    std::string key = tag.c_str();
    if (strcasecmp(key.c_str(), "#Building") == 0 && !(material && material->GetTexture(2)))
        key = "#BuildingLod3"; // whatever the case the tag was written in
    // This lookup is case-sensitive: "#earth" misses the "#Earth" entry and gets the default
    // opacity rule.
    auto it = m_Selectors.find(key);
    return it != m_Selectors.end() ? it->second : m_pSelector;
}
