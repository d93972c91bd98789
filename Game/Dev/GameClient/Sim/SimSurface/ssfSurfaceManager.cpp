/*
 * Runs the shared side of ground surface building: tuning values, the factories for operations and
 * their infos, the element pools and the generation counter. Init makes the mesh factory and the
 * pools, Ignite reads the settings, connects the move signal and sizes the pools, Stop gives up
 * the kept meshes and spare rooms, and Exit deletes what Init made. Surface position components
 * enter a list when added, which a counter wrap walks to invalidate them. Adding, moving or
 * removing such a component also refreshes the section layouts of its entity.
 */
#include "ssfSurfaceManager.h"

#include <algorithm>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>
#include <new>

#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cbSave.h"
#include "cbSettingDecl.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxMemoryPool.h"
#include "oxStreamIO.h"
#include "sbGridManager.h"
#include "sclCollisionManager.h"
#include "sltCoSectionLayouts.h"
#include "sltLayoutManager.h"
#include "ssfCoSurfacePosition.h"
#include "ssfMeshElement.h"
#include "ssfPlanarMeshFactory.h"
#include "ssfSOExpand.h"
#include "ssfSOExpandMesh.h"
#include "ssfSOExpandSource.h"
#include "ssfSOInfo.h"
#include "ssfSOPatternFill.h"

namespace
{
// The settings ssfSurfaceManager reads at ignition, stored with their defaults when missing.
constexpr cbSettingDecl kSurfaceSettings[] = {
    cbSettingDecl::U32("Render/Surface/Propagation", "2").Added(),
    cbSettingDecl::F32("Render/Surface/PropagationLimit", "0.5").Added(),
    cbSettingDecl::F32("Render/Surface/PropagationFrontDist", "0.2").Added(),
    cbSettingDecl::F32("Render/Surface/PropagationClipDist", "100").Added(),
    cbSettingDecl::U32("Render/Surface/Tesselator", "1").Added(),
    cbSettingDecl::U32("Render/Surface/Expander", "0").Added(),
};

// The byte size of a pool's elements: the stored format's size, or more when the
// element of this build is larger.
u32 PoolElementSize(u32 kind)
{
    // Elements are constructed in place in these rooms, so a room smaller than the class would let
    // one element overwrite the next. A point class of 56 bytes would take 56, one of 32 would
    // still take 40.
    if (kind == ssfMeshElement::E_KIND_POINT)
        return std::max<u32>(ssfSurfaceManager::E_POINT_BYTES, (u32)sizeof(ssfExpandPoint));
    return std::max<u32>(ssfSurfaceManager::E_SEGMENT_BYTES, (u32)sizeof(ssfSourceSegment));
}

// Under AddressSanitizer every released element goes back to its pool, which poisons it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSmKeepSpareElements = false;
#else
constexpr bool kSmKeepSpareElements = true;
#endif
static_assert(ssfMeshElement::E_KIND_COUNT == 2, "one spare list a kind");

ssfCoSurfacePosition* SurfacePositionOf(ceEntity* entity)
{
    return entity ? static_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE))
                  : nullptr;
}

sltCoSectionLayouts* SectionLayoutsOf(ssfCoSurfacePosition* surfacePosition)
{
    ceEntity* entity = surfacePosition ? surfacePosition->GetEntity() : nullptr;
    return entity ? static_cast<sltCoSectionLayouts*>(entity->GetComponent(sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE))
                  : nullptr;
}
} // namespace

struct ssfSurfaceManager::Signals
{
    boost::signals2::signal<void()> m_OnGenerationReset;
    boost::signals2::connection m_MoveConnection;
};

cbSettingTable ssfSurfaceManager::s_GetSettings() { return cbMakeSettingTable(kSurfaceSettings); }

