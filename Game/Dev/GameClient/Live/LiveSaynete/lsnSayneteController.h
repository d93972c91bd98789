#pragma once
// The context controller that runs the scenes of city objects: it starts one running scene for
// each SAYNETE entry of an object's layout, at the entry's place, and steps them every frame.
// Each entry keeps a weak hold on its scene (so it is skipped while the scene lives and started
// again once it is gone).
#include "clSingleton.h"
#include "lsnContextController.h"
#include "mmTransform.h"

class ceEntity;
class lsnLayoutEntrySaynete;
class sltLayoutEntryBinding;
class sltLayoutInstance;

class lsnSayneteController : public clSingleton<lsnSayneteController, lsnContextController>
{
public:
    lsnSayneteController() = default;
    ~lsnSayneteController() override;

    static lsnSayneteController* s_GetInstance()
    {
        return clSingleton<lsnSayneteController, lsnContextController>::s_GetInstance();
    }

    // Steps the always-visible scenes (a dead one's binding removed at once); while the camera
    // shows scenes, steps the activated free ones too (dead ones queued); then the queued
    // removals.
    void FrameUpdate(const cglTimeDesc& time) override;
    // One scene per free SAYNETE entry of the object's layout (placed, passing the playback
    // filter), bound to the context and held by its entry. Nothing (true) while the camera
    // hides scenes and force is false; false otherwise.
    bool TryBind(lsnCoContext* context, bool force) override;
    // Does nothing: scene bindings are activated when they are added.
    void ActivateBinding(lsnBinding* binding) override;
    // Whether one of the entries TryBind would start is marked always visible.
    static bool HasStartableAlwaysVisibleSaynete(lsnCoContext* context);

    // Whether the current camera's live data shows scenes (false without camera data).
    static bool s_IsSayneteVisible();
    // The current layout of the context's entity; null without entity, layouts or layout.
    static sltLayoutInstance* s_GetLayout(lsnCoContext* context);
    // The entry's placement on the entity; false when it has none.
    static bool s_GetPlacement(const sltLayoutEntryBinding& entry, ceEntity* entity, mmTransform& out);

private:
    // The SAYNETE entry a new scene may start for (free, placed, passing the filter); null
    // otherwise.
    static const lsnLayoutEntrySaynete* StartableEntry(sltLayoutEntryBinding& entry, ceEntity* entity,
                                                       mmTransform& placement);
};
