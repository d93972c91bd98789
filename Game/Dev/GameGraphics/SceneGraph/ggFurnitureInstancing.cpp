// The furniture piece's load from a model of levels, its two instances (joined to the batch of
// its mesh under the texture controller's, the mesh's and the instancing controller's locks, in
// that order), the commercial level's mesh and picture, and the drawing step that feeds the
// instances.
#include <cctype>
#include <string>

#include "Effect.h"
#include "Param.h"
#include "Shader.h"
#include "Texture.h"
#include "dgBatchRenderer.h"
#include "dgInstancingCtrl.h"
#include "ggDummy.h"
#include "ggLodMesh.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "mshBank.h"
#include "mshMeshLoader.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "sgStringBank.h"

namespace
{
// Separates the two halves of a commercial level name. OnMeshLoaded and RequestLod step over it
// with a literal 3, its length, so a marker of another length needs both of them changed.
const char* const k_szFurnitureMarker = "~$~";
const char* const k_szFurniturePictureVariable = "ComDiffTex";

mgTextureCtrl* FurnitureTextures()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetTextureCtrl() : nullptr;
}

// The engine's real locks behind the interface that ConnectInstances works through. A texture
// controller, mesh or instancing controller that does not exist is skipped, in Enter and in Leave
// alike.
class ggEngineFurnitureLocks : public ggFurnitureLocks
{
public:
    void Enter(ELock lock, const mshMesh* mesh) override
    {
        if (lock == E_TEXTURES)
        {
            if (mgTextureCtrl* textures = FurnitureTextures())
                textures->Lock();
        }
        else if (lock == E_MESH)
        {
            if (mesh)
                mesh->GetLock().Enter();
        }
        else if (dgInstancingCtrl* controller = dgInstancingCtrl::s_GetInstance())
            controller->GetLock().Enter();
    }
    void Leave(ELock lock, const mshMesh* mesh) override
    {
        if (lock == E_TEXTURES)
        {
            if (mgTextureCtrl* textures = FurnitureTextures())
                textures->Unlock();
        }
        else if (lock == E_MESH)
        {
            if (mesh)
                mesh->GetLock().Leave();
        }
        else if (dgInstancingCtrl* controller = dgInstancingCtrl::s_GetInstance())
            controller->GetLock().Leave();
    }
};

// Holds one lock for the life of a block, so nested scopes release in the reverse of the order
// they were taken, on early returns too. Copying is deleted because a copy would leave the same
// lock a second time.
class FurnitureLockScope
{
public:
    FurnitureLockScope(ggFurnitureLocks& locks, ggFurnitureLocks::ELock lock, const mshMesh* mesh)
        : m_Locks(locks)
        , m_eLock(lock)
        , m_pMesh(mesh)
    {
        m_Locks.Enter(m_eLock, m_pMesh);
    }
    ~FurnitureLockScope() { m_Locks.Leave(m_eLock, m_pMesh); }
    FurnitureLockScope(const FurnitureLockScope&) = delete;
    FurnitureLockScope& operator=(const FurnitureLockScope&) = delete;

private:
    ggFurnitureLocks& m_Locks;
    ggFurnitureLocks::ELock m_eLock;
    const mshMesh* m_pMesh;
};

// The mesh the model's mesh node of that name holds, empty when it holds none yet.
mshMeshPtr FurnitureModelMesh(const sgNode& source, const oxString& name)
{
    for (u32 i = 0; i < source.GetNbChild(); ++i)
    {
        const sgNodePtr child = source.FindChild(i);
        if (child && child->IsClassCompatible(sgEObjectClassID_MESH) && child->GetName() == name)
            return static_cast<const sgMesh&>(*child).GetMesh();
    }
    return mshMeshPtr();
}

std::string FurnitureLower(const char* text)
{
    std::string lower = text ? text : "";
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII letters.
    for (char& c : lower)
        c = (char)std::tolower((unsigned char)c);
    return lower;
}

