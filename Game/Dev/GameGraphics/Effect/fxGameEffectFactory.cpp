/*
 * Holds the single factory and assembles its effects. Create joins a looping pulse with a detach
 * effect in a group, so the end of the detach effect also ends the pulse.
 */
#include "fxGameEffectFactory.h"

#include "fxDetachEffect.h"
#include "fxEffectGroup.h"
#include "fxPulseEffect.h"
#include "oxMem.h"

fxGameEffectFactory* fxGameEffectFactory::ms_pInstance = nullptr;

fxGameEffectFactory::~fxGameEffectFactory()
{
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

fxGameEffectFactory* fxGameEffectFactory::s_Create()
{
    fxGameEffectFactory* older = ms_pInstance;
    // The new instance is in place before the older is deleted, so the older's destructor leaves
    // the pointer alone.
    ms_pInstance = OX_NEW(2) fxGameEffectFactory();
    if (older)
        OX_DELETE(older);
    return ms_pInstance;
}

void fxGameEffectFactory::s_Destroy()
{
    if (fxGameEffectFactory* instance = ms_pInstance)
        OX_DELETE(instance);
}

fxEffectPtr fxGameEffectFactory::Create(const sgNodePtr& target, f32 amplitude, f32 period, f32 lifetime) const
{
    fxEffectPtr pulse(OX_NEW(2) fxPulseEffect(target, amplitude, period));
    pulse->SetLooping(true);
    // Only exactly -1 means endless; any other negative lifetime still builds the group, which
    // ends on its first tick with a positive step.
    if (lifetime == -1.f)
        return pulse;
    oxRefPtr<fxDetachEffect> detach(OX_NEW(2) fxDetachEffect(target));
    // Must come before the group's Add, which reads the duration once and keeps it.
    detach->SetLifetime(lifetime);
    oxRefPtr<fxEffectGroup> group(OX_NEW(2) fxEffectGroup());
    group->Add(pulse);
    group->Add(fxEffectPtr(detach));
    return fxEffectPtr(group);
}
