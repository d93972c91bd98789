#pragma once
// The game's render-pass selectors by material render-pass name ("#Building", "#Character",
// "#Earth" ...), and the creator that hands them out; any other name gets the default selector.
#include <string>
#include <unordered_map>

#include "RenderPassSelectorCreator.h"

// The default behaviour: pass 8 always; otherwise pass 2 while the object's fade state is
// transparent (a factor below 1), else pass 1. Technique "t0".
class ggRenderPassSelector : public ShaderDx11::RenderPassSelector
{
public:
    bool Select(const mgRenderContext* context, const boost::shared_ptr<shdStdmat>& material) override;
    const char* GetTechniqueName() override { return "t0"; }
};

// "#Building" (level 0, technique "t0") and "#BuildingLod3" (level 3, technique "t1").
class ggBuildingRenderPassSelector : public ggRenderPassSelector
{
public:
    explicit ggBuildingRenderPassSelector(u32 level) : m_uLevel(level) {}
    const char* GetTechniqueName() override { return m_uLevel == 3 ? "t1" : "t0"; }
    u32 GetLevel() const { return m_uLevel; }

private:
    u32 m_uLevel;
};

// "#Earth": passes 1 and 2, no technique of its own.
class ggEarthRenderPassSelector : public ShaderDx11::RenderPassSelector
{
public:
    bool Select(const mgRenderContext* context, const boost::shared_ptr<shdStdmat>& material) override;
};

class ggRenderPassSelectorCreator : public ShaderDx11::RenderPassSelectorCreator
{
public:
    ggRenderPassSelectorCreator();
    ~ggRenderPassSelectorCreator() override;

    // "#Building" (without case) whose material has no texture at index 2 is looked up as
    // "#BuildingLod3"; a name without a selector gets the default one.
    ShaderDx11::RenderPassSelectorPtr Create(const oxString& name,
                                             const boost::shared_ptr<shdStdmat>& material) override;
    const ShaderDx11::RenderPassSelectorPtr& GetDefault() const { return m_pSelector; }

private:
    std::unordered_map<std::string, ShaderDx11::RenderPassSelectorPtr> m_Selectors;
};
