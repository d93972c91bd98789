#pragma once
// Registers the game's shader parameters with the engine's parameter factory: the 45
// settings-bound creators, then the 9 per-object ones, in the order of the name table. One
// instance at a time; the game-graphics root hands it the shading state before registering.
#include "oxTypes.h"

class ggShaderSettings;
namespace ShaderDx11
{
class ParamFactory;
}

class ggShaderParamFactory
{
public:
    enum : u32
    {
        k_SettingsParamCount = 45,
        k_ObjectParamCount = 9,
        k_ParamCount = k_SettingsParamCount + k_ObjectParamCount
    };

    // A second instance is reported; the first stays the one s_GetInstance answers.
    ggShaderParamFactory();
    ~ggShaderParamFactory();
    ggShaderParamFactory(const ggShaderParamFactory&) = delete;
    ggShaderParamFactory& operator=(const ggShaderParamFactory&) = delete;
    static ggShaderParamFactory* s_GetInstance() { return ms_pInstance; }

    void SetShaderSettings(ggShaderSettings* settings) { m_pShaderSettings = settings; }
    ggShaderSettings* GetShaderSettings() const { return m_pShaderSettings; }
    // Every creator, in table order; without settings each settings-bound registration reports
    // "sequencial coupling..." (its creator then makes nothing).
    void RegisterParams(ShaderDx11::ParamFactory& factory);
    // The registered name at index i of the table, or null past its end.
    static const char* GetParamName(u32 index);

private:
    static ggShaderParamFactory* ms_pInstance;
    ggShaderSettings* m_pShaderSettings = nullptr;
};
