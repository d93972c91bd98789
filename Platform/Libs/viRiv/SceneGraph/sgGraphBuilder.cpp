// The graph builder: imported scenes into scene-graph nodes.
#include "sgGraphBuilder.h"

#include "mshMeshLoader.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "sgCamera.h"
#include "sgDummy.h"
#include "sgGraphEngine.h"
#include "sgLight.h"
#include "sgMesh.h"
#include "siGraphBank.h"

namespace
{
// A node name used as a mesh key stays one file name in the import file's folder.
bool BuilderNameIsKey(const oxString& name)
{
    // The separator test comes on top of the confinement test, so a name with a subfolder, such as
    // "props/door", is refused too.
    const std::string text = name.c_str();
    return oxIsConfinedPath(text) && text.find_first_of("/\\") == std::string::npos;
}

template <class T>
void BuilderResolveTargets(sgGraphEngine& engine, const sgNodePtr& root, u32 classId)
{
    oxVector<sgNodePtr> nodes;
    engine.CollectByClassID(classId, nodes, root);
    for (const sgNodePtr& node : nodes)
    {
        // The cast is unchecked: classId must be the identifier of T.
        T& holder = static_cast<T&>(*node);
        // Copied, since a camera returns a reference to its own stored name and the name is
        // written back after SetTarget.
        const oxString name = holder.GetTargetName();
        if (name.IsEmpty())
            continue;
        sgNodePtr pTarget;
        engine.FindNodeByName(pTarget, name, root);
        OX_ASSERT_TEXT(pTarget, "CORE", "pTarget", "target<%s> not found", name.c_str());
        holder.SetTarget(pTarget);
        if (!pTarget)
            holder.SetTargetName(name);
    }
}
} // namespace

sgGraphBuilder::~sgGraphBuilder() = default;

bool sgGraphBuilder::Build(const oxString& path, const sgNodePtr& root, sgGraphEngine& engine, const Settings* settings)
{
    // Null settings keep those already in the builder, whether set through GetSettings or by an
    // earlier Build.
    if (settings)
        m_Settings = *settings;
    m_pEngine = &engine;
    m_pRoot = root;
    const siGraphPtr graph = siGraphBank::s_GetInstance().Open(path);
    const siNode* importedRoot = graph ? graph->GetRoot() : nullptr;
    // An imported root without children, or with all of them skipped, still counts as added;
    // failure means no graph, no root, a refused AddChild or too deep a tree.
    const bool bAdded = importedRoot && m_pRoot && AddChildren(path, *importedRoot, m_pRoot);
    OX_ASSERT_TEXT(bAdded, "CORE", "bAdded", "Failed to add node to graph\n");
    if (!bAdded)
        return false;
    // Targets are bound once the whole tree stands, since a camera may come before its target
    // among the imported nodes.
    ResolveCameraTargets();
    ResolveLightTargets();
    return true;
}

// Works depth first and attaches each node before its own children. A failure is passed up through
// all levels and ends the build, but nodes attached by then stay under the parent.
bool sgGraphBuilder::AddChildren(const oxString& path, const siNode& imported, const sgNodePtr& parent, u32 depth)
{
    if (depth >= sgMaxGraphDepth)
    {
        OX_ERROR("SCENEGRAPH", "sgGraphBuilder: the imported tree of %s is deeper than %u levels", path.c_str(),
                 sgMaxGraphDepth);
        return false;
    }
    for (const siNode* child : imported.m_vChildren)
    {
        const sgNodePtr node = CreateNode(path, *child);
        // A skipped node is no failure: its subtree is left out and the next sibling follows.
        if (!node)
            continue;
        if (!parent->AddChild(node) || !AddChildren(path, *child, node, depth + 1))
            return false;
    }
    return true;
}

sgNodePtr sgGraphBuilder::CreateNode(const oxString& path, const siNode& imported)
{
    const oxString& name = imported.m_Name;
    if (m_Settings.m_NodeFilter && !m_Settings.m_NodeFilter(name, imported.m_uKind))
        return sgNodePtr();
    // A reused node is returned as it is, without the imported name or transform, though
    // AddChildren still hangs the imported children under it. A null entry in the map falls
    // through to a new node.
    const auto reused = m_ReuseMap.find(name);
    if (reused != m_ReuseMap.end() && reused->second)
        return reused->second;
    const oxString base = oxFileFunc::GetDirectory(path) + oxString("/") + name;
    sgNodePtr node;
    switch (imported.m_uKind)
    {
    case sgEObjectClassID_MESH:
    {
        // The first set holding the name decides. A name in sets 2 and 5 with only exclusion 5
        // switched on is still built, because the search ends at set 2. An exclusion drops the
        // node's subtree too.
        for (u32 i = 0; i < k_NameSetCount; ++i)
            if (m_aNameSets[i].count(name) != 0)
            {
                if (m_Settings.m_auExclude[i])
                    return sgNodePtr();
                break;
            }
        oxRefPtr<sgMesh> mesh = sgMesh::s_Create();
        // The mesh node itself is kept, so its transform and children stay in the graph.
        if (!BuilderNameIsKey(name))
            OX_ERROR("SCENEGRAPH", "sgGraphBuilder: the mesh node <%s> of %s is not a file name; no mesh is loaded",
                     name.c_str(), path.c_str());
        else
        {
            const oxString key = oxFileFunc::ChangeExtension(base, oxString("mesh"));
            mshMeshLoader* loader = mshMeshLoader::GetInstance();
            const mshMeshIndirectPtr indirect =
                loader ? loader->Load(key, true, m_Settings.m_MeshOptions.m_bForceReload) : mshMeshIndirectPtr();
            // The key is stored even when there is no loader or the load gives nothing.
            mesh->SetMesh(key, indirect ? indirect->GetMesh() : mshMeshPtr());
        }
        mesh->SetShadowCast(imported.m_uCastShadow != 0);
        node = mesh;
        break;
    }
    case sgEObjectClassID_LIGHT:
    {
        oxRefPtr<sgLight> light = sgLight::s_Create();
        light->LoadFromFile(oxFileFunc::ChangeExtension(base, oxString("lgt")).c_str());
        node = light;
        break;
    }
    case sgEObjectClassID_TARGET:
        node = sgTarget::s_Create();
        break;
    case sgEObjectClassID_CAMERA:
    {
        oxRefPtr<sgCamera> camera = sgCamera::s_Create();
        camera->LoadCameraFile(oxFileFunc::ChangeExtension(base, oxString("cam")).c_str());
        node = camera;
        break;
    }
    case sgEObjectClassID_DUMMY:
        node = sgDummy::s_Create();
        break;
    default:
        // Kinds without a case become plain nodes, which keeps the transform their children are
        // placed under.
        node = sgNode::s_Create();
        break;
    }
    if (!node)
        node = sgNode::s_Create();
    // Common to all newly made nodes, whatever their kind.
    mmTransform transform;
    transform.SetFromMatrix(imported.m_Matrix);
    node->SetLocalTransformRaw(transform);
    node->Invalidate();
    node->SetName(name);
    return node;
}

void sgGraphBuilder::ResolveCameraTargets()
{
    // Does nothing until Build has set the engine and the root.
    if (m_pEngine && m_pRoot)
        BuilderResolveTargets<sgCamera>(*m_pEngine, m_pRoot, sgEObjectClassID_CAMERA);
}

void sgGraphBuilder::ResolveLightTargets()
{
    if (m_pEngine && m_pRoot)
        BuilderResolveTargets<sgLight>(*m_pEngine, m_pRoot, sgEObjectClassID_LIGHT);
}
