#pragma once
// The creators the engine's parameter factory calls by variable name: settings-bound ones make
// shading-state parameters sharing ggShaderSettings, plain ones make per-object parameters.
// Each is allocated through the core memory manager and freed by its shared pointer's deleter.
#include "ParamFactory.h"
#include "ggParams.h"
#include "mgSharedCreate.h"
#include "oxLog.h"
#include "oxMem.h"

class ggShaderSettings;

// What every settings-bound creator holds: the shading state its parameters read (not owned).
class ggSettingsParamCreator : public ShaderDx11::ParamCreator
{
public:
    void SetSettings(ggShaderSettings* settings) { m_pSettings = settings; }
    ggShaderSettings* GetSettings() const { return m_pSettings; }

protected:
    ggShaderSettings* m_pSettings = nullptr;
};
typedef boost::shared_ptr<ggSettingsParamCreator> ggSettingsParamCreatorPtr;

template <class P>
class ggTGlobalParamCreator : public ggSettingsParamCreator
{
public:
    static ggSettingsParamCreatorPtr s_Create()
    {
        return mgCreateShared<ggTGlobalParamCreator<P>>("Game/Dev/GameGraphics/Shader/ggParamCreator");
    }
    ~ggTGlobalParamCreator() override = default;
    // Without settings the creator makes nothing and reports it.
    ShaderDx11::Param* Create(const oxString& name, const boost::shared_ptr<shdStdmat>& material,
                              const oxString& textureFolder, const oxVString& annotations) override
    {
        OX_ASSERT_TEXT(m_pSettings, "GAMEGRAPHICS", "m_pShaderSettings != NULL", "sequencial coupling...");
        if (!m_pSettings)
            return nullptr;
        return OX_NEW(25) P(m_pSettings, ggParamArgs{name, material, textureFolder, annotations});
    }
};

template <class P>
class ggTParamCreator : public ShaderDx11::ParamCreator
{
public:
    static ShaderDx11::ParamCreatorPtr s_Create()
    {
        return mgCreateShared<ggTParamCreator<P>>("Game/Dev/GameGraphics/Shader/ggParamCreator");
    }
    ~ggTParamCreator() override = default;
    ShaderDx11::Param* Create(const oxString& name, const boost::shared_ptr<shdStdmat>& material,
                              const oxString& textureFolder, const oxVString& annotations) override
    {
        return OX_NEW(25) P(ggParamArgs{name, material, textureFolder, annotations});
    }
};
