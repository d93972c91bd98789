/*
 * Runs mesh nodes whose levels load one by one. ApplyLod changes the level and shows a mesh at
 * hand or sends an observer to the loader; the observer has the textures reduced and calls
 * OnMeshLoaded, which parks the mesh under a lock until TakeArrivedLod shows it at a later cull. A
 * mesh that comes too late for its level is dropped at either step. The furniture part takes over
 * the children of a loaded graph and looks for advertisement pictures by mesh name.
 */
#include "ggLodMesh.h"

#include <cctype>
#include <string>

#include "ggDummy.h"
#include "ggLodManager.h"
#include "ggLodNodeFilter.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "ggShaderSettings.h"
#include "Texture.h"
#include "ggTraversalPriorityDepthFirst.h"
#include "mgEngineDx.h"
#include "mgSharedCreate.h"
#include "mgTextureCtrl.h"
#include "mmAABB.h"
#include "mshBank.h"
#include "mshMeshLoader.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "sgAction.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"

oxString& ggLodMesh::GetTypeName(oxString& out) const
{
    out = "ggLodMesh";
    return out;
}

void ggLodMesh::UpdateWorldMatrix()
{
    // An up-to-date node neither moves nor asks its base classes to check the chain again.
    if (!NeedsWorldUpdate())
        return;
    sgMesh::UpdateWorldMatrix();
    NotifyMoved();
    // The dummies follow the node.
    if (m_pDummies)
        m_pDummies->UpdateAll(*this);
}

void ggLodMesh::OnAttached()
{
    sgMesh::OnAttached();
    const u8 flags = GetGraphicFlags();
    // A node attached while hidden is not announced, yet OnDetached always tells the listener, so
    // a listener has to accept a detach without an earlier attach.
    if ((flags & FLAG_VISIBLE) && !(flags & (FLAG_HIDDEN | FLAG_CHANNEL_HIDDEN)))
        NotifyAttached();
}

void ggLodMesh::OnDetached()
{
    sgMesh::OnDetached();
    NotifyDetached();
}

void ggLodMesh::SetHidden(bool hidden)
{
    sgMesh::SetHidden(hidden);
    NotifyHidden(hidden);
    if (m_pDummies)
    {
        if (hidden)
            m_pDummies->HideAll(*this);
        else
            m_pDummies->ShowAll(*this);
    }
}

void ggLodMesh::OnMeshLoaded(const mshMeshPtr& mesh, ggLodMeshLoadingObserver*)
{
    if (!mesh || !HasLod(m_uCurrentLevel))
        return;
    // Both names are lower-cased because RequestLod asks under a lower-cased key while the level
    // names keep the model's case.
    const oxString wanted = mshBank::Lower(GetLodName(m_uCurrentLevel));
    if (mshBank::Lower(mesh->GetKey()) != wanted)
        return; // a level asked for before the current one
    KeepArrived(mesh);
}

// Mesh and name change together under the lock, and a newer arrival replaces one not yet taken.
// The name keeps the model's case, so TakeArrivedLod can compare it with GetLodName directly.
void ggLodMesh::KeepArrived(const mshMeshPtr& mesh)
{
    std::lock_guard<std::mutex> lock(m_ArrivedLock);
    m_pArrived = mesh;
    m_sArrivedName = GetLodName(m_uCurrentLevel);
    m_bArrived.store(true, std::memory_order_release);
}

bool ggLodMesh::TakeArrivedLod()
{
    if (!m_bArrived.load(std::memory_order_acquire))
        return false;
    mshMeshPtr mesh;
    oxString name;
    {
        std::lock_guard<std::mutex> lock(m_ArrivedLock);
        // Clearing the flag inside the lock keeps a later arrival from being lost, as KeepArrived
        // raises it again under the same lock. That lock also gives the ordering, so a relaxed
        // store is enough.
        m_bArrived.store(false, std::memory_order_relaxed);
        mesh.swap(m_pArrived);
        name = m_sArrivedName;
    }
    // The level may have changed between the arrival and this cull; the mesh is then dropped with
    // the local pointer.
    if (!mesh || name != GetLodName(m_uCurrentLevel))
        return false;
    SetMesh(name, mesh);
    return true;
}

void ggLodMesh::ShowWorstLod()
{
    const mshMeshPtr mesh = m_pPreloaded ? m_pPreloaded->GetMesh() : mshMeshPtr();
    if (!mesh)
        return;
    // SetLod rather than ApplyLod, as the mesh is at hand and nothing has to be requested. The
    // test on GetMesh spares a hidden node a new SetMesh in each cull.
    SetLod(GetWorstLod(), false);
    if (GetMesh() != mesh)
        SetMesh(GetLodName(GetWorstLod()), mesh);
}

