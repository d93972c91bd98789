#pragma once
// A traffic behaviour: the running scene that moves one actor. It holds a strong reference to
// that actor, while the actor keeps only a weak one to its behaviour; whoever follows the
// behaviour reaches the actor through it.
#include "lsnActorAttachements.h"
#include "lsnSaynete.h"

class lsnBehaviour : public lsnSaynete
{
public:
    lsnBehaviour();
    ~lsnBehaviour() override;
    lsnBehaviour(const lsnBehaviour&) = delete;
    lsnBehaviour& operator=(const lsnBehaviour&) = delete;

    using lsnSaynete::GetActor;
    // The actor this behaviour moves; empty while it moves none.
    const lsnActorPtr& GetActor() const { return m_pActor; }
    // Takes a strong reference to the actor (an empty one lets it go).
    void SetActor(const lsnActorPtr& actor) { m_pActor = actor; }

private:
    lsnActorPtr m_pActor;
};