// The picture the level names bound to "ComDiffTex" of the batch's own shader, when its effect
// declares that variable. A name without the marker is reported by the cut; a picture that does
// not load is an Error and leaves the binding as it was.
void BindFurniturePicture(const dgInstancing& instance, const oxString& level)
{
    dgInstancingBatch* batch = instance.GetBatch();
    dgBatchRenderer* renderer = batch ? batch->GetRenderer() : nullptr;
    ShaderDx11::Shader* shader = renderer ? renderer->GetShader().get() : nullptr;
    const WrapperDx11::EffectPtr effect = shader ? shader->GetEffect() : WrapperDx11::EffectPtr();
    ID3DX11Effect* fx = effect ? effect->GetFX() : nullptr;
    ID3DX11EffectVariable* variable = fx ? fx->GetVariableByName(k_szFurniturePictureVariable) : nullptr;
    // The effects library answers an unknown name with an invalid variable object rather than
    // null, hence IsValid. Testing this before the cut means a shader without the variable neither
    // parses the name nor loads a picture.
    if (!variable || !variable->IsValid())
        return;
    oxString path;
    if (ggFurniture::s_CutCommercialName(level.c_str(), path) != ggFurniture::E_CUT_PICTURE)
        return;
    mgTextureCtrl* textures = FurnitureTextures();
    const WrapperDx11::TexturePtr picture = textures ? textures->LoadTexture(path) : WrapperDx11::TexturePtr();
    if (!picture || !picture->GetResource())
    {
        OX_ERROR("GAMEGRAPHICS", "ggFurniture: the advertisement picture '%s' of level '%s' cannot be loaded",
                 path.c_str(), level.c_str());
        return;
    }
    // A texture parameter already on the shader is reused and just gets the new picture. The cast
    // also yields null for a parameter of another type, which is then replaced below.
    if (auto* held = dynamic_cast<ShaderDx11::ShaderTextureParam*>(shader->FindParam(k_szFurniturePictureVariable)))
    {
        held->SetTexture(picture);
        return;
    }
    // TakeParam detaches the old parameter before the new one is appended under the same name, so
    // the shader does not hold two of that name; the detached one is deleted here.
    ShaderDx11::Param* old = shader->TakeParam(k_szFurniturePictureVariable);
    auto* fresh = OX_NEW(25) ShaderDx11::ShaderTextureParam(picture);
    fresh->SetName(oxString(k_szFurniturePictureVariable));
    fresh->SetVariable(variable);
    shader->AppendParam(fresh);
    OX_DELETE(old);
}
} // namespace

ggFurnitureLocks& ggFurnitureLocks::s_Engine()
{
    static ggEngineFurnitureLocks s_Locks;
    return s_Locks;
}

ggFurniture::~ggFurniture() { ReleaseInstances(); }

void ggFurniture::ReleaseInstances()
{
    if (!m_MainInstance.IsBatchable())
        return;
    m_MainInstance.Disconnect();
    if (m_ShadowInstance.IsBatchable())
        m_ShadowInstance.Disconnect();
}

// Tells whether a model's children can serve as levels. A single child only has to be a mesh,
// whatever its name. With several children there must be at least one mesh, and every mesh name
// must end in _L1 to _L4 in either case: "Chair_L2" passes, while "Chair_L5" or a bare "_L2"
// fails. Children that are not meshes are ignored.
bool ggFurniture::s_HasLevelNames(const sgNode& source)
{
    u32 meshes = 0;
    bool named = true;
    for (u32 i = 0; i < source.GetNbChild(); ++i)
    {
        const sgNodePtr child = source.FindChild(i);
        if (!child || !child->IsClassCompatible(sgEObjectClassID_MESH))
            continue;
        ++meshes;
        const char* name = child->GetName().c_str();
        const size_t length = std::char_traits<char>::length(name);
        named = named && length > 3 && name[length - 3] == '_' &&
                (name[length - 2] == 'L' || name[length - 2] == 'l') && name[length - 1] >= '1' &&
                name[length - 1] <= '4';
    }
    return source.GetNbChild() == 1 ? meshes == 1 : meshes > 0 && named;
}