MP_IMPLEMENT_DERIVED_PROPERTY_SET(ssfSurfaceManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(ssfSurfaceManager)

void ssfSurfaceManager::s_FillPropertySet(mpPropertySet<ssfSurfaceManager>& set)
{
    // Ignite reads six of these members again, so a value given earlier for Propagate,
    // PropagationLimit, PropagationFrontDist, PropagationClipDist, Tesselator or Expander may be
    // replaced there. The segment cache switch, TesselatorOMP, Offset and SmoothIteration have no
    // setting and keep theirs.
    set.AddVariable("Propagate", &ssfSurfaceManager::m_uPropagate, 0);
    set.AddVariable("PropagationLimit", &ssfSurfaceManager::m_fPropagationLimit, 0);
    set.AddVariable("PropagationFrontDist", &ssfSurfaceManager::m_fPropagationFrontDist, 0);
    set.AddVariable("PropagationClipDist", &ssfSurfaceManager::m_fPropagationClipDist, 0);
    set.AddVariable("PropagationSegmentCacheEnabled", &ssfSurfaceManager::m_bPropagationSegmentCacheEnabled, 0);
    set.AddVariable("Tesselator", &ssfSurfaceManager::m_uTesselator, 0);
    set.AddVariable("TesselatorOMP", &ssfSurfaceManager::m_uTesselatorOMP, 0);
    set.AddVariable("Offset", &ssfSurfaceManager::m_uOffset, 0);
    set.AddVariable("SmoothIteration", &ssfSurfaceManager::m_uSmoothIteration, 0);
    set.AddVariable("Expander", &ssfSurfaceManager::m_uExpander, 0);
}

ssfSurfaceManager::ssfSurfaceManager(sbSimManagerLinks* links)
    : m_pSimLinks(links)
    , m_pSignals(std::make_unique<Signals>())
{
    m_sName = "ssfSurfaceManager";
}

ssfSurfaceManager::~ssfSurfaceManager()
{
    // The move callback captures this manager, so it is cut before anything it could reach is torn
    // down.
    DisconnectMoveCallback();
    // Spare rooms go back to their pools here, which has to happen while the pools still exist.
    ReleaseKeptExpandMeshes();
    if (m_pMeshFactory)
    {
        m_pMeshFactory->Exit();
        OX_DELETE(m_pMeshFactory);
    }
    for (oxMemoryPool* pool : m_vpElementPools)
        OX_DELETE(pool);
}

bool ssfSurfaceManager::Init()
{
    if (!m_pMeshFactory)
    {
        m_pMeshFactory = OX_NEW(E_POOL_SIM) ssfPlanarMeshFactory();
        m_pMeshFactory->Init();
    }
    if (m_vpElementPools.empty())
    {
        m_vpElementPools.resize(ssfMeshElement::E_KIND_COUNT);
        for (oxMemoryPool*& pool : m_vpElementPools)
            pool = OX_NEW(E_POOL_SIM) oxMemoryPool();
    }
    // While this is false AllocateMeshElement answers null, as the pools have no element size yet.
    m_bPoolsSized = false;
    return ceComponentManager::Init();
}

bool ssfSurfaceManager::Exit()
{
    DisconnectMoveCallback();
    ReleaseKeptExpandMeshes();
    if (m_pMeshFactory)
    {
        m_pMeshFactory->Exit();
        OX_DELETE(m_pMeshFactory);
        // The destructor runs the same teardown again, so the pointer is nulled and the pool list
        // emptied to keep it from deleting either twice.
        m_pMeshFactory = nullptr;
    }
    for (oxMemoryPool* pool : m_vpElementPools)
        OX_DELETE(pool);
    m_vpElementPools.clear();
    m_bPoolsSized = false;
    return ceComponentManager::Exit();
}

bool ssfSurfaceManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    // Assigning a new connection does not end the old one, so without this a second Ignite would
    // have a move handled twice.
    DisconnectMoveCallback();
    if (sbGridManager* grid = sbGridManager::s_FindInstance())
        m_pSignals->m_MoveConnection = grid->ConnectMoveCallback(
            [this](ceEntity* entity, const sbMoveContext& move) { OnEntityMoved(entity, move); });
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        // The member starts at 0 while the declared default is 100, so the default is put in place
        // before the read.
        m_fPropagationClipDist = 100.0f;
        settings->Read(cbDeclared(kSurfaceSettings, "Render/Surface/Propagation"), m_uPropagate);
        settings->Read(cbDeclared(kSurfaceSettings, "Render/Surface/PropagationLimit"), m_fPropagationLimit);
        settings->Read(cbDeclared(kSurfaceSettings, "Render/Surface/PropagationFrontDist"), m_fPropagationFrontDist);
        settings->Read(cbDeclared(kSurfaceSettings, "Render/Surface/PropagationClipDist"), m_fPropagationClipDist);
        settings->Read(cbDeclared(kSurfaceSettings, "Render/Surface/Tesselator"), m_uTesselator);
        settings->Read(cbDeclared(kSurfaceSettings, "Render/Surface/Expander"), m_uExpander);
    }
    else
    {
        // No settings tree: the declared defaults.
        cbReadSettingDefault(cbDeclared(kSurfaceSettings, "Render/Surface/Propagation"), m_uPropagate);
        cbReadSettingDefault(cbDeclared(kSurfaceSettings, "Render/Surface/PropagationLimit"), m_fPropagationLimit);
        cbReadSettingDefault(cbDeclared(kSurfaceSettings, "Render/Surface/PropagationFrontDist"),
                             m_fPropagationFrontDist);
        cbReadSettingDefault(cbDeclared(kSurfaceSettings, "Render/Surface/PropagationClipDist"),
                             m_fPropagationClipDist);
        cbReadSettingDefault(cbDeclared(kSurfaceSettings, "Render/Surface/Tesselator"), m_uTesselator);
        cbReadSettingDefault(cbDeclared(kSurfaceSettings, "Render/Surface/Expander"), m_uExpander);
    }
    if (m_pMeshFactory)
        m_pMeshFactory->Ignite();
    // The kept meshes and spare rooms have no lock. Handing out and taking back compare the caller
    // with this thread, and on another thread use the pools or make and delete the mesh. Igniting
    // from a different thread moves the privilege to that one.
    m_IgniteThread = std::this_thread::get_id();
    m_bKeepsExpandMeshes = true;
    // The pools are sized once for each Init. An Ignite that follows a Stop skips this, so pools
    // that may still have elements out are not set up anew.
    if (!m_bPoolsSized && m_vpElementPools.size() == ssfMeshElement::E_KIND_COUNT)
    {
        for (u32 kind = 0; kind < ssfMeshElement::E_KIND_COUNT; ++kind)
            m_vpElementPools[kind]->Init(PoolElementSize(kind), (s32)E_ELEMENTS_PER_BLOCK);
        m_bPoolsSized = true;
    }
    return result;
}

