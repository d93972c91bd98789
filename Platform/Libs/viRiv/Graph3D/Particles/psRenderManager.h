#pragma once
// Draws all particles material by material as instanced quads with the "Particles" effect,
// translucent effects that cover each other back to front from the sort job's draw list. The
// job runs on the "ParticlesPool" worker when threading is on and threaded sort is set, else
// inline in Render.
#include <memory>

#include <boost/shared_ptr.hpp>

#include "oxFixedString.h"
#include "oxRefCounted.h"
#include "oxThreadPool.h"
#include "psJobSortEmitters.h"

class mgEngineDx;
class mgRenderContext;
class psManager;
namespace WrapperDx11
{
class Effect;
}
namespace ShaderDx11
{
class Shader;
}

class psRenderManager : public oxRefCounted
{
public:
    enum : u32
    {
        k_PassKindMain = 1,
        k_PassKindTranslucent = 2,
        k_PassKindExtra = 2048,
    };

    psRenderManager();
    ~psRenderManager() override;

    void Init();
    void Exit();
    // Draws for pass kinds 1, 2 and 2048 only.
    void Render(u32 passKind, const mgRenderContext* context);

    void SetSkipInstanceSort(bool skip);
    void SetThreadedSort(bool threaded);
    void SetDumpMaterials(bool dump) { m_bDumpMaterials = dump; }
    void SetDrawItemBoxes(bool on) { m_bDrawItemBoxes = on; }
    void SetDrawInstanceBounds(bool on) { m_bDrawInstanceBounds = on; }

    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    const psJobSortEmittersPtr& GetJob() const { return m_pJob; }
    oxThreadPool* GetPool() const { return m_pPool.get(); }
    // The list the last Render drew.
    const oxVector<psRenderItem>& GetLastDrawList() const { return m_vLastDrawList; }
    // The table in drawing order: emitter index, type, on-black, shape, light, blending, gravity,
    // wind, texture.
    static void SortMaterials(oxVector<psMaterialDesc>& materials);
    static const char* GetTechniqueName(const psMaterialDesc& material);

private:
    // Writes the parameters that differ from previous (all without one); true when any was set.
    // Each item's screen box, sphere and extents, every registered instance's sphere and box.
    void DrawDebug(mgEngineDx& engine, const psManager& manager, const oxVector<psRenderItem>& items);
    bool SetParameters(WrapperDx11::Effect& effect, const psMaterialDesc& material, const psMaterialDesc* previous);

    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    oxFixedString m_Name;
    bool m_bDumpMaterials = false;
    bool m_bDrawItemBoxes = false;
    bool m_bDrawInstanceBounds = false;
    bool m_bSkipInstanceSort = false;
    bool m_bThreadedSort = false;
    std::unique_ptr<oxThreadPool> m_pPool;
    psJobSortEmittersPtr m_pJob;
    bool m_bJobQueued = false;
    oxVector<psRenderItem> m_vLastDrawList;
};