bool ggFurniture::IsCommercial() const
{
    // HasLod is asked first so that no name is read for a level the piece does not have. The match
    // ignores case and may lie anywhere in the name.
    return HasLod(m_uCurrentLevel) &&
           FurnitureLower(GetLodName(m_uCurrentLevel).c_str()).find("f_mkt_pub") != std::string::npos;
}

bool ggFurniture::Load(const sgNodePtr& source, sgGraphEngine* graph, bool loadNow)
{
    (void)graph;
    const ggManager* root = ggManager::s_GetInstanceIfAny();
    // The manager's switch can only turn immediate loading on; a caller's true is never withdrawn.
    if (root && root->IsFurnitureLoadNow())
        loadNow = true;
    const bool loaded = ggLodMesh::Load(source, loadNow);
    if (!loaded)
        return false;
    // The finest level whose mesh came with the model is shown at once rather than loaded again.
    for (u32 level = GetBestLod(); level < 4 && !loadNow; ++level)
    {
        const mshMeshPtr mesh = HasLod(level) ? FurnitureModelMesh(*source, GetLodName(level)) : mshMeshPtr();
        if (!mesh)
            continue;
        SetLod(level, false);
        SetMesh(GetLodName(level), mesh);
        break;
    }
    // A model without a name of its own (a load root) gives its finest level's.
    oxString name = source->GetName();
    if (name.IsEmpty() || name == sgGetStringBank().GetEmptyName())
        name = GetLodName(GetBestLod());
    SetName(name + oxString("_F"));
    LoadDummies(source, ggDummyServices::s_FromRoot());
    SetShadowCast(false);
    // Comes after the level and mesh are set, since the batch key and the mesh are taken from
    // them. The result is not checked: a piece whose mesh is still to come loads successfully and
    // is connected later through OnLodLoaded.
    InitInstancing(loadNow);
    return true;
}

// Pieces with equal keys are meant to share a batch, so ordinary levels use the mesh's key. A null
// mesh gives an empty key for an ordinary level, and ConnectInstances connects nothing for that.
oxString ggFurniture::InstanceKey(const mshMeshPtr& mesh) const
{
    // A commercial level shares its mesh with other pictures: its batch is its own.
    if (IsCommercial())
        return GetLodName(m_uCurrentLevel);
    return mesh ? mesh->GetKey() : oxString();
}

// Connects both handles under one key and reports whether mesh and key were usable; the results of
// the two Connect calls do not enter into it. Callers pass an empty pictureLevel when no picture
// is to be bound.
bool ggFurniture::ConnectInstances(const mshMeshPtr& mesh, const oxString& key, const oxString& pictureLevel,
                                   ggFurnitureLocks& locks)
{
    bool connected = false;
    // Taken outermost and held until return, because the picture is bound at the end under this
    // lock. The mesh and instancing locks belong to the inner blocks and are already released by
    // then. Any other code that nests these locks has to keep the same order, or two threads can
    // block each other.
    FurnitureLockScope textures(locks, ggFurnitureLocks::E_TEXTURES, nullptr);
    if (mesh)
    {
        FurnitureLockScope meshLock(locks, ggFurnitureLocks::E_MESH, mesh.get());
        if (!key.IsEmpty())
        {
            FurnitureLockScope instancing(locks, ggFurnitureLocks::E_INSTANCING, mesh.get());
            m_MainInstance.Connect(key, mesh.get(), false);
            m_ShadowInstance.Connect(key, mesh.get(), true);
            // Connected instances start hidden and appear only when UpdateInstances gives them the
            // piece's world matrix, so none is shown at a place this piece has not set.
            m_MainInstance.SetVisible(false);
            m_ShadowInstance.SetVisible(false);
            connected = true;
        }
    }
    if (connected && !pictureLevel.IsEmpty())
        BindFurniturePicture(m_MainInstance, pictureLevel);
    return connected;
}

