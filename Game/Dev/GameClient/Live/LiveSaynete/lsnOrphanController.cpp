/*
 * Starts scenes without a context, keeps each in a free binding and steps them every frame until
 * they report themselves dead.
 */
#include "lsnOrphanController.h"

#include "lsnBinding.h"
#include "lsnSaynete.h"
#include "lsnSayneteBinding.h"

lsnOrphanController::~lsnOrphanController() = default;

void lsnOrphanController::Spawn(const char* name, const mmTransform& transform)
{
    lsnSaynetePtr scene = lsnSayneteBinding::s_MakeReference(lsnSaynete::s_Create(name, nullptr));
    if (!scene || !HasLists())
        return;
    AddBinding(nullptr, new lsnSayneteBinding(scene));
    scene->SetTransform(transform);
}

void lsnOrphanController::FrameUpdate(const cglTimeDesc& time)
{
    if (!HasLists())
        return;
    for (size_t i = 0; i < m_pFreeBindings->size(); ++i)
    {
        lsnBinding* binding = (*m_pFreeBindings)[i];
        // A dead binding is only queued here, so the list keeps its indexes during the loop; the
        // base step afterwards deals with the queue.
        if (static_cast<lsnSayneteBinding*>(binding)->StepIsDead(time))
            QueueRemoval(binding);
    }
    lsnContextController::FrameUpdate(time);
}
