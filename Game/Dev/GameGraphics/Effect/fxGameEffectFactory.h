#pragma once
// Builds the usual game effect: a looping bob of a node, with, for a lifetime other than -1,
// the node's removal from the scene when the lifetime has run out.
#include "fxEffect.h"
#include "sgNode.h"

class fxGameEffectFactory
{
public:
    // A new factory replaces any earlier one.
    static fxGameEffectFactory* s_Create();
    static void s_Destroy();
    static fxGameEffectFactory* s_GetInstance() { return ms_pInstance; }

    fxGameEffectFactory() = default;
    virtual ~fxGameEffectFactory();
    fxGameEffectFactory(const fxGameEffectFactory&) = delete;
    fxGameEffectFactory& operator=(const fxGameEffectFactory&) = delete;

    // A looping pulse of the amplitude and period; lifetime exactly -1: the pulse alone,
    // otherwise a group of the pulse then a detach effect of that lifetime.
    fxEffectPtr Create(const sgNodePtr& target, f32 amplitude, f32 period, f32 lifetime) const;

private:
    static fxGameEffectFactory* ms_pInstance;
};
