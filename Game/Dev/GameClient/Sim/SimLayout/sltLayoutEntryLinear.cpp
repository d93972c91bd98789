/*
 * Publishes the linear entry's measurements, model, texture translation and revert flag as
 * properties under "Linear/", each bound to a getter and a setter.
 */
#include "sltLayoutEntryLinear.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltLayoutEntryLinear, sltLayoutEntry)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sltLayoutEntryLinear, GetProperties)

void sltLayoutEntryLinear::s_FillPropertySet(mpPropertySet<sltLayoutEntryLinear>& set)
{
    typedef sltLayoutEntryLinear L;
    set.AddVariable("Linear/Length", &L::GetLength, &L::SetLength, 0, "");
    set.AddVariable("Linear/Width", &L::GetWidth, &L::SetWidth, 0, "");
    set.AddVariable("Linear/Height", &L::GetHeight, &L::SetHeight, 0, "");
    // The filter lists three file patterns separated by semicolons. It belongs to the property
    // alone: SetModel stores whatever path it is given.
    s_SetFileFilter(set.AddVariable("Linear/Model", &L::GetModel, &L::SetModel, 0, ""), "*.sg;*.mesh;*.sgbin");
    set.AddVariable("Linear/TextureTranslation", &L::GetTextureTranslation, &L::SetTextureTranslation, 0, "");
    set.AddVariable("Linear/Revert", &L::GetRevert, &L::SetRevert, 0, "");
}
