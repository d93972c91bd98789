#pragma once
// The bindings of the scene and decoration controllers: a running scene, whose last reference
// steps it down and deletes it (lsnSaynete::s_Destroy), and a decoration actor, whose handle
// gives it back to the pool. Deleting the binding drops its reference.
#include <memory>

#include "cglTimeDesc.h"
#include "lsnActorAttachements.h"
#include "lsnBinding.h"

class lsnSaynete;

typedef std::shared_ptr<lsnSaynete> lsnSaynetePtr;

class lsnSayneteBinding : public lsnBinding
{
public:
    // The scene in a reference released through lsnSaynete::s_Destroy; empty for null.
    static lsnSaynetePtr s_MakeReference(lsnSaynete* scene);

    explicit lsnSayneteBinding(const lsnSaynetePtr& scene) : m_pSaynete(scene) {}
    ~lsnSayneteBinding() override;

    const lsnSaynetePtr& GetSaynete() const { return m_pSaynete; }
    // One step of the scene; true when it reports DEAD (a binding without scene counts as dead:
    // nothing of it runs any more).
    bool StepIsDead(const cglTimeDesc& time) const;

private:
    lsnSaynetePtr m_pSaynete;
};

class lsnDecorationBinding : public lsnBinding
{
public:
    explicit lsnDecorationBinding(const lsnActorPtr& actor) : m_pActor(actor) {}
    ~lsnDecorationBinding() override;

    const lsnActorPtr& GetActor() const { return m_pActor; }

private:
    lsnActorPtr m_pActor;
};
