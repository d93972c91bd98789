/*
 * Chooses the selector a shader will ask whether it takes part in a pass. The factory looks up a
 * creator by shader name, falls back to the default one, and lets it hand out its shared selector.
 * Table and default creator are changed and read under one lock, but creators run outside it.
 */
#include "RenderPassSelectorCreator.h"

#include "mgRenderContext.h"
#include "oxMem.h"

namespace ShaderDx11
{
// Without a context there is no pass number, so the answer is false.
bool PassTwoSelector::Select(const mgRenderContext* context, const boost::shared_ptr<shdStdmat>&)
{
    return context && context->m_uPassNumber == 2;
}

RenderPassSelectorCreator::RenderPassSelectorCreator() : m_pSelector(OX_NEW(22) AlwaysSelector()) {}

RenderPassSelectorPtr RenderPassSelectorCreator::Create(const oxString&, const boost::shared_ptr<shdStdmat>&)
{
    return m_pSelector;
}

PassTwoSelectorCreator::PassTwoSelectorCreator() : m_pPassTwo(OX_NEW(22) PassTwoSelector()) {}

RenderPassSelectorPtr PassTwoSelectorCreator::Create(const oxString&, const boost::shared_ptr<shdStdmat>&)
{
    return m_pPassTwo;
}

RenderPassSelectorFactory::RenderPassSelectorFactory()
    : m_pDefaultCreator(OX_NEW(22) RenderPassSelectorCreator())
    , m_pEngineCreator(m_pDefaultCreator)
{}

void RenderPassSelectorFactory::SetDefaultCreator(const RenderPassSelectorCreatorPtr& creator)
{
    oxCriticalSectionScope guard(m_Lock);
    // The engine's creator is held separately, so the fallback is not null.
    m_pDefaultCreator = creator ? creator : m_pEngineCreator;
}

RenderPassSelectorFactory::~RenderPassSelectorFactory() = default;

void RenderPassSelectorFactory::Register(const oxString& shaderName, const RenderPassSelectorCreatorPtr& creator)
{
    oxCriticalSectionScope guard(m_Lock);
    m_Map[shaderName.c_str()] = creator;
}

void RenderPassSelectorFactory::Clear()
{
    // Declared before the guard and so destroyed after it: the creators are released once the lock
    // is free.
    std::unordered_map<std::string, RenderPassSelectorCreatorPtr> dropped;
    oxCriticalSectionScope guard(m_Lock);
    dropped.swap(m_Map);
}

RenderPassSelectorPtr RenderPassSelectorFactory::Create(const oxString& shaderName,
                                                        const boost::shared_ptr<shdStdmat>& material)
{
    RenderPassSelectorCreatorPtr creator;
    {
        oxCriticalSectionScope guard(m_Lock);
        auto it = m_Map.find(shaderName.c_str());
        // A name registered with a null creator is treated as unregistered. The counted copy keeps
        // the creator alive if Clear runs before the call below.
        creator = it != m_Map.end() && it->second ? it->second : m_pDefaultCreator;
    }
    return creator->Create(shaderName, material);
}
} // namespace ShaderDx11
