/*
 * Makes the scene node of each kind of display object from its description and keeps it in
 * m_ptrNode. A Setup first runs doObject::Setup, then, for the kinds that have a model, loads it
 * and usually hands the graph to a specialised node, which is placed by the description's
 * transform. Shutdown only takes the node out of its parent. Destroy lets go of the node, and
 * where an owner record may hang on it, that record has to be freed first, because it is reached
 * through the node. Objects may exist without a node, so the calls that use m_ptrNode test it
 * first.
 */
#include "doModelObject.h"

#include "cbGlobalSettings.h"
#include "dbDisplayLinks.h"
#include "dbHighlightDesc.h"
#include "doObjectDesc.h"
#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "ggFundament.h"
#include "ggLodMesh.h"
#include "ggManager.h"
#include "ggNodeKinds.h"
#include "ggPlanet.h"
#include "ggPlanetManager.h"
#include "sgActor.h"
#include "ggSurface.h"
#include "ggTree.h"
#include "oxMem.h"
#include "sgMesh.h"
#include "sltLayoutEntryCarpetPattern.h"
#include "dsSceneUtils.h"
#include "sgGraphic.h"

// The node leaves its parent before the reference is dropped: the parent counts its children too,
// so clearing m_ptrNode alone would leave the model in the scene.
bool doModelObject::Destroy()
{
    if (m_ptrNode)
        m_ptrNode->DetachFromParent();
    m_ptrNode = nullptr;
    return doObject::Destroy();
}

bool doModelObject::SetupModel(const doObjectDesc& desc, bool loadModel)
{
    // With loadModel false the answer is still the base's true, and m_ptrNode stays null.
    const bool result = doObject::Setup(desc);
    if (!result || !loadModel)
        return result;
    m_ptrNode = sgNodePtr(sgGraphic::s_Create());
    dsSceneUtils::s_LoadGraphicObject(m_ptrNode, desc.m_strResourceFile, desc.m_strPlaceholderFile, false);
    const mmTransform& t = desc.m_oTransform;
    m_ptrNode->SetLocalTransform(t.m_Position, t.m_Rotation, t.m_Scale);
    return result;
}

namespace
{
// The model of the description loaded under a fresh node (the placeholder when the model is
// missing); null when neither loads.
sgNodePtr LoadModelGraph(const doObjectDesc& desc)
{
    const sgNodePtr root = sgNode::s_Create();
    if (!dsSceneUtils::s_LoadGraphicObject(root, desc.m_strResourceFile, desc.m_strPlaceholderFile, true))
        return sgNodePtr();
    return root;
}

// An actor holding the loaded graph's nodes, bound to its bones when the graph has them; with
// no engine to build it, the empty actor.
sgNodePtr ActorFromGraph(const sgNodePtr& root)
{
    // The actor is made before the engine is looked for, so the result is never null and callers
    // can place it without a test.
    const oxRefPtr<sgActor> actor = sgActor::s_Create();
    dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    const sgGraphEnginePtr engine = scenes ? scenes->GetGraphEngine() : sgGraphEnginePtr();
    if (engine)
        actor->SetupHierarchy(root, *engine);
    return sgNodePtr(actor.Get());
}

// The description's transform on the node, which waits outside any parent for its collection.
void PlaceLoose(const sgNodePtr& node, const doObjectDesc& desc)
{
    // The raw setter is paired with Invalidate here and in Place below; keep the two together when
    // the transform is written this way.
    node->SetLocalTransformRaw(desc.m_oTransform);
    node->Invalidate();
    node->DetachFromParent();
}
} // namespace

bool doPlanet::Setup(const doObjectDesc& desc)
{
    if (!doObject::Setup(desc))
        return false;
    const sgNodePtr root = LoadModelGraph(desc);
    // This false comes after doObject::Setup has already taken the object to STAGE1, so the object
    // still has to be stepped down with Destroy.
    if (!root)
        return false;
    ggPlanetPtr planet(OX_NEW(0) ggPlanet());
    ggManager* graphics = ggManager::s_GetInstance();
    // The planet manager may be null here, when there is no graphics root; the node is built all
    // the same.
    planet->SetPlanet(graphics ? graphics->GetPlanetManager() : nullptr);
    // The planet node takes a graph of one mesh with one shader; any other graph is shown as a
    // plain actor.
    if (planet->SetModel(root))
    {
        // Child 0 is taken each time because adding it to the planet moves it out of root and the
        // others shift down: with three children, index 0 is read three times. An index counting
        // up would skip every second child.
        while (root->GetNbChild() > 0)
            planet->AddChild(root->GetChild(0));
        planet->InitResources();
        m_ptrNode = sgNodePtr(planet.Get());
    }
    else
        m_ptrNode = ActorFromGraph(root);
    PlaceLoose(m_ptrNode, desc);
    return true;
}

