#pragma once
// The game's render-pass selectors by material tag ("#Building", "#Character", "#Earth" ...),
// and the creator that hands them out; any other tag gets the default selector.
#include <string>
#include <unordered_map>

#include "RenderPassSelectorCreator.h"

// The opacity rule: the shadow-map pass (8) always; otherwise pass 2 while the drawn object is
// transparent (either opacity factor of its render object, or of the fade state its mesh
// publishes, below 1), else pass 1. Technique "t0".
class ggOpacityRenderPassSelector : public ShaderDx11::RenderPassSelector
{
public:
    bool Select(const mgRenderContext* context, const boost::shared_ptr<shdStdmat>& material) override;
    const char* GetTechniqueName() override { return "t0"; }
};

// The opacity rule with a kind number: technique "t1" for kind 3, else "t0".
class ggTaggedRenderPassSelector : public ggOpacityRenderPassSelector
{
public:
    explicit ggTaggedRenderPassSelector(u32 kind) : m_uKind(kind) {}
    const char* GetTechniqueName() override { return m_uKind == 3 ? "t1" : "t0"; }
    u32 GetKind() const { return m_uKind; }

private:
    u32 m_uKind;
};

// Exactly the passes 1 and 2, no technique of its own (never the shadow-map pass).
class ggPassRenderPassSelector : public ShaderDx11::RenderPassSelector
{
public:
    bool Select(const mgRenderContext* context, const boost::shared_ptr<shdStdmat>& material) override;
};

class ggRenderPassSelectorCreator : public ShaderDx11::RenderPassSelectorCreator
{
public:
    ggRenderPassSelectorCreator();
    ~ggRenderPassSelectorCreator() override;

    // "#Building" (without case) whose material has no map in slot 2 is looked up as
    // "#BuildingLod3"; a tag without a selector gets the default one.
    ShaderDx11::RenderPassSelectorPtr Create(const oxString& tag,
                                             const boost::shared_ptr<shdStdmat>& material) override;
    const ShaderDx11::RenderPassSelectorPtr& GetDefault() const { return m_pSelector; }

private:
    std::unordered_map<std::string, ShaderDx11::RenderPassSelectorPtr> m_Selectors;
};
