/*
 * Holds the single post-process manager, which creates the blur on demand and owns it. The
 * constructor and destructor maintain the instance pointer themselves, so s_Create and s_Destroy
 * only start and end the object's life. RegisterParameters needs the engine's shader parser but no
 * manager instance.
 */
#include "ppPostProcessManager.h"

#include "Parser.h"
#include "mgEngineDx.h"
#include "oxLog.h"
#include "oxMem.h"
#include "ppBlur.h"
#include "ppPostProcessParam.h"

ppPostProcessManager* ppPostProcessManager::ms_pInstance = nullptr;

ppPostProcessManager::ppPostProcessManager()
{
    OX_ASSERT_TEXT(ms_pInstance == nullptr, "GAMEGRAPHICS", "ms_pInstance == NULL", "%s", "");
    ms_pInstance = this;
}

ppPostProcessManager::~ppPostProcessManager()
{
    if (m_pBlur)
        OX_DELETE(m_pBlur);
    m_pBlur = nullptr;
    // Only the registered instance clears the pointer, so destroying another one leaves it in
    // place.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

void ppPostProcessManager::s_Create()
{
    // The result of the allocation is not stored here because the constructor registers the
    // object.
    if (!ms_pInstance)
        OX_NEW(0) ppPostProcessManager();
}

void ppPostProcessManager::s_Destroy()
{
    if (ppPostProcessManager* manager = ms_pInstance)
        OX_DELETE(manager);
    ms_pInstance = nullptr;
}

ppBlur* ppPostProcessManager::GetBlur()
{
    // The manager keeps ownership: callers must not delete the pointer, which is valid until
    // s_Destroy.
    if (!m_pBlur)
        m_pBlur = OX_NEW(0) ppBlur();
    return m_pBlur;
}

bool ppPostProcessManager::RegisterParameters()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ShaderDx11::Parser* parser = engine ? engine->GetShaderParser() : nullptr;
    ShaderDx11::ParamFactory* factory = parser ? parser->GetParamFactory() : nullptr;
    if (!factory)
        return false;
    ppRegisterPostProcessParams(*factory);
    return true;
}
