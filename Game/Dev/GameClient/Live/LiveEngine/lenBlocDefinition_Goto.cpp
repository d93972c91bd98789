/*
 * Registers the walking parameters under the names used in scene files. The set serves twice: for
 * this bloc, and aggregated under "goto" in lenBlocDefinition_MultAnimation, so a property added
 * or renamed here changes both forms.
 */
#include "lenBlocDefinition_Goto.h"

#include "lenBlocDefinition_Animation.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Goto, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Goto, GetProperties)

void lenBlocDefinition_Goto::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Goto>& set)
{
    using D = lenBlocDefinition_Goto;
    set.AddVariable("reference", &D::m_strReference, mpEFlag_NONE, "");
    set.AddVariable("target", &D::m_strTarget, mpEFlag_NONE, "");
    set.AddVariable("speed", &D::m_fSpeed, mpEFlag_NONE, "");
    // Shares the animation bloc's "*.motion" file choice, so both offer the same files.
    lenSetMotionFileRestriction(set.AddVariable("animation", &D::m_strAnimation, mpEFlag_NONE, ""));
    set.AddVariable("distance2Ghost", &D::m_fDistance2Ghost, mpEFlag_NONE, "");
    set.AddVariable("isLooking", &D::m_bIsLooking, mpEFlag_NONE, "");
    set.AddVariable("isUsingPathfind", &D::m_bIsUsingPathfind, mpEFlag_NONE, "");
    set.AddVariable("isUsingPathfindShortcut", &D::m_bIsUsingPathfindShortcut, mpEFlag_NONE, "");
    set.AddVariable("isInstantNoMotion", &D::m_bIsInstantNoMotion, mpEFlag_NONE, "");
}

// Only the type is passed up; the other starting values come from the member initialisers in the
// header.
lenBlocDefinition_Goto::lenBlocDefinition_Goto() : lenBlocDefinition(lenEBlocType_GOTO) {}