bool ggLodMesh::Load(const sgNodePtr& source, bool loadNow)
{
    OX_ASSERT_TEXT(source, "CORE", "_pNode != 0", "no model to load the levels from");
    if (!source || !LoadLods(source, loadNow))
        return false;
    SetVisible(true);
    SetName(source->GetName());
    while (GetNbChild() > 0)
        RemoveChild(GetChild(0).Get());
    if (loadNow)
    {
        ApplyLod(GetWorstLod(), true);
        if (const mshMeshPtr mesh = m_pPreloaded ? m_pPreloaded->GetMesh() : mshMeshPtr())
        {
            SetBoundingBox(mesh->GetBoundingBox());
            SetBoundingSphere(mesh->GetBoundingSphere().center, mesh->GetBoundingSphere().radius);
        }
        AttachRenderObject(*this);
        return true;
    }
    // No mesh is preloaded on this path, so the bounds come from the model's own child for the
    // coarsest level and are there before the first mesh arrives.
    for (u32 i = 0; i < source->GetNbChild(); ++i)
    {
        const sgNodePtr child = source->FindChild(i);
        if (!child || child->GetName() != GetLodName(GetWorstLod()))
            continue;
        const bool graphic = child->IsClassCompatible(sgEObjectClassID_GRAPHIC);
        OX_ASSERT_TEXT(graphic, "GAMEGRAPHICS", "pWorstNode->IsClassCompatible(sgEObjectClassID_GRAPHIC)",
                       "Node should be a sgGraphicPtr ");
        if (graphic)
        {
            auto* worst = static_cast<sgGraphic*>(child.Get());
            SetBoundingBox(worst->GetBoundingBox());
            SetBoundingSphere(worst->GetBoundingSphere().center, worst->GetBoundingSphere().radius);
        }
        break;
    }
    AttachRenderObject(*this);
    return true;
}

bool ggLodMesh::ApplyLod(u32 level, bool clamp)
{
    if (!SetLod(level, clamp))
        return false;
    const mshMeshPtr preloaded = m_pPreloaded ? m_pPreloaded->GetMesh() : mshMeshPtr();
    // The node itself keeps a mesh for the coarsest level only. For another level the previous
    // mesh stays in place until the bank or the loader delivers.
    if (m_uCurrentLevel == GetWorstLod() && preloaded)
        SetMesh(GetLodName(m_uCurrentLevel), preloaded);
    else
        RequestLod();
    return true;
}

void ggLodMesh::RequestLod()
{
    mshMeshLoader* loader = mshMeshLoader::GetInstance();
    if (!loader || !HasLod(m_uCurrentLevel))
        return;
    const oxString key = mshBank::Lower(GetLodName(m_uCurrentLevel));
    // A level the bank holds already is shown at once.
    if (mshMeshIndirectPtr held = mshBank::GetInstance() ? mshBank::GetInstance()->Find(key) : mshMeshIndirectPtr())
        if (mshMeshPtr mesh = held->GetMesh())
        {
            SetMesh(GetLodName(m_uCurrentLevel), mesh);
            return;
        }
    ggLodMeshLoadingObserverPtr observer = ggLodMeshLoadingObserver::s_Create();
    if (!observer)
        return;
    // The observer's reference keeps the node alive while the load runs. A change of level cancels
    // nothing; OnMeshLoaded sorts out the stale meshes.
    observer->SetOwner(ggLodMeshPtr(this));
    loader->LoadAsync(key, key, mshMeshIndirectPtr(), observer);
}

namespace
{
// The library's cull of mesh nodes, which the level-of-detail meshes run first.
sgActionHandler MeshCull()
{
    // Taken once, on first use, from a temporary controller and then shared by all nodes. Without
    // a cull action the handler is empty, and CullLevels skips that step.
    static const sgActionHandler s_Handler = [] {
        sgActionCtrlPtr controller(OX_NEW(20) sgActionCtrl());
        sgMesh::s_RegisterHandlers(*controller);
        sgAction* cull = controller->GetAction(sgEAction_CULL);
        return cull ? cull->GetHandler(sgEObjectClassID_MESH) : sgActionHandler();
    }();
    return s_Handler;
}
} // namespace

sgActionHandler ggLodMesh::s_MeshCullHandler() { return MeshCull(); }

bool ggLodMesh::Cull(sgCullContext& context, const sgNodePtr* self)
{
    return CullLevels(*this, MeshCull(), context, self);
}

oxString& ggFurniture::GetTypeName(oxString& out) const
{
    out = "ggFurniture";
    return out;
}

// The order is fixed: dummies are read while root still has its children, the loop then moves
// child 0 over until root is empty, and pictures are searched among the children this node has
// gained.
bool ggFurniture::InitFromGraph(const oxRefPtr<sgNode>& root)
{
    if (!root || root->GetNbChild() == 0)
        return false;
    // The model's named points (lamps, smoke) become the piece's dummies.
    LoadDummies(root, ggDummyServices::s_FromRoot());
    while (root->GetNbChild() > 0)
        AddChild(root->GetChild(0));
    ApplyCommercialPictures();
    Invalidate();
    return true;
}

