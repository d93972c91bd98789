/*
 * Builds the property set that loads, saves and edits an animation bloc, and holds the restriction
 * helpers that other motion blocs call on their own properties. Each helper takes the property
 * fresh from AddVariable and works on its raw variable, so restrictions belong to the class's set,
 * not to one definition.
 */
#include "lenBlocDefinition_Animation.h"

#include <boost/pointer_cast.hpp>

#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpRestriction.h"

namespace
{
template <class T>
void lenSetLimit(mpProperty* property, mpRestrictionPtr made, T minimum, T maximum)
{
    // The factory returns a base pointer, so the cast checks that its limit really is for T. A
    // null property or a failed cast leaves the variable unrestricted.
    mpBaseVariable* variable = property ? property->GetRawVariable() : nullptr;
    auto limit = boost::dynamic_pointer_cast<mpLimitRestriction<T>>(made);
    if (!variable || !limit)
        return;
    limit->SetBounds(minimum, maximum);
    variable->SetRestriction(limit);
}
} // namespace

void lenSetMotionFileRestriction(mpProperty* property)
{
    mpBaseVariable* variable = property ? property->GetRawVariable() : nullptr;
    if (!variable)
        return;
    // The factory may give null, and then the property simply has no file choice.
    if (const mpRestrictionPtr restriction = mpRestriction<oxString>::MakeFileFilter(oxString("./"), "*.motion"))
        variable->SetRestriction(restriction);
}

void lenSetLimitRestriction(mpProperty* property, f32 minimum, f32 maximum)
{
    lenSetLimit<f32>(property, mpCreateLimitF32Restriction(), minimum, maximum);
}

void lenSetLimitRestriction(mpProperty* property, s32 minimum, s32 maximum)
{
    lenSetLimit<s32>(property, mpCreateLimitS32Restriction(), minimum, maximum);
}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Animation, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Animation, GetProperties)

void lenBlocDefinition_Animation::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Animation>& set)
{
    using D = lenBlocDefinition_Animation;
    set.AddVariable("reference", &D::m_strReference, mpEFlag_NONE, "");
    lenSetMotionFileRestriction(set.AddVariable("animation", &D::m_strAnimation, mpEFlag_NONE, ""));
    // Accepts 0 to 10000; speed below gets no limit here.
    lenSetLimitRestriction(set.AddVariable("startTime", &D::m_fStartTime, mpEFlag_NONE, ""), 0.0f, 10000.0f);
    set.AddVariable("speed", &D::m_fSpeed, mpEFlag_NONE, "");
    set.AddVariable("isLooping", &D::m_bIsLooping, mpEFlag_NONE, "");
    set.AddVariable("isBreakOnLoop", &D::m_bIsBreakOnLoop, mpEFlag_NONE, "");
    set.AddVariable("isRevertToDefault", &D::m_bIsRevertToDefault, mpEFlag_NONE, "");
}

lenBlocDefinition_Animation::lenBlocDefinition_Animation() : lenBlocDefinition(lenEBlocType_ANIMATION) {}