bool ggFurniture::InitInstancing(bool loadNow, ggFurnitureLocks& locks)
{
    const ggManager* root = ggManager::s_GetInstanceIfAny();
    if (!root)
    {
        OX_ERROR("GAMEGRAPHICS", "ggFurniture::InitInstancing : ggManager was not available");
        return false;
    }
    mshMeshPtr mesh = GetMesh();
    // For a deferred load the mesh comes from the preloaded entry instead of the piece itself. If
    // that entry holds no mesh yet, nothing is connected and the call returns false.
    if (!loadNow && !root->IsFurnitureLoadNow() && m_pPreloaded)
        mesh = m_pPreloaded->GetMesh();
    // The picture is bound only in tool mode 0 and only for a deferred load; otherwise the empty
    // level name makes ConnectInstances skip that step.
    const bool picture = IsCommercial() && root->GetToolMode() == 0 && !loadNow;
    return ConnectInstances(mesh, InstanceKey(mesh), picture ? GetLodName(m_uCurrentLevel) : oxString(), locks);
}

bool ggFurniture::InitInstancing(const mshMeshPtr& loaded, ggFurnitureLocks& locks)
{
    const ggManager* root = ggManager::s_GetInstanceIfAny();
    if (!root)
    {
        OX_ERROR("GAMEGRAPHICS", "ggFurniture::InitInstancing : ggManager was not available");
        return false;
    }
    // With synchronous instancing on, the piece's current mesh wins over the one handed in, and
    // the key is built from whichever was chosen.
    const mshMeshPtr mesh = root->IsFurnitureSyncInstancing() ? GetMesh() : loaded;
    const bool picture = IsCommercial() && root->GetToolMode() == 0;
    return ConnectInstances(mesh, InstanceKey(mesh), picture ? GetLodName(0) : oxString(), locks);
}

void ggFurniture::OnLodLoaded(const mshMeshPtr& mesh)
{
    // False means no ggManager, no mesh or an empty key. The message below looks at the mesh
    // alone, so a missing manager is logged by InitInstancing first and then again here.
    if (InitInstancing(mesh))
        return;
    if (mesh)
        OX_ERROR("GAMEGRAPHICS", "Async init failed (%s)!", mesh->GetKey().c_str());
    else
        OX_ERROR("GAMEGRAPHICS", "No Mesh Indirect");
}

bool ggFurniture::TakeArrivedLod()
{
    // The base class makes the arrived mesh current first; only then can GetMesh hand it on to the
    // instances.
    if (!ggLodMesh::TakeArrivedLod())
        return false;
    OnLodLoaded(GetMesh());
    return true;
}

void ggFurniture::OnMeshLoaded(const mshMeshPtr& mesh, ggLodMeshLoadingObserver* observer)
{
    if (!mesh)
        return;
    if (!HasLod(m_uCurrentLevel))
    {
        // A piece made of its loaded children takes the mesh it was given as its own.
        SetMesh(GetName(), mesh);
        return;
    }
    const std::string level = GetLodName(m_uCurrentLevel).c_str();
    const size_t where = level.find(k_szFurnitureMarker);
    if (!IsCommercial() || where == std::string::npos)
    {
        ggLodMesh::OnMeshLoaded(mesh, observer);
        return;
    }
    // A commercial level's mesh is the one named after the marker.
    const std::string part = FurnitureLower(level.substr(where + 3).c_str());
    if (FurnitureLower(mesh->GetKey().c_str()) == part ||
        FurnitureLower(mesh->GetKey().c_str()) == FurnitureLower(level.c_str()))
        KeepArrived(mesh);
}