namespace
{
const char* const k_szCommercialMarker = "~$~";
const char* const k_szCommercialFolder = "Data/Commercials/";

bool ggHoldsAdvertising(const std::string& name)
{
    std::string lower = name;
    // The cast keeps negative char values away from tolower, for which they are undefined.
    for (char& c : lower)
        c = (char)std::tolower((unsigned char)c);
    return lower.find("f_mkt_pub") != std::string::npos;
}

u32 ggApplyPictures(sgNode& node, mgTextureCtrl& textures)
{
    u32 given = 0;
    for (u32 i = 0; i < node.GetNbChild(); ++i)
    {
        const sgNodePtr child = node.GetChild(i);
        if (!child)
            continue;
        oxString path;
        if (child->IsClassCompatible(sgEObjectClassID_MESH) &&
            ggFurniture::s_CutCommercialName(child->GetName().c_str(), path) == ggFurniture::E_CUT_PICTURE)
        {
            // A picture that does not load leaves the material's default picture.
            const WrapperDx11::TexturePtr picture = textures.LoadTexture(path);
            if (picture && picture->GetResource())
            {
                // The picture is stored in the node's display state, not in the material, so nodes
                // that share a material can show different pictures.
                static_cast<sgGraphic&>(*child).GetOrCreateDisplayState().m_pPicture = picture;
                ++given;
            }
            else
                OX_ERROR("GAMEGRAPHICS", "ggFurniture: the advertisement picture '%s' of mesh '%s' cannot be loaded",
                         path.c_str(), child->GetName().c_str());
        }
        given += ggApplyPictures(*child, textures);
    }
    return given;
}
} // namespace

// "shop/ad~$~f_bench" gives "Data/Commercials/shop/ad.png", while "ad.jpg~$~f_bench" keeps its
// extension. path is written only for E_CUT_PICTURE; a null name counts as empty and gives
// E_CUT_NONE.
ggFurniture::ECommercialCut ggFurniture::s_CutCommercialName(const char* name, oxString& path)
{
    const std::string whole = name ? name : "";
    const size_t where = whole.find(k_szCommercialMarker);
    if (where == std::string::npos && !ggHoldsAdvertising(whole))
        return E_CUT_NONE;
    OX_ASSERT_TEXT(where != std::string::npos, "GameGraphics", "uWhere != U32_ERROR", "Wrong fromat!");
    const std::string picture = where == std::string::npos ? whole : whole.substr(0, where);
    // The picture part comes from data: it must name a file below the commercials' folder.
    if (picture.empty() || !oxIsConfinedPath(picture))
    {
        OX_ERROR("GAMEGRAPHICS", "ggFurniture: the advertisement picture '%s' of mesh '%s' is not a file below \"%s\"",
                 picture.c_str(), whole.c_str(), k_szCommercialFolder);
        return E_CUT_REFUSED;
    }
    // A picture named without an extension is a PNG; a name that carries one keeps it.
    const size_t slash = picture.find_last_of('/');
    const size_t dot = picture.find_last_of('.');
    // A dot counts only after the last slash: "v1.2/ad" has no extension and becomes
    // "v1.2/ad.png".
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    path = (std::string(k_szCommercialFolder) + picture + (extension ? "" : ".png")).c_str();
    return E_CUT_PICTURE;
}

u32 ggFurniture::ApplyCommercialPictures()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr;
    return textures ? ggApplyPictures(*this, *textures) : 0;
}

// The state is set before the loader runs, so a state the loader sets is not overwritten; without
// a loader, 255 stays as the open request.
void ggFurniture::RequestLoad()
{
    m_uLoadState = 255;
    if (m_pLoader)
        m_pLoader->Load(*this);
}

bool ggFurniture::ReleaseInstancing()
{
    if (!m_pInstancing)
        return false;
    m_pInstancing.reset();
    m_uLoadState = 255;
    return true;
}

boost::shared_ptr<ggLodMeshLoadingObserver> ggLodMeshLoadingObserver::s_Create()
{
    return mgCreateShared<ggLodMeshLoadingObserver>("Game/Dev/GameGraphics/SceneGraph/ggLodMesh");
}

void ggLodMeshLoadingObserver::OnLoaded(mshMeshPtr mesh)
{
    if (!m_pOwner)
        return;
    // Reducing comes first, because once OnMeshLoaded has kept the mesh the main thread may show
    // it. The answer is not used: a null mesh is reported there, and ggLodMesh::OnMeshLoaded then
    // ignores it.
    m_pOwner->DownsampleLODTextures(mesh, this);
    m_pOwner->OnMeshLoaded(mesh, this);
    mesh.reset();
}

void ggLodMeshLoadingObserver::OnMeshLoaded(const mshMeshIndirectPtr& indirection)
{
    OnLoaded(indirection ? indirection->GetMesh() : mshMeshPtr());
}
