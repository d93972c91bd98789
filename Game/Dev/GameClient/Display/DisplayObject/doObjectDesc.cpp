/*
 * Registers the model file, the placeholder file and the default colour in the class set under
 * path names, with a file filter on the two files; the description's other members are not
 * registered here.
 */
#include "doObjectDesc.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpRestriction.h"

MP_IMPLEMENT_PROPERTY_SET(doObjectDesc)
MP_IMPLEMENT_PROPERTY_ACCESSORS(doObjectDesc, GetProperties)

namespace
{
void SetFileFilter(mpProperty* node, const char* patterns)
{
    // A node that is null or has no variable gets no filter.
    if (mpBaseVariable* variable = node ? node->GetRawVariable() : nullptr)
        variable->SetRestriction(mpRestriction<oxString>::MakeFileFilter(oxString("./"), patterns));
}
} // namespace

void doObjectDesc::s_FillPropertySet(mpPropertySet<doObjectDesc>& set)
{
    SetFileFilter(set.AddVariable("resourcefile", &doObjectDesc::m_strResourceFile, 0, ""), "*.sgbin;*.avatar");
    SetFileFilter(set.AddVariable("placeholderfile", &doObjectDesc::m_strPlaceholderFile, 0, ""), "*.sgbin");
    set.AddVariable("defaultcolor", &doObjectDesc::m_oDefaultColor, 0, "");
}