bool ssfSurfaceManager::Stop()
{
    ReleaseKeptExpandMeshes();
    if (m_pMeshFactory)
        m_pMeshFactory->Stop();
    DisconnectMoveCallback();
    return ceComponentManager::Stop();
}

void ssfSurfaceManager::DisconnectMoveCallback()
{
    if (m_pSignals)
        m_pSignals->m_MoveConnection.disconnect();
}

bool ssfSurfaceManager::IsMoveCallbackConnected() const { return m_pSignals->m_MoveConnection.connected(); }

bool ssfSurfaceManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_SCENE_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("SIM", "ssfSurfaceManager::SceneSerialize: damaged chunk");
        return false;
    }
    if (stream.IsLoading())
        tag.Skip();
    return true;
}

bool ssfSurfaceManager::CanSave(s32) { return true; }

bool ssfSurfaceManager::Reset(s32 keep)
{
    if (!keep)
        m_vpSurfacePositions.clear();
    return true;
}

void ssfSurfaceManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    ssfCoSurfacePosition* surfacePosition = SurfacePositionOf(entity);
    // The call can come for another component of an entity that also has a surface position. Going
    // on then would insert the shape and list the component twice.
    if (!surfacePosition || surfacePosition != component)
        return;
    if (sclCollisionShape* shape = surfacePosition->GetCollisionShape())
        if (sclCollisionManager* collision = sclCollisionManager::s_FindInstance())
            collision->InsertShape(shape);
    RefreshSectionLayouts(surfacePosition, false);
    m_vpSurfacePositions.push_back(surfacePosition);
}

void ssfSurfaceManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ssfCoSurfacePosition* surfacePosition = SurfacePositionOf(entity);
    if (!surfacePosition || surfacePosition != component)
        return;
    if (sclCollisionShape* shape = surfacePosition->GetCollisionShape())
        if (sclCollisionManager* collision = sclCollisionManager::s_FindInstance())
            collision->RemoveShape(shape);
    RefreshSectionLayoutsWith(surfacePosition, nullptr);
    auto found = std::find(m_vpSurfacePositions.begin(), m_vpSurfacePositions.end(), surfacePosition);
    // After Reset(0) a component can be removed that is no longer in the list, so a failed search
    // is normal.
    if (found != m_vpSurfacePositions.end())
        m_vpSurfacePositions.erase(found);
}

ssfSurfaceOperation* ssfSurfaceManager::CreateSurfaceOperation(s32 type)
{
    switch (type)
    {
    case ssfESurfaceType_SO_PATTERNFILL:
        return OX_NEW(E_POOL_SIM) ssfSOPatternFill();
    case ssfESurfaceType_SO_EXPAND:
        return OX_NEW(E_POOL_SIM) ssfSOExpand();
    case ssfESurfaceType_SO_EXPANDSOURCE:
        return OX_NEW(E_POOL_SIM) ssfSOExpandSource();
    case ssfESurfaceType_SO_BRUSH:
        return OX_NEW(E_POOL_SIM) ssfSOBrush();
    default:
        return nullptr;
    }
}

void ssfSurfaceManager::DestroySurfaceOperation(ssfSurfaceOperation* operation)
{
    if (operation)
        OX_DELETE(operation);
}

bool ssfSurfaceManager::EnsureSurfaceOperation(ssfSurfaceOperation*& slot, s32 type)
{
    // A slot with a pattern fill asked for SO_EXPAND has its operation destroyed and replaced, and
    // the result is true. Asked for SO_PATTERNFILL it is untouched and the result is false. True
    // therefore means that the slot was filled anew, even when the type has no class and leaves it
    // null.
    if (slot && slot->GetType() != type)
    {
        slot->Destroy();
        DestroySurfaceOperation(slot);
        slot = nullptr;
    }
    if (slot)
        return false;
    slot = CreateSurfaceOperation(type);
    return true;
}

ssfSOInfo* ssfSurfaceManager::CreateSOInfo(s32 type)
{
    switch (type)
    {
    case ssfESOInfoType_PATTERNFILL:
        return OX_NEW(E_POOL_SIM) ssfSOInfoPatternFill();
    case ssfESOInfoType_EXPAND:
        return OX_NEW(E_POOL_SIM) ssfSOInfoExpand();
    case ssfESOInfoType_EXPANDSOURCE:
        return OX_NEW(E_POOL_SIM) ssfSOInfoExpandSource();
    case ssfESOInfoType_BRUSH:
        return OX_NEW(E_POOL_SIM) ssfSOInfoBrush();
    default:
        return nullptr;
    }
}

void ssfSurfaceManager::DestroySOInfo(ssfSOInfo* info)
{
    if (info)
        OX_DELETE(info);
}

bool ssfSurfaceManager::SerializeSurfaceOperation(ssfSurfaceOperation*& slot, oxStreamIO& stream, cbSave* save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_OPERATION_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("SIM", "ssfSurfaceManager::SerializeSurfaceOperation: damaged chunk");
        return false;
    }
    // An empty slot is written as the base type. Loading that value into a filled slot is no
    // mismatch: EnsureSurfaceOperation then destroys the held operation and leaves the slot null.
    u32 type = slot ? (u32)slot->GetType() : (u32)ssfESurfaceType_SURFACEOPERATION;
    if (stream.SerializeU32(type) != 1)
    {
        OX_ERROR("SIM", "ssfSurfaceManager::SerializeSurfaceOperation: the operation type is missing");
        return false;
    }
    // A slot the caller made holds an operation of its own kind: a stored operation of
    // another kind is refused rather than put in its place, the slot kept as it was. A
    // stored kind without a class still leaves the slot empty.
    const bool operationKind = type == (u32)ssfESurfaceType_SO_PATTERNFILL || type == (u32)ssfESurfaceType_SO_EXPAND ||
                               type == (u32)ssfESurfaceType_SO_EXPANDSOURCE || type == (u32)ssfESurfaceType_SO_BRUSH;
    if (loading && slot && operationKind && (u32)slot->GetType() != type)
    {
        OX_ERROR("SIM",
                 "ssfSurfaceManager::SerializeSurfaceOperation: a stored operation of type %u cannot fill a slot "
                 "of type %u",
                 type, (u32)slot->GetType());
        tag.Skip();
        return false;
    }
    if (loading)
        EnsureSurfaceOperation(slot, (s32)type);
    if (!slot)
    {
        // The stored kind may have written content that nothing here can read, so the rest of the
        // chunk is passed over to leave the stream in step for the next record.
        if (loading)
            tag.Skip();
        return true;
    }
    // The operation is registered before its own content is serialized. A version 0 chunk goes
    // without registration, as does a call without a save.
    if (tag.GetVersion() >= 1 && save)
        save->RegisterObject(slot, ssfSurfaceOperation::E_SAVE_TAG);
    return slot->Serialize(stream, save);
}