bool doPlanet::Shutdown()
{
    if (m_ptrNode)
        m_ptrNode->DetachFromParent();
    return doObject::Shutdown();
}

namespace
{
// The node's user data must be null or a dsNodeUserData, since the cast is not checked. A second
// call reuses the record already there and only changes its owner, so a node never gets two
// records.
void SetModelOwner(const sgNodePtr& node, void* owner)
{
    if (!node || !owner)
        return;
    auto* record = static_cast<dsNodeUserData*>(node->GetUserData());
    if (!record)
        record = OX_NEW(2) dsNodeUserData();
    record->SetOwner(dsNodeUserData::eOwner_COMPONENT, owner);
    record->Register(node);
    node->SetUserData(record);
}

// Counterpart of SetModelOwner, which allocates the record. Release runs while the record is still
// alive, and the user data is cleared last so that the node keeps no pointer to freed memory. A
// node that never had an owner passes through unharmed.
void ReleaseModelOwner(const sgNodePtr& node)
{
    if (!node)
        return;
    if (auto* record = static_cast<dsNodeUserData*>(node->GetUserData()))
    {
        record->Release();
        OX_DELETE(record);
    }
    node->SetUserData(nullptr);
}
} // namespace

bool doPlanet::Destroy()
{
    // Must come before the base Destroy, which clears m_ptrNode and with it the only way from here
    // to the record.
    ReleaseModelOwner(m_ptrNode);
    return doModelObject::Destroy();
}

void doPlanet::SetOwner(void* owner) { SetModelOwner(m_ptrNode, owner); }

void doPlanet::s_LoadPlanet(const char* name)
{
    if (!name)
    {
        OX_ERROR("DISPLAY", "Invalid param : _szPlanetName is NULL");
        return;
    }
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    ggPlanetManager* planet = graphics ? graphics->GetPlanetManager() : nullptr;
    // A missing graphics root or planet manager is reported with the same message as a planet that
    // fails to load.
    if (!planet || !planet->Load(name))
        OX_ERROR("DISPLAY", "Can't open <%s>", name);
}

bool doCity::Setup(const doObjectDesc& desc)
{
    if (!doObject::Setup(desc))
        return false;
    const sgNodePtr root = LoadModelGraph(desc);
    if (!root)
        return false;
    // From here on the city has a node, even if it is only the empty actor, so Setup can no longer
    // fail.
    m_ptrNode = ActorFromGraph(root);
    PlaceLoose(m_ptrNode, desc);
    return true;
}

bool doCity::Shutdown()
{
    if (m_ptrNode)
        m_ptrNode->DetachFromParent();
    return doObject::Shutdown();
}

bool doCity::Destroy()
{
    ReleaseModelOwner(m_ptrNode);
    return doModelObject::Destroy();
}

void doCity::SetOwner(void* owner) { SetModelOwner(m_ptrNode, owner); }

// The null test matters because several derived Setups succeed without making a node.
bool doNodeObject::Shutdown()
{
    if (m_ptrNode)
        m_ptrNode->DetachFromParent();
    return doObject::Shutdown();
}

// Same steps as ReleaseModelOwner, for the objects derived from doNodeObject. Call it while
// m_ptrNode is still set; once the node is dropped it returns at once and the record stays
// allocated.
void doNodeObject::ReleaseOwnerRecord()
{
    if (!m_ptrNode)
        return;
    if (auto* record = static_cast<dsNodeUserData*>(m_ptrNode->GetUserData()))
    {
        record->Release();
        OX_DELETE(record);
    }
    m_ptrNode->SetUserData(nullptr);
}

namespace
{
// A root with the model's nodes under it; null when nothing could be loaded.
sgNodePtr LoadUnderRoot(const doObjectDesc& desc, bool loadNow)
{
    sgNodePtr root = sgNode::s_Create();
    if (!dsSceneUtils::s_LoadGraphicObject(root, desc.m_strResourceFile, desc.m_strPlaceholderFile, loadNow))
        return sgNodePtr();
    return root;
}

// Compares the last four characters without regard to case: "oak.SPT" has length 7, so the text
// from index 3, ".SPT", matches. The length test keeps the start inside the string, and a name
// that is only ".spt" is not taken as a tree model.
bool IsTreeModelFile(const oxString& file)
{
    const u32 length = file.GetLength();
    return length > 4 && oxString(file.c_str() + length - 4).EqualsNoCase(".spt");
}

void Place(const sgNodePtr& node, const mmTransform& transform)
{
    node->SetLocalTransformRaw(transform);
    node->Invalidate();
}
} // namespace

