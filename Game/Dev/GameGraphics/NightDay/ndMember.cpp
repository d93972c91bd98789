/*
 * Creates the day manager together with the member object, but hands it the root's subsystems only
 * at Init.
 */
#include "ndMember.h"

#include "ggSkyManager.h"
#include "oxMem.h"

ggMemberPtr ndMember::s_Make() { return ggMemberPtr(OX_NEW(25) ndMember()); }

ndMember::ndMember() : m_pManager(OX_NEW(25) ndManager()) {}

void ndMember::Init(ggManager& root)
{
    m_pManager->Init(root.GetShaderSettings(), root.GetCubeMapManager(), root.GetSkyManager(),
                     root.GetParticleManager());
}