void ggFurniture::RequestLod()
{
    if (!IsCommercial())
    {
        // Remembered so that a mesh set during the base call can be told from one that was there
        // before. If the pointer is unchanged, the level is still on its way or was current
        // already, and the instances are left alone.
        const mshMeshPtr before = GetMesh();
        ggLodMesh::RequestLod();
        // A level the bank held is shown at once: the instances follow it now.
        if (GetMesh() && GetMesh() != before)
            OnLodLoaded(GetMesh());
        return;
    }
    const oxString& level = GetLodName(m_uCurrentLevel);
    const std::string name = level.c_str();
    const size_t where = name.find(k_szFurnitureMarker);
    OX_ASSERT_TEXT(where != std::string::npos, "GameGraphics", "uWhere != U32_ERROR", "Wrong format!");
    // The assertion alone does not end the function, so a commercial name without the marker takes
    // the ordinary request here.
    if (where == std::string::npos)
    {
        ggLodMesh::RequestLod();
        return;
    }
    const oxString part(name.substr(where + 3).c_str());
    const oxString key = mshBank::Lower(level);
    mshBank* bank = mshBank::GetInstance();
    // The mesh loaded already (under the whole name or its own) is shown at once.
    mshMeshIndirectPtr held = bank ? bank->Find(key) : mshMeshIndirectPtr();
    // An entry can exist in the bank before its mesh does, so an entry without a mesh also leads
    // to the second lookup, by the part after the marker.
    if (!held || !held->GetMesh())
        held = bank ? bank->FindLower(part) : mshMeshIndirectPtr();
    if (const mshMeshPtr mesh = held ? held->GetMesh() : mshMeshPtr())
    {
        SetMesh(level, mesh);
        OnLodLoaded(mesh);
        return;
    }
    mshMeshLoader* loader = mshMeshLoader::GetInstance();
    ggLodMeshLoadingObserverPtr observer =
        loader ? ggLodMeshLoadingObserver::s_Create() : ggLodMeshLoadingObserverPtr();
    // Without a loader or an observer nothing is requested, and the piece keeps the mesh it has.
    if (!observer)
        return;
    // The owner is set before LoadAsync starts, so the observer already knows its piece when the
    // load finishes.
    observer->SetOwner(ggLodMeshPtr(this));
    loader->LoadAsync(key, mshBank::Lower(part), mshMeshIndirectPtr(), observer);
}

// Chooses between drawing through the batches and drawing the node itself. True means the node
// goes on as an ordinary one; false tells Cull that the instances took over and the children need
// no visit. An invisible piece returns true without touching its instances.
bool ggFurniture::UpdateInstances(sgCullContext& context)
{
    if (!IsVisible())
        return true;
    dgInstancingCtrl* controller = dgInstancingCtrl::s_GetInstance();
    // The same lock that ConnectInstances takes innermost, so a piece is not shown or hidden while
    // its handles are being connected. It is released by hand, so a return added between here and
    // Leave would keep it locked.
    if (controller)
        controller->GetLock().Enter();
    // All four conditions must hold, and opacity must be exactly 1. UpdateFade yields exactly 1
    // before the fade starts, so a piece at 0.9 already leaves the batch and is drawn as a node
    // with its own fade.
    const bool instanced = m_uCurrentLevel == 0 && m_MainInstance.IsBatchable() &&
                           ggRenderFlagOn(ggERenderFlag_FurnitureInstancing, true) && m_fOpacity == 1.f;
    if (instanced)
    {
        // Clearing the acceptance keeps the node from being drawn a second time beside its
        // instance. Since it then no longer counts as accepted, the piece is entered in the object
        // list here.
        context.m_bAccepted = false;
        const mmMatrix44& world = GetWorldMatrix();
        m_MainInstance.ShowWithWorldMatrix(world);
        if (m_ShadowInstance.IsBatchable())
        {
            m_ShadowInstance.ShowWithWorldMatrix(world);
        }
        if (context.m_pObjectList)
            context.m_pObjectList->push_back(sgNodePtr(this));
    }
    else
    {
        // Connected instances stay hidden while the node draws itself; otherwise a fading or
        // coarser piece would appear together with its full mesh.
        m_MainInstance.SetVisible(false);
        m_ShadowInstance.SetVisible(false);
    }
    if (controller)
        controller->GetLock().Leave();
    return !instanced;
}
