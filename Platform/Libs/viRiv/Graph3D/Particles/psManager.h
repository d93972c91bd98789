#pragma once
// The single owner of the particle world: the systems loaded from .particles files by path,
// the table of material descriptions all emitters share, the emitter order that decides the
// drawing order of materials, the two gradient textures and the systems changed since the
// last update. Reached through ms_pInstance, which stays null (particles off) on the adapters
// the constructor refuses.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Surface.h"
#include "mmAABB.h"
#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxVector.h"
#include "psEmitterInstance.h"
#include "psGeometryManager.h"
#include "psMaterialDesc.h"
#include "psRenderManager.h"
#include "psSystem.h"
#include "psSystemInstance.h"

struct mmRay;

class psManager : public oxRefCounted
{
public:
    enum : u32
    {
        k_GradientWidth = 256,
        k_GradientHeight = 512,
    };
    // Called after a system was loaded or added, with its path.
    typedef void (*SystemChangeCallback)(const oxString& path, psSystem* system);

    static psManager* ms_pInstance;

    psManager();
    ~psManager() override;

    // Adapters on which particles stay off for the whole run.
    static bool IsAdapterRefused(u32 vendorId, u32 deviceId);

    // The gradient textures and the default system.
    void Init();
    // Empties every table; leaves the manager as made.
    void Exit();

    // ---- Systems and files ----
    // "data/gfx/particles/" + name + ".particles", normalised.
    static oxString GetNamedSystemPath(const oxString& name);
    // The normalised path's system, loaded when it is not there yet; empty when missing or unreadable.
    psSystemPtr GetParticleSystem(const oxString& path);
    psSystemPtr LoadParticleSystem(const oxString& path);
    // The file's current content replaces the system stored under path; empty (old system kept)
    // when the file cannot be read or has another emitter count.
    psSystemPtr ReloadParticleSystem(const oxString& path);
    bool SaveParticleSystem(const oxString& path, psSystem& system);
    // The stored box of a file, or the empty box; nothing is kept.
    mmAABB ReadParticleSystemBounds(const oxString& path);
    void AddParticleSystem(const oxString& path, const psSystemPtr& system);
    // The key of the system in the systems map, or "".
    oxString GetParticleSystemPath(const psSystem* system) const;
    // Test seam: tests hear the systems added and removed; the game sets none.
    void SetSystemChangeCallback(SystemChangeCallback callback) { m_pSystemChangeCallback = callback; }
    const psSystemPtr& GetDefaultSystem() const { return m_pDefaultSystem; }
    // A new emitter of system with the default look; the caller adds it to the system.
    psEmitterPtr CreateDefaultEmitter(psSystem* system);

    // ---- Materials and emitter order ----
    // The id of the first entry equal to desc, appending a copy when there is none.
    u32 GetMaterialId(const psMaterialDesc& desc, psEmitter* emitter);
    // The emitter's position in the emitter order, appending it when absent.
    s32 GetEmitterIndex(const psEmitter* emitter);
    // The entry of id (the default description, after an assertion, for an id outside the table).
    const psMaterialDesc& GetMaterial(u32 id) const;
    u32 GetMaterialCount() const { return (u32)m_vMaterials.size(); }
    const oxVector<const psEmitter*>& GetEmitterOrder() const { return m_vEmitterOrder; }
    // Emitters i and j of system exchange their places in the drawing order.
    void SwapEmitterOrder(psSystem& system, u32 i, u32 j);

    // ---- Changed systems ----
    void MarkSystemDirty(psSystem* system);
    const oxVector<psSystemPtr>& GetDirtySystems() const { return m_vDirtySystems; }

    // ---- Gradients ----
    // The row of the gradient texture that holds these 256 samples (mgColor words), written
    // when no row matches yet. Gradient 1 keeps the red byte and gradient 2 the green byte
    // of texture 0; gradient 3 whole colours of texture 1. Row 0 (white) when the samples are
    // not 256 long or the texture has no free row (one Error per texture).
    u32 GetGradientRow1(const oxVector<u32>& samples) { return GetGradientRow(0, samples); }
    u32 GetGradientRow2(const oxVector<u32>& samples) { return GetGradientRow(1, samples); }
    u32 GetGradientRow3(const oxVector<u32>& samples) { return GetGradientRow(2, samples); }
    P2f GetGradientTextureSize() const { return P2f((f32)k_GradientWidth, (f32)k_GradientHeight); }
    WrapperDx11::TexturePtr GetGradientTexture(s32 key) const;

    // ---- System instances ----
    // An instance of the path's system at position, registered; empty when there is no system.
    psSystemInstancePtr CreateSystemInstance(const oxString& path, const P3f& position, bool editable);
    psSystemInstancePtr CreateSystemInstance(const oxString& path, bool editable);
    psSystemInstancePtr CreateDefaultSystemInstance(const P3f& position, bool editable);
    psSystemInstancePtr CreateDefaultSystemInstance(bool editable);
    // The instance bound to the name, else a new one of "data/gfx/particles/<name>.particles".
    psSystemInstancePtr CreateSystemInstanceByName(const oxString& name, bool editable);
    void BindSystemInstance(const oxString& name, const psSystemInstancePtr& instance);
    void UnbindSystemInstance(const oxString& name);
    void RegisterSystemInstance(psSystemInstance* instance);
    void UnregisterSystemInstance(psSystemInstance* instance);
    // The instance shows the particles it has under a dying copy of its system, makes no new
    // ones and is dropped once they expired.
    void KillSystemInstance(const psSystemInstancePtr& instance);
    // The registered instance whose world box the segment meets nearest to its origin.
    psSystemInstance* PickSystemInstance(const mmRay& segment, P3f& hit) const;
    // Registered instances of the system (empty when none).
    oxVector<psSystemInstance*> GetSystemInstances(const psSystem* system) const;
    oxVector<psSystemInstance*> GetAllSystemInstances() const;
    u32 GetSystemInstanceEntryCount() const { return (u32)m_mSystemInstances.size(); }
    void SetRestartFinished(bool on) { m_bRestartFinished = on; }

