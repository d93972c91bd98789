#include "dlvLevelManager.h"

#include "dlvForestManager.h"
#include "dlvTerraformingManager.h"
#include "oxMem.h"

dlvLevelManager::dlvLevelManager() { m_sName = "dlvLevelManager"; }

dlvLevelManager::~dlvLevelManager()
{
    if (m_pForest)
        OX_DELETE(m_pForest);
    m_pForest = nullptr;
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
    if (!m_pForest)
        m_pForest = OX_NEW(2) dlvForestManager();
    m_pForest->Init();
    return result;
}

bool dlvLevelManager::Exit()
{
    const bool result = cmBaseManager::Exit();
    if (m_pForest)
    {
        m_pForest->Exit();
        OX_DELETE(m_pForest);
        m_pForest = nullptr;
    }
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
    if (m_pForest)
        result = m_pForest->Ignite(context) && result;
    return result;
}

bool dlvLevelManager::Stop()
{
    cmBaseManager::Stop();
    const bool forest = !m_pForest || m_pForest->Stop();
    return (m_pTerraforming ? m_pTerraforming->Stop() : true) && forest;
}

bool dlvLevelManager::CanSave(s32 sceneType)
{
    if (sceneType == 0 && m_pForest)
        m_pForest->CanSave(sceneType);
    return true;
}

bool dlvLevelManager::Reset(s32 sceneType)
{
    if (sceneType == 0 && m_pForest)
        m_pForest->Reset(sceneType);
    return true;
}

dlvTerraformingManager* dlvLevelManager::CreateTerraformingManager() { return OX_NEW(2) dlvTerraformingManager(); }
