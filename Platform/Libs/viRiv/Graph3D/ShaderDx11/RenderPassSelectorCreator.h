#pragma once
// Render-pass selectors: whether a shader takes part in the render pass being drawn, and with
// which technique. Creators registered by shader name make them; every other shader gets the
// default selector, which takes part in every pass and keeps the current technique. The
// factory's table has a lock of its own, so creators may be registered while shaders are
// made on loading workers.
#include <string>
#include <unordered_map>

#include <boost/shared_ptr.hpp>

#include "oxCriticalSection.h"
#include "oxRefCounted.h"
#include "oxString.h"

class mgRenderContext;
class shdStdmat;

namespace ShaderDx11
{
class RenderPassSelector : public oxRefCounted
{
public:
    ~RenderPassSelector() override = default;
    virtual bool Select(const mgRenderContext* context, const boost::shared_ptr<shdStdmat>& material) = 0;
    // Null: keep the effect's current technique.
    virtual const char* GetTechniqueName() { return nullptr; }
};
typedef oxRefPtr<RenderPassSelector> RenderPassSelectorPtr;

class AlwaysSelector : public RenderPassSelector
{
public:
    bool Select(const mgRenderContext*, const boost::shared_ptr<shdStdmat>&) override { return true; }
};

// Takes part in pass number 2 only.
class PassTwoSelector : public RenderPassSelector
{
public:
    bool Select(const mgRenderContext* context, const boost::shared_ptr<shdStdmat>&) override;
};

// Hands every shader it serves the one selector it holds.
class RenderPassSelectorCreator : public oxRefCounted
{
public:
    RenderPassSelectorCreator();
    ~RenderPassSelectorCreator() override = default;
    virtual RenderPassSelectorPtr Create(const oxString& shaderName, const boost::shared_ptr<shdStdmat>& material);

protected:
    RenderPassSelectorPtr m_pSelector;
};
typedef oxRefPtr<RenderPassSelectorCreator> RenderPassSelectorCreatorPtr;

class PassTwoSelectorCreator : public RenderPassSelectorCreator
{
public:
    PassTwoSelectorCreator();
    RenderPassSelectorPtr Create(const oxString& shaderName, const boost::shared_ptr<shdStdmat>& material) override;

private:
    RenderPassSelectorPtr m_pPassTwo;
};

class RenderPassSelectorFactory
{
public:
    RenderPassSelectorFactory();
    virtual ~RenderPassSelectorFactory();
    RenderPassSelectorFactory(const RenderPassSelectorFactory&) = delete;
    RenderPassSelectorFactory& operator=(const RenderPassSelectorFactory&) = delete;

    // Replaces any creator of that name.
    void Register(const oxString& shaderName, const RenderPassSelectorCreatorPtr& creator);
    // Shaders made before keep their selectors.
    void Clear();
    // The creator of every name without one of its own; null restores the engine's.
    void SetDefaultCreator(const RenderPassSelectorCreatorPtr& creator);
    RenderPassSelectorPtr Create(const oxString& shaderName, const boost::shared_ptr<shdStdmat>& material);

private:
    RenderPassSelectorCreatorPtr m_pDefaultCreator;
    RenderPassSelectorCreatorPtr m_pEngineCreator;
    std::unordered_map<std::string, RenderPassSelectorCreatorPtr> m_Map;
    oxCriticalSection m_Lock;
};
} // namespace ShaderDx11