bool doFurniture::Setup(const doObjectDesc& desc)
{
    const bool result = doObject::Setup(desc);
    // Without m_bLoadGraphic this returns true with no node, so success does not promise that
    // GetNodePtr gives one.
    if (!result || !desc.m_bLoadGraphic)
        return result;
    const sgNodePtr root = LoadUnderRoot(desc, false);
    if (!root)
        return false;
    // The hook is optional. It runs on the loaded graph before the furniture node is built from
    // it, so its changes are there when Load or InitFromGraph reads the graph.
    if (const dbDisplayLinks::CommercialFn dress = dbDisplayLinks::s_Get().m_pfnApplyCommercial)
        dress(root.Get(), desc.m_strResourceFile.c_str());
    m_ptrNode = nullptr;
    ggFurniturePtr furniture(OX_NEW(0) ggFurniture());
    // A model whose meshes are its levels shows its finest level (drawn through the instances
    // while fully opaque); one made of several parts keeps them as its children.
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    const bool made = ggFurniture::s_HasLevelNames(*root)
                          ? furniture->Load(root, graphics ? graphics->GetGraphEngine().Get() : nullptr, false)
                          : furniture->InitFromGraph(root);
    // If the furniture node refuses the graph, Setup still returns true and m_ptrNode stays null.
    // Only a graph that cannot be loaded gives false.
    if (made)
    {
        m_ptrNode = sgNodePtr(furniture.Get());
        Place(m_ptrNode, desc.m_oTransform);
        m_ptrNode->DetachFromParent();
    }
    return true;
}

bool doFundation::Setup(const doObjectDesc& desc)
{
    const bool result = doObject::Setup(desc);
    if (!result)
        return result;
    // m_bLoadGraphic is not consulted here, unlike in doFurniture and doTree: a foundation always
    // loads its model.
    const sgNodePtr root = LoadUnderRoot(desc, true);
    if (!root)
        return false;
    // The foundation node is named, and its instances keyed, after the model it is given: the
    // load root takes the resource file's name, so foundations of different models never share
    // one batch (and its mesh).
    root->SetName(desc.m_strResourceFile.c_str());
    ggFundamentPtr fundament(OX_NEW(0) ggFundament());
    if (fundament->InitFromModel(root))
    {
        m_ptrNode = sgNodePtr(fundament.Get());
        Place(m_ptrNode, desc.m_oTransform);
    }
    return true;
}

// Destroy only drops this object's reference. Taking the node out of its parent is the work of
// doNodeObject::Shutdown, which s_StepDown runs first for an object in STAGE2.
bool doFundation::Destroy()
{
    ReleaseOwnerRecord();
    m_ptrNode = nullptr;
    return doObject::Destroy();
}

bool doGraphNode::Setup(const doObjectDesc& desc)
{
    const bool result = doObject::Setup(desc);
    if (!result)
        return result;
    const sgNodePtr root = LoadUnderRoot(desc, true);
    if (!root)
        return false;
    m_ptrNode = root->GetChild(0);
    // m_ptrNode already counts the node, so it survives leaving the load root, which is let go at
    // the end of Setup together with any further children.
    m_ptrNode->DetachFromParent();
    Place(m_ptrNode, desc.m_oTransform);
    return true;
}

bool doGraphNode::Destroy()
{
    ReleaseOwnerRecord();
    m_ptrNode = nullptr;
    return doObject::Destroy();
}

// Works as SetModelOwner does, on this object's node; the record made here is freed by
// ReleaseOwnerRecord in Destroy.
void doGraphNode::SetOwner(void* owner)
{
    if (!m_ptrNode || !owner)
        return;
    auto* record = static_cast<dsNodeUserData*>(m_ptrNode->GetUserData());
    if (!record)
        record = OX_NEW(2) dsNodeUserData();
    record->SetOwner(dsNodeUserData::eOwner_COMPONENT, owner);
    record->Register(m_ptrNode);
    m_ptrNode->SetUserData(record);
}

bool doTree::Setup(const doObjectDesc& desc)
{
    // Stored before any early return, so GetTransform answers with the description's transform
    // even for a tree that gets no node.
    m_oTransform = desc.m_oTransform;
    const bool result = doObject::Setup(desc);
    if (!result || !desc.m_bLoadGraphic)
        return result;
    // Trees are loaded by default: without a settings object the value stays true.
    bool loadTrees = true;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->GetBool("Render/LoadTrees", loadTrees);
    if (!loadTrees)
        return result;
    ggTreePtr tree(OX_NEW(0) ggTree());
    // A second counted pointer to the same tree node. If the load below fails, both go at the end
    // of Setup and the object stays without node, while the answer is still true.
    const sgNodePtr node(tree.Get());
    m_ptrNode = nullptr;
    // A tree model file is the tree manager's (the graph loader cannot read one); any other model
    // is a scene-graph file whose nodes the tree node holds.
    const bool treeModel = IsTreeModelFile(desc.m_strResourceFile);
    // The resource file is passed as its own placeholder, so no other model stands in for a
    // missing tree.
    if (treeModel ? tree->LoadModel(desc.m_strResourceFile)
                  : dsSceneUtils::s_LoadGraphicObject(node, desc.m_strResourceFile, desc.m_strResourceFile, true))
    {
        m_ptrNode = node;
        Place(m_ptrNode, desc.m_oTransform);
    }
    return result;
}

