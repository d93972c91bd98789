/*
 * Turns a bloc type into its empty definition object, tells which kind a definition belongs to,
 * and registers the properties that can be read into it. s_Create builds the sub-kind, which names
 * itself in its constructor, and then stores the type; IsKindOf later compares that stored type
 * with the ranges in kKinds. The property sets are chained through a parent class, so a sub-kind
 * that declares no set of its own uses the set of its nearest base that does.
 */
#include "lsnBlocDefinition.h"

#include "cbPools.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxMem.h"

namespace
{
template <class T>
lenBlocDefinition* lsnMakeDefinition()
{
    return OX_NEW(E_POOL_LIVE) T();
}

struct lsnKindRange
{
    lenEBlocType m_eKind;
    lenEBlocType m_eEnd;
};

// IsKindOf depends on the enum order here: a sub-kind whose value lies outside its pair is not
// recognised as that kind. With m_eType at lenEBlocType_V_DRIVE, asking for lenEBlocType_V gives
// true and asking for lenEBlocType_P gives false, without consulting the base class.
constexpr lsnKindRange kKinds[] = {{lenEBlocType_V, lenEBlocType_V_END},
                                   {lenEBlocType_P, lenEBlocType_P_END},
                                   {lenEBlocType_C, lenEBlocType_C_END},
                                   {lenEBlocType_S, lenEBlocType_S_END}};
} // namespace

// BEHAVIOUR is a provisional type. s_Create replaces it, so a definition constructed directly does
// not yet answer for its sub-kind.
lsnBlocDefinition::lsnBlocDefinition() : lenBlocDefinition(lenEBlocType_BEHAVIOUR) {}

bool lsnBlocDefinition::IsKindOf(lenEBlocType type) const
{
    for (const lsnKindRange& kind : kKinds)
        if (kind.m_eKind == type)
            return m_eType > kind.m_eKind && m_eType < kind.m_eEnd;
    return lenBlocDefinition::IsKindOf(type);
}

lenBlocDefinition* lsnBlocDefinition::s_Create(lenEBlocType type, const oxXMLElement*)
{
    lsnBlocDefinition* made = nullptr;
    switch (type)
    {
    case lenEBlocType_V_INIT:
        made = OX_NEW(E_POOL_LIVE) lsnBlocDefinition_V_Init();
        break;
    case lenEBlocType_V_DRIVE:
        made = OX_NEW(E_POOL_LIVE) lsnBlocDefinition_V_Drive();
        break;
    case lenEBlocType_V_STOP:
        made = OX_NEW(E_POOL_LIVE) lsnBlocDefinition_V_Stop();
        break;
    case lenEBlocType_P_INIT:
        made = OX_NEW(E_POOL_LIVE) lsnBlocDefinition_P_Init();
        break;
    case lenEBlocType_P_WALK:
        made = OX_NEW(E_POOL_LIVE) lsnBlocDefinition_P_Walk();
        break;
    case lenEBlocType_P_ANIMATION:
        made = OX_NEW(E_POOL_LIVE) lsnBlocDefinition_P_Animation();
        break;
    case lenEBlocType_C_INIT:
        made = OX_NEW(E_POOL_LIVE) lsnBlocDefinition_C_Init();
        break;
    case lenEBlocType_C_DRIVE:
        made = OX_NEW(E_POOL_LIVE) lsnBlocDefinition_C_Drive();
        break;
    case lenEBlocType_C_SKI_DRIVE:
        made = OX_NEW(E_POOL_LIVE) lsnBlocDefinition_C_SkiDrive();
        break;
    case lenEBlocType_S_INIT:
        made = OX_NEW(E_POOL_LIVE) lsnBlocDefinition_S_Init();
        break;
    case lenEBlocType_S_SKI:
        made = OX_NEW(E_POOL_LIVE) lsnBlocDefinition_S_Ski();
        break;
    // The kind values and their closing values end here too, since they have no case.
    default:
        return nullptr;
    }
    // The constructors leave the provisional type in place, so without this step IsKindOf could
    // not tell one sub-kind from another.
    if (made)
        made->m_eType = type;
    return made;
}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lsnBlocDefinitionKind, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsnBlocDefinitionKind, GetProperties)

void lsnBlocDefinitionKind::s_FillPropertySet(mpPropertySet<lsnBlocDefinitionKind>& set)
{
    set.AddVariable("reference", &lsnBlocDefinitionKind::m_strReference, mpEFlag_NONE, "");
}

// The parent is the kind set, so a v_stop element accepts both "reference" and "timeout".
MP_IMPLEMENT_DERIVED_PROPERTY_SET(lsnBlocDefinition_V_Stop, lsnBlocDefinitionKind)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsnBlocDefinition_V_Stop, GetProperties)

void lsnBlocDefinition_V_Stop::s_FillPropertySet(mpPropertySet<lsnBlocDefinition_V_Stop>& set)
{
    set.AddVariable("timeout", &lsnBlocDefinition_V_Stop::m_fTimeout, mpEFlag_NONE, "");
}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lsnBlocDefinition_C_Init, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsnBlocDefinition_C_Init, GetProperties)

void lsnBlocDefinition_C_Init::s_FillPropertySet(mpPropertySet<lsnBlocDefinition_C_Init>&) {}

lsnBlocDefinition_V_Init::lsnBlocDefinition_V_Init() { SetName("v_init"); }
lsnBlocDefinition_V_Drive::lsnBlocDefinition_V_Drive() { SetName("v_drive"); }
lsnBlocDefinition_V_Stop::lsnBlocDefinition_V_Stop() { SetName("v_stop"); }
lsnBlocDefinition_P_Init::lsnBlocDefinition_P_Init() { SetName("p_init"); }
lsnBlocDefinition_P_Walk::lsnBlocDefinition_P_Walk() { SetName("p_walk"); }
lsnBlocDefinition_P_Animation::lsnBlocDefinition_P_Animation() { SetName("p_animation"); }
lsnBlocDefinition_C_Init::lsnBlocDefinition_C_Init() { SetName("c_init"); }
lsnBlocDefinition_C_Drive::lsnBlocDefinition_C_Drive() { SetName("c_drive"); }
lsnBlocDefinition_S_Init::lsnBlocDefinition_S_Init() { SetName("s_init"); }
lsnBlocDefinition_S_Ski::lsnBlocDefinition_S_Ski() { SetName("s_ski"); }
