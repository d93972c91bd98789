#pragma once
// The draw list of the particles: one item per material, and, for translucent instances that
// cover each other on screen, one item per instance, back to front. The pass runs on the
// "ParticlesPool" worker (or inline) over a snapshot the render thread takes in SetInput: per
// material its GPU buffer and its instances' ranges and projection inputs, so no table of the
// geometry manager is read off the main thread.
#include <atomic>
#include <utility>

#include <boost/shared_ptr.hpp>

#include "VertexBuffer.h"
#include "mgViewport.h"
#include "mmAABB.h"
#include "mmMatrix44.h"
#include "mmSphere.h"
#include "oxCriticalSection.h"
#include "oxNotificationObject.h"
#include "oxThreadPool.h"
#include "oxVector.h"
#include "psMaterialDesc.h"

class psSystemInstance;

struct psRenderItem
{
    typedef std::pair<u32, u32> Range; // start, count
    psMaterialDesc m_oMaterial;
    WrapperDx11::VertexBufferPtr m_pBuffer;
    // Empty: the whole buffer.
    oxVector<Range> m_vRanges;
    // Identity of the system instance the item was made for (compared, never followed); null
    // once the list is handed out.
    const psSystemInstance* m_pSystemInstance = nullptr;
    f32 m_fScreenX = 0.f, m_fScreenY = 0.f, m_fHalfWidth = 0.f, m_fHalfHeight = 0.f;
    mmSphere m_oSphere;
    f32 m_fDepth = 0.f;
    f32 m_afScreenBox[4] = {0.f, 0.f, 0.f, 0.f};

    bool operator==(const psRenderItem& other) const;
};

// What the pass knows of one registered instance of a material.
struct psSortInstance
{
    const psSystemInstance* m_pSystemInstance = nullptr;
    psRenderItem::Range m_Range{0, 0};
    mmSphere m_oSphere;
    P3f m_vPosition{0.f, 0.f, 0.f};
    mmAABB m_oBounds;
    // Material ids of the system instance's emitter instances, in its order.
    oxVector<s32> m_vEmitterMaterials;
};

struct psSortMaterial
{
    psMaterialDesc m_oDesc;
    WrapperDx11::VertexBufferPtr m_pBuffer;
    oxVector<psSortInstance> m_vInstances;
    // An emitter instance of the first instance's system instance is translucent.
    bool m_bTranslucentSystem = false;
};

struct psSortCamera
{
    mmMatrix44 m_ViewProj;
    mmMatrix44 m_View;
    P3f m_vPosition{0.f, 0.f, 0.f};
    f32 m_afViewport[4] = {0.f, 0.f, 0.f, 0.f};
};

class psJobSortEmitters : public oxJob
{
public:
    static boost::shared_ptr<psJobSortEmitters> s_Create();
    psJobSortEmitters();
    ~psJobSortEmitters() override;

    // Render thread: the materials in drawing order with their snapshots, and the engine's camera.
    void SetInput(const oxVector<psMaterialDesc>& materials);
    // Render thread: the materials already snapshotted, with a given camera.
    void SetInputSnapshot(const oxVector<psSortMaterial>& materials, const psSortCamera& camera);
    oxVector<psRenderItem> GetResult();
    // The worker loop: one pass per wake-up until stopped.
    bool Run() override;
    void Stop(bool stop);
    void Process();
    void ClearWorkingLists();

    void SetSkipInstanceSort(bool skip) { m_bSkipInstanceSort = skip; }
    void SetThreaded(bool threaded) { m_bThreaded = threaded; }
    bool IsThreaded() const { return m_bThreaded; }
    u32 GetPassCount() const { return m_uPasses.load(); }

    // The snapshot of one material on the render thread.
    static psSortMaterial Snapshot(const psMaterialDesc& desc);
    // Projection of an instance with a camera: false when it is out of view.
    static bool Project(const psSortInstance& instance, const psSortCamera& camera, psRenderItem& item);

private:
    void BuildItems(oxVector<psRenderItem>& whole, oxVector<psRenderItem>& single) const;
    static void FilterOverlaps(oxVector<psRenderItem>& single);
    void CutRanges(oxVector<psRenderItem>& whole, const oxVector<psRenderItem>& single) const;

    oxVector<psSortMaterial> m_vInputMaterials, m_vWorkingMaterials;
    oxVector<psRenderItem> m_vResultItems, m_vWorkingItems;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bSkipInstanceSort{false};
    std::atomic<bool> m_bThreaded{false};
    bool m_bInputWaiting = false;
    oxNotificationObject m_WakeUp;
    oxCriticalSection m_InputLock, m_OutputLock;
    // Held for a whole pass, so passes never overlap.
    oxCriticalSection m_PassLock;
    psSortCamera m_InputCamera, m_WorkingCamera;
    std::atomic<u32> m_uPasses{0};
};

typedef boost::shared_ptr<psJobSortEmitters> psJobSortEmittersPtr;
