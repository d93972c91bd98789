#include "dlvLevelManager.h"

#include "dlvTerraformingManager.h"
#include "oxMem.h"

dlvLevelManager::dlvLevelManager() { m_sName = "dlvLevelManager"; }

dlvLevelManager::~dlvLevelManager()
{
    if (m_pTerraforming)
        OX_DELETE(m_pTerraforming);
    m_pTerraforming = nullptr;
}

bool dlvLevelManager::Init()
{
    const bool result = cmBaseManager::Init();
    if (!m_pTerraforming)
        m_pTerraforming = CreateTerraformingManager();
    if (m_pTerraforming)
        m_pTerraforming->Init();
    return result;
}

bool dlvLevelManager::Exit()
{
    const bool result = cmBaseManager::Exit();
    if (m_pTerraforming)
    {
        m_pTerraforming->Exit();
        OX_DELETE(m_pTerraforming);
        m_pTerraforming = nullptr;
    }
    return result;
}

bool dlvLevelManager::Ignite(const cmIgniteContext& context)
{
    bool result = cmBaseManager::Ignite(context);
    if (m_pTerraforming)
        result = m_pTerraforming->Ignite(context) && result;
    return result;
}

bool dlvLevelManager::Stop()
{
    cmBaseManager::Stop();
    return m_pTerraforming ? m_pTerraforming->Stop() : true;
}

dlvTerraformingManager* dlvLevelManager::CreateTerraformingManager() { return OX_NEW(2) dlvTerraformingManager(); }
