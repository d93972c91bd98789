#include "vplzZoningFactory.h"

#include "cbPools.h"
#include "oxMem.h"
#include "vplzProjectElement.h"

vplzProjectElement* vplzZoningFactory::CreateProjectElement(s32 kind)
{
    if (vplzProjectElement::s_PlacementTypeOf(kind) < 0)
        return nullptr;
    return OX_NEW(E_POOL_VIEW) vplzProjectElement(kind);
}
