#pragma once
// Registers the game's shader parameters with the engine's parameter factory: the 45
// settings-bound creators, then the 9 per-object ones, in the order of the name table. One
// instance at a time; the game-graphics root hands it the shading state before registering.
#include <boost/shared_ptr.hpp>

#include "oxTypes.h"

class ggShaderSettings;
class ggSettingsParamCreator;
namespace ShaderDx11
{
class ParamCreator;
class ParamFactory;
} // namespace ShaderDx11

class ggShaderParamFactory
{
public:
    enum : u32
    {
        k_SettingsParamCount = 45,
        k_ObjectParamCount = 9,
        k_ParamCount = k_SettingsParamCount + k_ObjectParamCount
    };

    // A second instance is reported ("ms_pInstance == NULL") and becomes the instance.
    ggShaderParamFactory();
    ~ggShaderParamFactory();
    ggShaderParamFactory(const ggShaderParamFactory&) = delete;
    ggShaderParamFactory& operator=(const ggShaderParamFactory&) = delete;
    // Makes the instance (a second one replaces the first as the instance, reported).
    static ggShaderParamFactory* Create();
    // Destroys the instance made by Create; nothing without one.
    static void Destroy();
    static ggShaderParamFactory* s_GetInstance() { return ms_pInstance; }

    void SetShaderSettings(ggShaderSettings* settings) { m_pShaderSettings = settings; }
    ggShaderSettings* GetShaderSettings() const { return m_pShaderSettings; }
    // Hands the pair to the parameter factory, which reports a name taken already and keeps
    // the later creator.
    void RegisterParam(ShaderDx11::ParamFactory& factory, const char* name,
                       const boost::shared_ptr<ShaderDx11::ParamCreator>& creator);
    // Gives the creator the settings, then registers it; without settings it reports
    // "sequencial coupling..." (the creator then makes nothing).
    void RegisterSettingsParam(ShaderDx11::ParamFactory& factory, const char* name,
                               const boost::shared_ptr<ggSettingsParamCreator>& creator);
    // Every creator, in table order: the settings-bound ones, then the per-object ones.
    void RegisterParams(ShaderDx11::ParamFactory& factory);
    // The same on the engine's shader parser; false, reported, without an engine.
    bool RegisterParams();
    // The registered name at index i of the table, or null past its end.
    static const char* GetParamName(u32 index);

private:
    static ggShaderParamFactory* ms_pInstance;
    ggShaderSettings* m_pShaderSettings = nullptr;
};