ssfSOExpandMesh* ssfSurfaceManager::TakeExpandMesh()
{
    if (m_bKeepsExpandMeshes && !m_vpKeptExpandMeshes.empty() && m_IgniteThread == std::this_thread::get_id())
    {
        ssfSOExpandMesh* mesh = m_vpKeptExpandMeshes.back();
        m_vpKeptExpandMeshes.pop_back();
        return mesh;
    }
    return OX_NEW(E_POOL_SIM) ssfSOExpandMesh(this);
}

void ssfSurfaceManager::ReturnExpandMesh(ssfSOExpandMesh*& mesh)
{
    if (!mesh)
        return;
    mesh->Clear();
    // A few regions a compute: more kept meshes would only hold memory.
    if (m_bKeepsExpandMeshes && m_vpKeptExpandMeshes.size() < 8 && m_IgniteThread == std::this_thread::get_id())
        m_vpKeptExpandMeshes.push_back(mesh);
    else
        OX_DELETE(mesh);
    mesh = nullptr;
}

void ssfSurfaceManager::ReleaseKeptExpandMeshes()
{
    // The flag drops first, so an element released while the meshes are deleted goes to its pool
    // instead of into a spare list that is about to be emptied.
    m_bKeepsExpandMeshes = false;
    for (ssfSOExpandMesh* mesh : m_vpKeptExpandMeshes)
        OX_DELETE(mesh);
    m_vpKeptExpandMeshes.clear();
    for (u32 kind = 0; kind < ssfMeshElement::E_KIND_COUNT; ++kind)
    {
        // These are bare rooms whose elements were already destroyed in ReleaseMeshElement, so
        // they are freed without another destructor call.
        for (void* memory : m_vpSpareElements[kind])
            if (kind < m_vpElementPools.size() && m_vpElementPools[kind])
                m_vpElementPools[kind]->Free(memory);
        m_vpSpareElements[kind].clear();
    }
}

ssfMeshElement* ssfSurfaceManager::AllocateMeshElement(u32 kind)
{
    if (!m_bPoolsSized || kind >= m_vpElementPools.size() || !m_vpElementPools[kind])
        return nullptr;
    void* memory = nullptr;
    if (kind < ssfMeshElement::E_KIND_COUNT && !m_vpSpareElements[kind].empty() &&
        m_IgniteThread == std::this_thread::get_id())
    {
        memory = m_vpSpareElements[kind].back();
        m_vpSpareElements[kind].pop_back();
    }
    else
        memory = m_vpElementPools[kind]->Alloc();
    if (!memory)
        return nullptr;
    if (kind == ssfMeshElement::E_KIND_POINT)
        return new (memory) ssfExpandPoint();
    return new (memory) ssfSourceSegment();
}

void ssfSurfaceManager::ReleaseMeshElement(ssfMeshElement*& element)
{
    if (!element)
        return;
    // The kind is read while the element is alive, since the destructor call below ends it.
    const u32 kind = element->GetKind();
    if (kind >= m_vpElementPools.size() || !m_vpElementPools[kind])
        return;
    element->~ssfMeshElement();
    // The base pointer now stands for the start of the room, so the element classes must keep
    // ssfMeshElement at offset zero. A room allocated on another thread may end up in the spare
    // list too, as both routes draw on the same pool.
    if (kSmKeepSpareElements && kind < ssfMeshElement::E_KIND_COUNT && m_bKeepsExpandMeshes &&
        m_IgniteThread == std::this_thread::get_id())
        m_vpSpareElements[kind].push_back(element);
    else
        m_vpElementPools[kind]->Free(element);
    element = nullptr;
}

