#pragma once
// The graphics quality settings of the whole game as one property tree, loaded from (and saved
// to) an XML file of "Data/Config/RenderSettings/": the file's root element holds the property
// paths ("Config/GraphicLevel", "Config/ShaderMacros", "Landscape/DistanceOffset", ...). A load
// switches the engine's global shader macros listed in "Config/ShaderMacros" and, when one
// changed, calls the shader rebuild its owner set. One instance, reached through s_GetInstance.
#include <functional>
#include <memory>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include "mpPropertySet.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "rsEConfig.h"

// What the manager asks of the 3D engine: its global macro set, its anisotropy limit and
// whether the device must run at the lowest settings. The default one asks the running engine.
class rsEngineAccess
{
public:
    virtual ~rsEngineAccess() = default;
    // Defined and not marked undefined.
    virtual bool HasMacro(const char* name) const;
    virtual void DefineMacro(const char* name, const char* definition);
    virtual void RemoveMacro(const char* name);
    // 16 without an engine.
    virtual u32 GetMaxAnisotropy() const;
    // True when the engine offers no hardware instancing; false without an engine.
    virtual bool IsForcedToVeryLow() const;
};

// One numeric render setting of a quality file and the values it may take.
struct rsSettingRange
{
    const char* m_szPath;
    f64 m_fMin;
    f64 m_fMax;
};

class rsManager : public oxRefCounted
{
public:
    typedef boost::signals2::signal<void()> Signal;
    // The shader macros one file may switch; the entries after these are refused.
    static constexpr u32 s_uMaxShaderMacros = 64;

    // The numeric keys a quality file may hold with their ranges. A read value outside its
    // range (or not a number) is an Error and the key keeps its current value.
    static const rsSettingRange* s_GetSettingRanges(u32& count);

    // A second instance is an assertion "ms_pInstance == 0" on "CORE" and replaces the first.
    // Without an engine access the running engine is asked.
    static rsManager* Create(std::unique_ptr<rsEngineAccess> engine = nullptr);
    static void Destroy();
    static oxRefPtr<rsManager> s_GetInstance();

    ~rsManager() override;
    rsManager(const rsManager&) = delete;
    rsManager& operator=(const rsManager&) = delete;

    mpPropertyTree& GetProperties() { return m_Properties; }
    bool IsForcedToVeryLow() const;

    // The forced lowest file in place of any other, else the override path when set. A missing
    // file is an Error "rsManager::LoadRenderSettings. Error loading: %s" and false, the tree
    // unchanged. Otherwise the file is read, the first signal raised, the macros applied (the
    // rebuild called once when any changed), the second signal raised, and the file watched:
    // a change of it loads it again.
    bool LoadRenderSettings(const oxString& path);
    // Mode 0 reads the file into the existing keys (each ranged key checked first); mode 2 writes the tree, only to a relative
    // path below "Data/Config/RenderSettings/" or to a file directly in the per-user folder of
    // s_GetUserFolder (made when missing); any other is refused with an Error. False on failure.
    bool SerializeXML(const oxString& path, s32 mode);
    // The per-user folder of saved presets: "RenderSettings" in the user's local application
    // data, ending with '/'; empty when the user's folder is unknown.
    static oxString s_GetUserFolder();
    // Stores the path and watches it: a change of the benchmark file is noted.
    void SetBenchmarkFile(const oxString& path);
    // Records the hardware benchmark's summary line (its fields separated by ';').
    void SetHardwareSummary(const oxString& summary);
    void SetOverridePath(const oxString& path) { m_sOverridePath = path; }
    // What the owner does after the global macros changed (the graphics manager rebuilds its
    // shaders).
    void SetShaderRebuildCallback(std::function<void()> rebuild) { m_Rebuild = std::move(rebuild); }

    rsEConfig GetGraphicLevel() const { return (rsEConfig)m_iGraphicLevel; }
    const oxString& GetShaderMacros() const { return m_sShaderMacros; }
    const oxString& GetLoadedPath() const { return m_sLoadedPath; }
    const oxString& GetBenchmarkFile() const { return m_sBenchmarkFile; }
    bool HasBenchmarkChanged() const { return m_bBenchmarkChanged; }
    bool HasHardwareSummary() const { return m_bHasHardwareSummary; }
    const oxString& GetHardwareSummary() const { return m_sHardwareSummary; }
    // Raised after a file's properties are read, and at the end of a successful load.
    Signal& GetPropertiesReadSignal() { return m_PropertiesRead; }
    Signal& GetLoadedSignal() { return m_Loaded; }

private:
    explicit rsManager(std::unique_ptr<rsEngineAccess> engine);
    // True when the engine's macro set changed.
    bool ApplyShaderMacros();

    static oxRefPtr<rsManager> ms_pInstance;

    mpPropertyTree m_Properties;
    s32 m_iGraphicLevel = rsEConfig_VERYLOW;
    oxString m_sLoadedPath;
    boost::signals2::scoped_connection m_LoadedWatch;
    oxString m_sShaderMacros;
    oxString m_sBenchmarkFile;
    boost::signals2::scoped_connection m_BenchmarkWatch;
    bool m_bBenchmarkChanged = false;
    oxString m_sOverridePath;
    bool m_bHasHardwareSummary = false;
    oxString m_sHardwareSummary;
    Signal m_PropertiesRead;
    Signal m_Loaded;
    std::unique_ptr<rsEngineAccess> m_pEngine;
    std::function<void()> m_Rebuild;
};
typedef oxRefPtr<rsManager> rsManagerPtr;