bool doTree::Destroy()
{
    m_ptrNode = nullptr;
    return doObject::Destroy();
}

void doTree::SetTransform(const mmTransform& transform)
{
    m_oTransform = transform;
    if (m_ptrNode)
        Place(m_ptrNode, transform);
}

// The other node must be a different one from this object's own, because the children here are
// removed before the other's are read. A null node or one of another class changes nothing.
void doTree::SetTreeFrom(const sgNodePtr& tree)
{
    if (!m_ptrNode || !tree || !tree->IsClassCompatible(ggEClassID_TREE))
        return;
    while (m_ptrNode->GetNbChild() > 0)
        m_ptrNode->GetChild(0)->DetachFromParent();
    // The meshes are shared: each becomes a mesh node of this tree at the same place.
    for (u32 i = 0; i < tree->GetNbChild(); ++i)
    {
        const sgNodePtr child = tree->GetChild(i);
        // The class must be exactly that of a mesh node; children of other classes are not carried
        // over.
        if (!child || child->GetClassID() != sgEObjectClassID_MESH)
            continue;
        const auto& from = static_cast<const sgMesh&>(*child);
        oxRefPtr<sgMesh> mesh = sgMesh::s_Create();
        mesh->SetMesh(from.GetName(), from.GetMesh());
        mesh->SetLocalTransformRaw(from.GetLocalTransform());
        m_ptrNode->AddChild(sgNodePtr(mesh.Get()));
    }
    // One Invalidate on the tree node after the last child is added, since the new meshes got
    // their transforms through the raw setter.
    m_ptrNode->Invalidate();
}

// No model is read: the node exists, without geometry, as soon as Setup succeeds, and the Build
// calls fill it later.
bool doSurface::Setup(const doObjectDesc& desc)
{
    const bool result = doObject::Setup(desc);
    if (!result)
        return result;
    ggSurfacePtr surface(OX_NEW(0) ggSurface());
    m_ptrNode = sgNodePtr(surface.Get());
    Place(m_ptrNode, desc.m_oTransform);
    return result;
}

namespace
{
// The pointer is borrowed and holds only as long as the node does. Null for a missing node or
// another class, which turns the doSurface calls below into no-ops.
ggSurface* SurfaceNodeOf(const sgNodePtr& node)
{
    return node && node->IsClassCompatible(ggEClassID_SURFACE) ? static_cast<ggSurface*>(node.Get()) : nullptr;
}
} // namespace

void doSurface::BuildFromPolygon(const oxVector<P3f>& points, u32 tesselationType, u32 tilingType, u32 axis)
{
    if (ggSurface* surface = SurfaceNodeOf(m_ptrNode))
        surface->BuildFromPoints(points, tesselationType, tilingType, axis);
}

void doSurface::BuildFromTriangles(const oxVector<P3f>& points, const oxVector<u16>& indices, u32 value, u32 tilingType,
                                   u32 axis)
{
    if (ggSurface* surface = SurfaceNodeOf(m_ptrNode))
        surface->BuildFromMesh(points, indices, value, tilingType, axis);
}

void doSurface::SetMaterial(const sltLayoutEntryCarpetPattern& entry)
{
    ggSurface* surface = SurfaceNodeOf(m_ptrNode);
    if (!surface)
        return;
    const P2f distances = entry.GetDetailLodDistanceNearFar(), tilings = entry.GetDetailLodTilingNearFar();
    // The entry gives degrees and the surface takes radians: 90 becomes about 1.5708.
    const f32 radians = entry.GetTextureRotation() * (3.14159265358979f / 180.0f);
    surface->SetMaterial(entry.GetDiffuseTexture(), entry.GetDetailTexture(), P4f(distances.x, distances.y, 0, 0),
                         P4f(tilings.x, tilings.y, 0, 0), entry.GetTextureOffset(), radians, entry.GetTextureScale(),
                         entry.GetNormalMapIntensity());
}

// Only the enabled flag of the description reaches the surface.
void doSurface::SetHighlight(const dbHighlightDesc& highlight)
{
    if (ggSurface* surface = SurfaceNodeOf(m_ptrNode))
        surface->SetHighlighted(highlight.m_bEnabled);
}
