#pragma once
// The mesh kinds with levels of detail: the LOD mesh itself, buildings and furniture, and the
// observer that completes a node when its mesh has loaded.
#include <mutex>

#include <boost/shared_ptr.hpp>

#include "dgInstancing.h"
#include "ggLodDynamic.h"
#include "ggNodeKinds.h"
#include "mshMeshIndirect.h"
#include "sgMesh.h"

class ggLodMeshLoadingObserver;
class sgAction;
class sgActionCtrl;
class sgCullContext;

class ggLodMesh : public sgMesh, public ggLodDynamic
{
public:
    u32 GetClassID() const override { return ggEClassID_LOD_MESH; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override { return id == ggEClassID_LOD_MESH || sgMesh::IsClassCompatible(id); }

    // The scene-graph behaviour, then the listener: moved (when the matrix was out of date),
    // attached (only while visible and not hidden), detached, and every hidden request.
    void UpdateWorldMatrix() override;
    void OnAttached() override;
    void OnDetached() override;
    void SetHidden(bool hidden) override;

    // The mesh of a requested level has loaded (on the loader's pool): it is kept for the node
    // when it is still the current level's, and shown by the node's next cull on the main
    // thread, so a draw never sees the node's mesh change under it.
    virtual void OnMeshLoaded(const mshMeshPtr& mesh, ggLodMeshLoadingObserver* observer);

    // Builds the node from a model whose mesh children are its levels: the names found, the
    // coarsest level preloaded with loadNow, the node visible and named after the model, its
    // children removed, the bounds of the coarsest level. False without a level or when the
    // preload did not load.
    bool Load(const sgNodePtr& source, bool loadNow);
    // The level switch: the coarsest level shows the preload at once, another level is asked
    // of the mesh loader. True when the level changed.
    bool ApplyLod(u32 level, bool clamp) override;
    // Shows the preloaded coarsest level.
    void ShowWorstLod() override;
    // The cull step of the level-of-detail meshes: the mesh cull, then, for a node it draws,
    // this frame's level (a node left without a level is neither visible nor drawn); a node
    // the view rejects shows its coarsest level again and is not visited further. The answer
    // is whether the traversal goes on below the node. The traversal's reference to the node
    // may be handed on; without one a reference is made.
    bool Cull(sgCullContext& context, const sgNodePtr* self = nullptr);
    // A level that arrived is shown; true when one was.
    bool TakeArrivedLod() override;

protected:
    // Starts the asynchronous load of the current level (a level the bank holds is shown at once).
    virtual void RequestLod();
    // Keeps a mesh that arrived for the current level, for the next cull on the main thread.
    void KeepArrived(const mshMeshPtr& mesh);
    // The scene graph's own mesh cull handler.
    static sgActionHandler s_MeshCullHandler();

private:
    std::mutex m_ArrivedLock;
    mshMeshPtr m_pArrived;
    oxString m_sArrivedName;
};
typedef oxRefPtr<ggLodMesh> ggLodMeshPtr;

class ggBuilding : public ggLodMesh
{
public:
    // Geometry above the construction offset is not drawn; this value draws the whole building.
    static constexpr f32 kNoConstructionCut = ggBuildingRenderObject::k_NoConstructionCut;