void ssfSurfaceManager::AdvanceGeneration()
{
    // 0xFFFFFFFF is reserved as the never built mark, so the counter may not rest on it. From
    // 0xFFFFFFFD it goes to 0xFFFFFFFE and returns; from there it reaches the mark and becomes 0.
    // Stamps of the earlier round could then equal new values, which is why the listed components
    // are invalidated.
    ++m_uGeneration;
    if (m_uGeneration != E_NEVER_BUILT)
        return;
    m_uGeneration = 0;
    for (ssfCoSurfacePosition* surfacePosition : m_vpSurfacePositions)
        if (surfacePosition)
            surfacePosition->Invalidate();
    m_pSignals->m_OnGenerationReset();
}

void ssfSurfaceManager::OnCollisionChanged(const sclCollisionShape* shape)
{
    if (shape)
        AdvanceGeneration();
}

boost::signals2::connection ssfSurfaceManager::ConnectOnGenerationReset(const GenerationResetSlot& slot)
{
    // Calling an empty function object throws, so it is not connected; the caller gets a
    // connection that is not connected.
    if (!slot)
        return boost::signals2::connection();
    return m_pSignals->m_OnGenerationReset.connect(slot);
}

void ssfSurfaceManager::SeedLayoutGenerator(u32 seed)
{
    if (sltLayoutManager* layouts = sltLayoutManager::s_FindInstance())
    {
        // The generator belongs to the layout manager, not to one surface, so it is seeded again
        // before a refresh. Without this a layout would depend on what drew from the generator
        // before it.
        layouts->GetGenerator().Seed(seed);
        layouts->GetGenerator().Reload();
    }
}

void ssfSurfaceManager::RefreshSectionLayouts(ssfCoSurfacePosition* surfacePosition, bool force)
{
    sltCoSectionLayouts* layouts = SectionLayoutsOf(surfacePosition);
    // Layouts are found only through a non-null surfacePosition, so the last test may use it
    // without a check of its own. A component without surfaces is left alone, as there is nothing
    // to lay out.
    if (!layouts || (!force && layouts->IsFrozen()) || !surfacePosition->HasSurfaces())
        return;
    surfacePosition->Invalidate();
    SeedLayoutGenerator(layouts->GetSeed());
    layouts->Rebuild(true);
}

void ssfSurfaceManager::RefreshSectionLayoutsWith(ssfCoSurfacePosition* surfacePosition,
                                                  sltLayoutDefinition* definition)
{
    sltCoSectionLayouts* layouts = SectionLayoutsOf(surfacePosition);
    if (!layouts)
        return;
    if (definition)
    {
        // A new definition is not set on a component without surfaces, while a null one is set
        // regardless.
        if (!surfacePosition->HasSurfaces())
            return;
        surfacePosition->Invalidate();
        SeedLayoutGenerator(layouts->GetSeed());
    }
    layouts->SetDefinition(definition);
}

void ssfSurfaceManager::RegisterCollisionShape(ssfCoSurfacePosition* surfacePosition)
{
    sclCollisionShape* shape = surfacePosition ? surfacePosition->GetCollisionShape() : nullptr;
    sclCollisionManager* collision = sclCollisionManager::s_FindInstance();
    if (!shape || !collision)
        return;
    // Removing first keeps a shape that is already in the grid from being entered twice.
    collision->RemoveShape(shape);
    collision->InsertShape(shape);
}

void ssfSurfaceManager::OnEntityMoved(ceEntity* entity, const sbMoveContext&)
{
    // A move rebuilds even frozen layouts, since force is true; entities without a surface
    // position are passed over.
    if (ssfCoSurfacePosition* surfacePosition = SurfacePositionOf(entity))
        RefreshSectionLayouts(surfacePosition, true);
}
