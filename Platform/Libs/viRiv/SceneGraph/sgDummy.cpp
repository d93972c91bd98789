// Dummy and target nodes.
#include "sgDummy.h"

#include "oxMem.h"
#include "sgActionCtrl.h"
#include "sgIActionPriority.h"

namespace
{
// Creates dummy and target nodes and registers the dummy's handlers: six actions simply go on past
// it, and the distance action also writes a priority of 0.
bool GoOn(const sgNodePtr&, void*, sgAction&) { return true; }

bool DummyDistance(const sgNodePtr&, void*, sgAction& action)
{
    // The cast is unchecked, so this handler may only be registered for an action that is an
    // sgIActionPriority, as the distance action is.
    static_cast<sgIActionPriority&>(action).Priority() = 0.f;
    return true;
}
} // namespace

sgDummyPtr sgDummy::s_Create() { return sgDummyPtr(OX_NEW(sgNodeAllocator) sgDummy()); }

oxString& sgDummy::GetTypeName(oxString& out) const
{
    out = "sgDummy";
    return out;
}

void sgDummy::s_RegisterHandlers(sgActionCtrl& controller)
{
    const u32 id = sgEObjectClassID_DUMMY;
    for (u32 action :
         {sgEAction_UPDATE, sgEAction_CULL, sgEAction_PREPARE, sgEAction_ANIMATE, sgEAction_RENDER, sgEAction_PICK})
        controller.SetHandler(action, id, GoOn);
    controller.SetHandler(sgEAction_DISTANCE, id, DummyDistance);
}

sgTargetPtr sgTarget::s_Create() { return sgTargetPtr(OX_NEW(sgNodeAllocator) sgTarget()); }

oxString& sgTarget::GetTypeName(oxString& out) const
{
    out = "sgTarget";
    return out;
}