    ggBuilding();
    ~ggBuilding() override;
    u32 GetClassID() const override { return ggEClassID_BUILDING; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override
    {
        return id == ggEClassID_BUILDING || ggLodMesh::IsClassCompatible(id);
    }

    // The building's load from a model whose mesh children are its levels: the children the
    // building filter drops are removed, the levels found with the coarsest preloaded, and the
    // node named after the mesh name (the model's name when none is given, the finest level's
    // for a model without a name) followed by "_B". A
    // model without levels gives its first mesh node's mesh instead. In every case the node
    // casts its shadow, is invalidated and joins the instances when a level was preloaded. True
    // when it loaded.
    virtual bool AttachMesh(const oxString& meshName, const sgNodePtr& model);
    // Removes the model's children the building filter drops; the children left.
    virtual u32 FilterChildren(const sgNodePtr& model) const;
    // The node's display state becomes its building render object again.
    virtual void ReattachRenderObject();
    // Joins both instances to the batches of the preloaded coarsest level (main and shadow
    // collections), invisible until the cull feeds them. False when either could not join.
    bool ConnectInstances();

    // A building render object: kind 3, a dark red highlight, no construction cut.
    ggLodRenderObjectPtr CreateRenderObject() const override;
    // The level from the building thresholds of the level-of-detail manager.
    void UpdateLod(const sgCullContext& context) override;
    // The cull handler of the kind: the switches, the level, the building list, the shadow
    // rescue and the choice between drawing the node and feeding its instances.
    static bool s_Cull(const sgNodePtr& node, void* param, sgAction& action);
    bool Cull(sgCullContext& context, const sgNodePtr* self = nullptr);
    // The cull handler of building zones: the zone's sphere against the view sets its visible
    // flag, and only a visible zone's buildings are visited.
    static bool s_CullZone(const sgNodePtr& node, void* param, sgAction& action);
    // The pick handler of building zones: the pick goes on below a zone whose world box the
    // query's ray meets.
    static bool s_PickZone(const sgNodePtr& node, void* param, sgAction& action);
    // Instancing on, level L4, a batch for the main instance, visible, and not marked while the
    // display draws marked buildings one by one.
    bool IsInstanced() const;
    // Feeds the instances (elements 3 and 7 of the matrix carry the dirt intensity and the
    // construction offset); true when the main instance took the building.
    bool UpdateInstances();
    const dgInstancing& GetMainInstance() const { return m_MainInstance; }
    const dgInstancing& GetShadowInstance() const { return m_ShadowInstance; }

    // The construction offset of the building's render object.
    void SetConstructionOffset(f32 offset);
    f32 GetConstructionOffset() const;
    // The worn look of the building's render object: its dirt switch and intensity, by which the
    // building shader darkens the model.
    void SetDirt(bool on, f32 intensity);
    bool GetDirt(f32* intensity = nullptr) const;
    // Keep true leaves the current offset, false draws the whole building again.
    void ResetConstructionOffset(bool keep);
    // Stops the particle systems of the building's dummies (kind 2), then tells the listener.
    void HideParticleDummies();
    // The building's dummies, all or none: one per "ps+" node under the model and under the mesh
    // node of its finest level (every mesh child before the levels are known), its local
    // transform the node's matrix. Without a particle manager no dummy is made. A "ps+" node that
    // makes no dummy of a known kind, or more nodes than a building takes, refuses them all with
    // an Error: the building then keeps no dummy. The count of dummies kept.
    u32 LoadDummies(const sgNodePtr& source, const ggDummyServices& services) override;
    // The most dummies one building takes.
    static constexpr u32 k_MaxDummies = 256;
    // Marked buildings are drawn again in the display's marked bucket.
    bool IsMarked() const { return m_bMarked; }
    void SetMarked(bool marked) { m_bMarked = marked; }
    // 1 for a building that carries the underground tag (set by its display component), 0 from
    // creation on.
    u8 GetUnderground() const { return m_uUnderground; }
    void SetUnderground(u8 underground) { m_uUnderground = underground; }
    // The display's switch that draws marked buildings one by one.
    static void s_SetIndividualDraw(bool on);
    static bool s_IsIndividualDraw();

private:
    ggBuildingRenderObject* BuildingState() const;
    // A model without levels: its first mesh node's mesh, loaded now when the node has none.
    bool AttachFirstMesh(const oxString& meshName, const sgNodePtr& model);

    dgInstancing m_MainInstance;
    dgInstancing m_ShadowInstance;
    bool m_bMarked = false;
    u8 m_uUnderground = 0;
};
typedef oxRefPtr<ggBuilding> ggBuildingPtr;

class ggFurniture;
class sgGraphEngine;

// The locks rebinding a furniture piece's instances takes: entered in the order of the
// enumeration and left in reverse. The engine's set takes the texture controller's lock, the
// mesh's and the instancing controller's; a test hands in its own to watch them.
class ggFurnitureLocks
{
public:
    enum ELock : u32
    {
        E_TEXTURES = 0,
        E_MESH,
        E_INSTANCING,
    };
    virtual ~ggFurnitureLocks() = default;
    virtual void Enter(ELock lock, const mshMesh* mesh) = 0;
    virtual void Leave(ELock lock, const mshMesh* mesh) = 0;
    static ggFurnitureLocks& s_Engine();
};

// What loads a furniture piece's geometry when its zone asks for it.
class ggFurnitureLoader
{
public:
    virtual ~ggFurnitureLoader() = default;
    virtual void Load(ggFurniture& furniture) = 0;
};
typedef boost::shared_ptr<ggFurnitureLoader> ggFurnitureLoaderPtr;

class ggFurniture : public ggLodMesh
{
public:
    // Both instances leave their batches.
    ~ggFurniture() override;
    u32 GetClassID() const override { return ggEClassID_FURNITURE; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override
    {
        return id == ggEClassID_FURNITURE || ggLodMesh::IsClassCompatible(id);
    }
    // A piece with levels keeps the mesh of its current level (for a commercial level, the mesh
    // named after the marker) for its next cull; a piece without levels takes it as its mesh.
    void OnMeshLoaded(const mshMeshPtr& mesh, ggLodMeshLoadingObserver* observer) override;

    // ---- Levels and instancing
    // The piece from a model whose mesh children are its levels (ggLodMesh::Load; load now also
    // when the graphics root's furniture load-now switch is on). On success the node shows the
    // finest level whose mesh the model holds, is named after the model (its finest level for
    // a model without a name) with "_F", takes the model's dummies, casts no shadow of its own
    // (its shadow instance does) and joins its instances (InitInstancing). The answer of the
    // level load.
    bool Load(const sgNodePtr& source, sgGraphEngine* graph, bool loadNow);
    // Whether the model's mesh children can be levels: a single mesh, or every mesh named with
    // "_L1" to "_L4" at its end.
    static bool s_HasLevelNames(const sgNode& source);
    // Lower-cased, the current level's name holds "f_mkt_pub".
    bool IsCommercial() const;
    // The load variant: the instances join the batch of the current mesh (of the preloaded
    // level, unless load now and the load-now switch are both off) and, for a commercial piece
    // outside tool mode loaded without load now, the batch's "ComDiffTex" takes the picture the
    // current level names. False without a graphics root or a mesh.
    bool InitInstancing(bool loadNow, ggFurnitureLocks& locks = ggFurnitureLocks::s_Engine());
    // The completion variant, for a level that arrived: the mesh (the current one when the
    // root's synchronous-instancing switch is on), and the picture level 0 names.
    bool InitInstancing(const mshMeshPtr& loaded, ggFurnitureLocks& locks = ggFurnitureLocks::s_Engine());
    // A level mesh arrived: the instances follow it; a failure is an Error.
    void OnLodLoaded(const mshMeshPtr& mesh);
    // Both instances leave their batches (when the main one is in one).
    void ReleaseInstances();
    // Levels that arrived are shown, each rebinding the instances.
    bool TakeArrivedLod() override;
    // The drawing step of a piece its cull draws: a visible piece at level L1, fully opaque, with
    // its main instance in a batch and FurnitureInstancing on goes to its two instances (its
    // world matrix, made visible; the context no longer draws it by itself) and the answer is
    // false; any other piece hides its instances and the answer is true.
    bool UpdateInstances(sgCullContext& context);
    // The finest level present (the fade, not the level, follows the distance).
    void UpdateLod(const sgCullContext& context) override;
    const dgInstancing& GetMainInstance() const { return m_MainInstance; }
    const dgInstancing& GetShadowInstance() const { return m_ShadowInstance; }
    // The opacity the last fade gave.
    f32 GetOpacity() const { return m_fOpacity; }
    // The loaded graph under root becomes this node's children, and each mesh node among them
    // that names an advertisement picture carries it (ApplyCommercialPictures); false (nothing
    // taken) for a root without children.
    bool InitFromGraph(const oxRefPtr<sgNode>& root);

    // What a mesh node's name says of an advertisement picture.
    enum ECommercialCut : u8
    {
        E_CUT_NONE = 0, // not an advertising mesh: its material's default picture stays
        E_CUT_PICTURE,  // the path of the picture
        E_CUT_REFUSED,  // a picture part that is empty or leaves "Data/Commercials/" (an Error)
    };
    // The commercial manager writes the picture's file name and "~$~" before the mesh's name:
    // the picture is "Data/Commercials/" followed by the part before the first "~$~", with
    // ".png" added when that part has no extension of its own. A name
    // without the marker that holds "f_mkt_pub" (any case) is the assertion "Wrong fromat!"
    // (channel "GameGraphics"), the whole name standing for the picture part.
    static ECommercialCut s_CutCommercialName(const char* name, oxString& path);
    // Each mesh node below this one whose name gives a picture that the texture controller
    // loads carries it as its own picture, which the "ComDiffTex" parameter binds when the mesh
    // draws. The count of mesh nodes given a picture.
    u32 ApplyCommercialPictures();
    // The distance class the piece stays visible at, from its layout entry (-99: at every distance).
    void SetAlwaysVisible(s32 value) { m_iAlwaysVisible = value; }
    s32 GetAlwaysVisible() const { return m_iAlwaysVisible; }

    // ---- Fading out with distance
    static constexpr s8 kNeverFade = -99;
    // The furniture view distance of the culling settings (200 by default); the fade rule
    // multiplies it by "Furniture/ViewDistFactor".
    static f32 s_fViewDistance;
    // -99: never faded, the finest level shown and the piece casts its shadow. Otherwise the
    // class from the diagonal m of the local box (the children's boxes for a piece without its
    // own): 3 - min(trunc(m / 3), 3) + value, kept within 0 to 3. A bigger piece gets a smaller
    // class and stays visible farther.
    void SetSizeClass(s8 value);
    s8 GetSizeClass() const { return m_iSizeClass; }
    // The opacity at distance d of a piece of that class: 1 up to (3.75 - class) x D, 0 from
    // (4 - class) x D, linear between, with D the factor times the view distance; class -99 is
    // always 1.
    static f32 s_FadeAlpha(f32 distance, s8 sizeClass, f32 factor, f32 viewDistance);
    // The fade of this frame from the camera of the context: the piece's opacity (shared by its
    // child meshes), its visible flag cleared when it is gone; the opacity set.
    f32 UpdateFade(const sgCullContext& context);
    // The cull handler of the kind: the fade, the mesh cull of a piece not gone, the transparency
    // request of a faded piece and the bounding display (render flag ShowFurnitureBoundings).
    static bool s_Cull(const sgNodePtr& node, void* param, sgAction& action);
    bool Cull(sgCullContext& context, const sgNodePtr* self = nullptr);
    static void s_RegisterHandlers(sgActionCtrl& controller);

    // The furniture group (0, most important, to 3) its zone shows it with.
    s8 GetGroup() const { return m_iGroup; }
    void SetGroup(s8 group) { m_iGroup = group; }
    // 255 asks for a new load.
    u8 GetLoadState() const { return m_uLoadState; }
    void SetLoadState(u8 state) { m_uLoadState = state; }
    void SetLoader(const ggFurnitureLoaderPtr& loader) { m_pLoader = loader; }
    const ggFurnitureLoaderPtr& GetLoader() const { return m_pLoader; }
    // Marks the piece for a new load (255) and lets its loader load it now.
    void RequestLoad();
    // The instancing resource the piece is drawn through; its owner's deleter gives it back.
    typedef boost::shared_ptr<void> InstancingResource;
    const InstancingResource& GetInstancing() const { return m_pInstancing; }
    void SetInstancing(const InstancingResource& resource) { m_pInstancing = resource; }
    // Gives the resource back and marks the piece for a new load; false when it held none.
    bool ReleaseInstancing();

protected:
    // A commercial level loads the mesh named after the marker, the whole level name its key.
    void RequestLod() override;

private:
    mmAABB LocalBox() const;
    // Joins both instances to the mesh under the key, then binds the picture of pictureLevel
    // (none when it is empty); the texture controller's lock is held throughout.
    bool ConnectInstances(const mshMeshPtr& mesh, const oxString& key, const oxString& pictureLevel,
                          ggFurnitureLocks& locks);
    // The key the instances of a mesh shown at the current level join under.
    oxString InstanceKey(const mshMeshPtr& mesh) const;

    dgInstancing m_MainInstance;
    dgInstancing m_ShadowInstance;
    f32 m_fOpacity = 1.f;
    s32 m_iAlwaysVisible = 0;
    s8 m_iSizeClass = 0;
    ggBlendFactorsPtr m_pFade;
    s8 m_iGroup = 0;
    u8 m_uLoadState = 0;
    ggFurnitureLoaderPtr m_pLoader;
    InstancingResource m_pInstancing;
};
typedef oxRefPtr<ggFurniture> ggFurniturePtr;

// Keeps the waiting node alive until its mesh arrives; the mesh loader may call it through
// its listener interface with the filled indirection.
class ggLodMeshLoadingObserver : public mshMeshLoadListener
{
public:
    static boost::shared_ptr<ggLodMeshLoadingObserver> s_Create();
    ~ggLodMeshLoadingObserver() override = default;

    void SetOwner(const ggLodMeshPtr& owner) { m_pOwner = owner; }
    const ggLodMeshPtr& GetOwner() const { return m_pOwner; }
    // Downsampling first, then the owner's OnMeshLoaded; the mesh reference is dropped after.
    virtual void OnLoaded(mshMeshPtr mesh);
    void OnMeshLoaded(const mshMeshIndirectPtr& indirection) override;

private:
    ggLodMeshPtr m_pOwner;
};
typedef boost::shared_ptr<ggLodMeshLoadingObserver> ggLodMeshLoadingObserverPtr;
