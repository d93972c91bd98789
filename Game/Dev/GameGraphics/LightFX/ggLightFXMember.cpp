/*
 * Making the member already tries to load the device library, through its manager's constructor.
 */
#include "ggLightFXMember.h"

#include "oxMem.h"

ggMemberPtr ggLightFXMember::s_Make() { return ggMemberPtr(OX_NEW(25) ggLightFXMember()); }