    // ---- Emitter instances ----
    void RegisterEmitterInstance(psEmitterInstance* instance);
    void RegisterEmitterInstanceWithData(psEmitterInstance* instance, const psParticleRecord* records, u32 count);
    void UnregisterEmitterInstance(psEmitterInstance* instance);
    void EnableEmitter(psEmitter* emitter);
    void DisableEmitter(psEmitter* emitter);
    void AddEmitterToInstances(psSystem* system, const psEmitterPtr& emitter);
    void RemoveEmitterFromInstances(psSystem* system, psEmitter* emitter);
    void RestartSystemInstances(psSystem* system);
    static bool HasStartAfter(const psEmitterInstance* instance);
    oxVector<psEmitterInstance*> GetEmitterInstances(const psEmitter* emitter) const;
    u32 GetWaitingCount() const { return (u32)m_vWaitingInstances.size(); }
    u32 GetDyingCount() const { return (u32)m_vDyingInstances.size(); }
    psGeometryManager* GetGeometryManager() const { return m_pGeometryManager.Get(); }
    psRenderManager* GetRenderManager() const { return m_pRenderManager.Get(); }

    // ---- Per frame ----
    // Advances the fixed-step clock in steps of 0.05 s, moving dynamic particles at each step.
    void UpdateFixedStep(f32 dt);
    void Update(f32 time);
    void Dump(const char* text) const;

    // ---- Clocks ----
    f32 GetGameClock() const { return m_fGameClock; }
    f32 GetFixedStepClock() const { return m_fFixedStepClock; }
    f32 GetFixedStepRemainder() const { return m_fFixedStepRemainder; }
    f32 GetFixedStep() const { return m_fFixedStep; }

    // ---- Options ----
    bool IsAsyncTextureLoading() const { return m_bAsyncTextures; }
    void SetAsyncTextureLoading(bool async) { m_bAsyncTextures = async; }

private:
    bool TryStartWaitingInstance(psEmitterInstance& instance);
    void ProcessDirtySystems();
    // Moves the instances of the old system's emitters onto the new system's, by position.
    void MoveInstancesToSystem(const psSystem& from, const psSystem& to);
    u32 GetGradientRow(u32 gradient, const oxVector<u32>& samples);
    void CreateGradientTextures();
    // Copies row of the CPU copy of texture key into the texture.
    void WriteGradientRow(s32 key, u32 row);
    // Reads a whole system record from path; empty (the load or reload error logged) when it fails.
    psSystemPtr ReadSystemFile(const oxString& path, bool reload);

    typedef std::unordered_map<std::string, psSystemPtr> SystemMap;

    struct SystemEntry
    {
        psSystemPtr m_pSystem;
        oxVector<psSystemInstance*> m_vInstances;
    };
    struct EmitterEntry
    {
        psEmitterPtr m_pEmitter;
        oxVector<psEmitterInstance*> m_vInstances;
    };

    std::map<const psSystem*, SystemEntry> m_mSystemInstances;
    std::map<const psEmitter*, EmitterEntry> m_mEmitterInstances;
    oxRefPtr<psRenderManager> m_pRenderManager;
    oxRefPtr<psGeometryManager> m_pGeometryManager;
    oxVector<psMaterialDesc> m_vMaterials;
    SystemMap m_mSystems;
    // Gradient textures 0 and 1 with their CPU copies (rows of 256 words, top first).
    WrapperDx11::TexturePtr m_apGradientTextures[2];
    std::vector<u32> m_avGradientPixels[2];
    WrapperDx11::SurfacePtr m_apGradientSurfaces[2];
    bool m_abGradientFullReported[2] = {false, false};
    // Rows used by gradients 1, 2 and 3.
    u32 m_auGradientRows[3] = {0, 0, 0};
    oxVector<const psEmitter*> m_vEmitterOrder;
    oxVector<psSystemPtr> m_vDirtySystems;
    psSystemPtr m_pDefaultSystem;
    SystemChangeCallback m_pSystemChangeCallback = nullptr;
    std::unordered_map<std::string, bool> m_mMissingFiles;
    bool m_bAsyncTextures = false;
    f32 m_fGameClock = 0.f;
    f32 m_fFixedStepClock = 0.f;
    f32 m_fFixedStep = 0.05f;
    f32 m_fFixedStepRemainder = 0.f;
    oxVector<psEmitterInstancePtr> m_vWaitingInstances;
    std::unordered_map<std::string, psSystemInstancePtr> m_mBindings;
    oxVector<psSystemInstancePtr> m_vDyingInstances;
    bool m_bRestartFinished = false;
};
