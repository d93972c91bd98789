/*
 * Gives one mesh child a different mesh for each level of detail, instead of showing and hiding a
 * node per level. Load has to come first, as it finds that child and the meshes the model brought.
 * ApplyLod then chooses the mesh for a level and, when none is at hand, leaves it to RequestLod.
 * The result comes back through ggLodActorLoadingObserver to OnLodLoaded, which only parks it
 * under m_ArrivedLock; TakeArrivedLod puts it on the child later. m_uCurrentLevel ties the two
 * ends together: a mesh whose level name no longer matches it is dropped. Characters add a far
 * cut-off that unloads the mesh and queues an icon instead.
 */
#include "ggLodActor.h"
#include "ggDummy.h"

#include "dgBillboardRenderer.h"
#include "ggLodManager.h"
#include "ggManager.h"
#include "ggMiniquadsManager.h"
#include "ggRenderFlags.h"
#include "ggTraversalPriorityDepthFirst.h"
#include "mgSharedCreate.h"
#include "mshBank.h"
#include "mshMeshLoader.h"
#include "oxMem.h"
#include "sgAction.h"
#include "oxLog.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"

oxString& ggLodActor::GetTypeName(oxString& out) const
{
    out = "ggLodActor";
    return out;
}

void ggLodActor::Invalidate()
{
    sgActor::Invalidate();
    NotifyMoved();
}

void ggLodActor::OnAttached()
{
    sgActor::OnAttached();
    const u8 flags = GetGraphicFlags();
    if ((flags & FLAG_VISIBLE) && !(flags & (FLAG_HIDDEN | FLAG_CHANNEL_HIDDEN)))
        NotifyAttached();
}

void ggLodActor::OnDetached()
{
    // The listener is told whatever the flags say, unlike on attaching, where a hidden or
    // invisible actor is passed over.
    sgActor::OnDetached();
    NotifyDetached();
}

void ggLodActor::SetHidden(bool hidden)
{
    if (IsHidden() == hidden)
        return;
    sgActor::SetHidden(hidden);
    NotifyHidden(hidden);
}

bool ggLodActor::Load(const sgNodePtr& root, sgGraphEngine& engine, bool loadNow)
{
    OX_ASSERT_TEXT(root, "CORE", "_pNode != 0", "ggLodActor::Load: no model root");
    if (!root || !LoadLods(root, false))
        return false;
    // Meshes and child of an earlier Load are let go first, so a level that is missing or invalid
    // this time cannot show an old mesh.
    for (mshMeshPtr& mesh : m_apLevelMeshes)
        mesh.reset();
    m_pMeshChild = sgMeshPtr();
    for (u32 level = 0; level < 4; ++level)
    {
        if (!HasLod(level))
            continue;
        sgNodePtr node;
        engine.FindNodeByName(node, GetLodName(level), root);
        if (!node || !node->IsClassCompatible(sgEObjectClassID_MESH))
        {
            OX_ASSERT_TEXT(false, "GAMEGRAPHICS", "pNode->IsClassCompatible(sgEObjectClassID_MESH)",
                           "%s should be a mesh", GetLodName(level).c_str());
            // The level's slot stays null, so ApplyLod will look for its mesh in the bank and then
            // ask the loader.
            continue;
        }
        // The mesh is taken before the node is detached below; from then on the actor's own
        // reference keeps it.
        m_apLevelMeshes[level] = static_cast<sgMesh&>(*node).GetMesh();
        if (level == GetWorstLod())
        {
            // The coarsest level's node becomes the child that will carry the mesh of every level;
            // the finer nodes leave the root, so they do not come along when the hierarchy is
            // taken over.
            m_pMeshChild = sgMeshPtr(static_cast<sgMesh*>(node.Get()));
            if (loadNow && m_apLevelMeshes[level])
            {
                m_pPreloaded =
                    mshMeshIndirectPtr(OX_NEW(22) mshMeshIndirect(), [](mshMeshIndirect* p) { OX_DELETE(p); });
                // Stored in lower case, the same form ApplyLod and RequestLod use when they look a
                // level up.
                m_pPreloaded->SetName(mshBank::Lower(GetLodName(level)));
                m_pPreloaded->SetMesh(m_apLevelMeshes[level]);
            }
        }
        else
            node->DetachFromParent();
    }
    SetupHierarchy(root, engine);
    // With no level set, the call below counts as a change and puts the coarsest mesh on the child
    // before its bounds are read.
    m_uCurrentLevel = k_NoLevel;
    ApplyLod(GetWorstLod(), true);
    if (m_pMeshChild)
    {
        m_pMeshChild->SyncBoundsFromMesh();
        SetBoundingBox(m_pMeshChild->GetBoundingBox());
        SetBoundingSphere(m_pMeshChild->GetBoundingSphere().center, m_pMeshChild->GetBoundingSphere().radius);
    }
    // The render object comes first, so that the child is handed the display state the actor has
    // after it.
    AttachRenderObject(*this);
    if (m_pMeshChild)
        m_pMeshChild->SetDisplayState(GetSharedDisplayState());
    return true;
}

void ggLodActor::ReloadLod()
{
    const u8 level = GetCurrentLod();
    if (level >= 4)
        return; // no level shown: the cull asks for one when the actor is seen
    // Forgetting the level makes SetLod see a new request rather than the level it already holds.
    // Without clamping, exactly the same level is asked for again.
    m_uCurrentLevel = k_NoLevel;
    ApplyLod(level, false);
}

// The child keeps its own name whichever level it shows, so its name does not tell the current
// level.
void ggLodActor::ShowLevelMesh(const mshMeshPtr& mesh)
{
    if (m_pMeshChild)
        m_pMeshChild->SetMesh(m_pMeshChild->GetName(), mesh);
}

bool ggLodActor::ApplyLod(u32 level, bool clamp)
{
    // When SetLod refuses, the mesh on the child is left as it is.
    if (!SetLod(level, clamp))
        return false;
    const u8 current = GetCurrentLod();
    // The level did change, so the answer is true even though there is no child to show it on.
    if (!m_pMeshChild || current >= 4)
        return true;
    // Sources are tried from the nearest to the slowest. For example, level 3 as the coarsest,
    // loaded without loadNow and with no mesh of its own, has neither a preload nor a slot entry,
    // so the bank is asked by lower-case name and, failing that, the loader. Until the loader
    // delivers, the child goes on showing what it had.
    const mshMeshPtr preloaded = m_pPreloaded ? m_pPreloaded->GetMesh() : mshMeshPtr();
    if (current == GetWorstLod() && preloaded)
        ShowLevelMesh(preloaded);
    else if (m_apLevelMeshes[current])
        ShowLevelMesh(m_apLevelMeshes[current]);
    else if (mshMeshIndirectPtr held =
                 mshBank::GetInstance() ? mshBank::GetInstance()->FindLower(GetLodName(current)) : mshMeshIndirectPtr();
             held && held->GetMesh())
        ShowLevelMesh(held->GetMesh());
    else
        RequestLod();
    return true;
}

void ggLodActor::RequestLod()
{
    mshMeshLoader* loader = mshMeshLoader::GetInstance();
    if (!loader || !HasLod(m_uCurrentLevel))
        return;
    ggLodActorLoadingObserverPtr observer = ggLodActorLoadingObserver::s_Create();
    if (!observer)
        return;
    observer->SetTargets(ggLodActorPtr(this), sgGraphicPtr(m_pMeshChild.Get()));
    // The observer gets the name as the model spells it, because OnLodLoaded compares it with
    // GetLodName; the lower-case key below would fail that test for a name with capitals.
    observer->SetLevelName(GetLodName(m_uCurrentLevel));
    const oxString key = mshBank::Lower(GetLodName(m_uCurrentLevel));
    loader->LoadAsync(key, key, mshMeshIndirectPtr(), observer);
}

void ggLodActor::OnLodLoaded(const mshMeshPtr& mesh, const oxString& levelName)
{
    if (!mesh || !HasLod(m_uCurrentLevel) || levelName != GetLodName(m_uCurrentLevel))
        return; // a level asked for before the current one
    // Mesh and name change together under the lock, and the flag is raised last. A second arrival
    // before the next TakeArrivedLod replaces the first.
    std::lock_guard<std::mutex> lock(m_ArrivedLock);
    m_pArrived = mesh;
    m_sArrivedName = levelName;
    m_bArrived.store(true, std::memory_order_release);
}

bool ggLodActor::TakeArrivedLod()
{
    // The flag is read without the lock, so a cull with nothing waiting costs one atomic load.
    if (!m_bArrived.load(std::memory_order_acquire))
        return false;
    mshMeshPtr mesh;
    oxString name;
    {
        std::lock_guard<std::mutex> lock(m_ArrivedLock);
        // Lowered while the lock is held: lowered after it, the flag of a mesh arriving in between
        // would be wiped and that mesh never shown.
        m_bArrived.store(false, std::memory_order_relaxed);
        mesh.swap(m_pArrived);
        name = m_sArrivedName;
    }
    // The level may have moved on since the arrival. If level 1 arrived but level 2 is now
    // current, the names differ and the mesh is released here.
    if (!mesh || name != GetLodName(m_uCurrentLevel))
        return false;
    ShowLevelMesh(mesh);
    return true;
}

// Only the child's reference goes. The preload and the meshes in m_apLevelMeshes stay held, so
// those levels return without a load.
void ggLodActor::UnloadLod()
{
    if (m_pMeshChild)
        m_pMeshChild->SetMesh(m_pMeshChild->GetName(), mshMeshPtr());
    m_uCurrentLevel = k_NoLevel;
    if (m_pRenderObject)
        m_pRenderObject->m_uLevel = k_NoLevel;
}

namespace
{
// The library's cull of actors, which the level-of-detail actors run first.
sgActionHandler ActorCull()
{
    // Built once, on first use. A temporary controller is filled with the library's actor handlers
    // just to read the cull one; the handler is returned by value, so it outlives the controller.
    static const sgActionHandler s_Handler = [] {
        sgActionCtrlPtr controller(OX_NEW(20) sgActionCtrl());
        sgActor::s_RegisterHandlers(*controller);
        sgAction* cull = controller->GetAction(sgEAction_CULL);
        return cull ? cull->GetHandler(sgEObjectClassID_ACTOR) : sgActionHandler();
    }();
    return s_Handler;
}
} // namespace

bool ggLodActor::Cull(sgCullContext& context, const sgNodePtr* self)
{
    return CullLevels(*this, ActorCull(), context, self);
}

bool ggLodActor::s_Cull(const sgNodePtr& node, void* param, sgAction&)
{
    auto* actor = dynamic_cast<ggLodActor*>(node.Get());
    return actor && param ? actor->Cull(*static_cast<sgCullContext*>(param), &node) : true;
}

f32 ggAlphaFactorOf(const sgGraphic& node)
{
    const ggBlendFactors* fade = node.GetFadeState().Get();
    return fade && fade->IsBelowOne() ? fade->GetOpacity() : 1.f;
}

u8 ggAlphaByte(f32 factor)
{
    // Written as a negated test so that a NaN, for which every comparison is false, also ends here
    // instead of reaching the cast.
    if (!(factor > 0.f))
        return 0;
    // Truncated, not rounded: 0.5 gives 127.5 and so 127.
    return factor >= 1.f ? (u8)255 : (u8)(factor * 255.f);
}

bool ggRunMeshPick(const sgNodePtr& mesh, void* param, sgAction& action)
{
    const sgActionHandler step = action.GetHandler(sgEObjectClassID_MESH);
    return mesh && step ? step(mesh, param, action) : true;
}

void ggCharacter::s_RegisterHandlers(sgActionCtrl& controller)
{
    controller.SetHandler(sgEAction_CULL, ggEClassID_CHARACTER, &ggCharacter::s_Cull);
    controller.SetHandler(sgEAction_PICK, ggEClassID_CHARACTER, &ggCharacter::s_PickVisit);
}

bool ggCharacter::s_Cull(const sgNodePtr& node, void* param, sgAction&)
{
    auto* character = dynamic_cast<ggCharacter*>(node.Get());
    return character && param ? character->Cull(*static_cast<sgCullContext*>(param), &node) : true;
}

bool ggCharacter::s_PickVisit(const sgNodePtr& node, void* param, sgAction& action)
{
    auto* character = dynamic_cast<ggCharacter*>(node.Get());
    if (!character || character->IsHidden())
        return true;
    return ggRunMeshPick(sgNodePtr(character->GetMeshChild().Get()), param, action);
}

void ggCharacter::QueueFar(sgCullContext& context)
{
    // Only this kind of traversal has the far lists; under another one the character is simply not
    // queued.
    auto* list = dynamic_cast<ggTraversalPriorityDepthFirst*>(context.m_pTraversal);
    if (!list)
        return;
    const sgNodePtr self(this);
    list->AddFarCharacter(self);
    if (m_uFlags & k_FlagFarExtra)
        list->AddFarCharacterExtra(self);
}

bool ggLodActor::CullFarOrLoading(sgCullContext& context, const sgNodePtr* self, bool shown, bool cutOff, u32 entry,
                                  bool loadNow, bool queueWhileLoading, bool& answer)
{
    // Both results start as refused, so the early exits below need not set them.
    context.m_bAccepted = false;
    answer = false;
    if (!shown || IsHidden())
    {
        SetVisible(false);
        return true;
    }
    if (cutOff && ggMiniquadsManager::s_IsBeyond(context, GetWorldPosition(), entry))
    {
        SetVisible(false);
        QueueFar(context);
        // Far away the mesh goes; the level comes back through the cull once nearer.
        if (!loadNow && GetMeshChild() && GetMeshChild()->HasMesh())
            UnloadLod();
        return true;
    }
    // The qualified name runs the plain level cull and cannot lead back into ggCharacter::Cull,
    // which calls this function.
    answer = ggLodActor::Cull(context, self);
    if (!context.m_bAccepted)
        return true;
    const sgMeshPtr& mesh = GetMeshChild();
    // When meshes load at once, a missing mesh is not taken as still loading and the cull carries
    // on. Otherwise the cull ends here, with the level cull's answer unchanged.
    if (!loadNow && (!mesh || !mesh->HasMesh()))
    {
        // Its level is still loading: an icon or a box stands in for it meanwhile.
        SetVisible(false);
        if (queueWhileLoading)
            QueueFar(context);
        return true;
    }
    return false;
}

void ggLodActor::ShowBoundings(bool asked, const ggManager* root)
{
    if (asked)
    {
        SetShowBBox(true);
        SetShowCullSphere(true);
    }
    else if (!root || !root->GetToolMode())
    {
        SetShowBBox(false);
        SetShowCullSphere(false);
    }
}

bool ggCharacter::Cull(sgCullContext& context, const sgNodePtr* self)
{
    const ggManager* root = ggManager::s_GetInstanceIfAny();
    const bool loadNow = root && root->IsCharacterLoadNow();
    bool answer = false;
    if (CullFarOrLoading(context, self, ggRenderFlagOn(ggERenderFlag_ShowCharacter, true),
                         (m_uFlags & k_FlagFarCutOff) != 0, ggMiniquadsManager::E_ENTRY_CHARACTERS, loadNow, true,
                         answer))
        return answer;
    // The child can still be null here when load-now is on, since the loading check is then
    // skipped.
    const sgMeshPtr& mesh = GetMeshChild();
    if (mesh && !mesh->IsShadowCast())
        if (auto* list = dynamic_cast<ggTraversalPriorityDepthFirst*>(context.m_pTraversal))
            list->AddShadowlessCharacter(sgNodePtr(this));
    ShowBoundings(ggRenderFlagOn(ggERenderFlag_ShowCharacterBoundings, false), root);
    SetActorDebug(ggRenderFlagOn(ggERenderFlag_CharacterDebug, false));
    return answer;
}

ggCharacter::ggCharacter() = default;

ggCharacter::~ggCharacter() { m_pFootstepsBone = sgNodePtr(); }

oxString& ggCharacter::GetTypeName(oxString& out) const
{
    out = "ggCharacter";
    return out;
}

bool ggCharacter::Load(const sgNodePtr& root, sgGraphEngine& engine, bool force)
{
    // The bone is looked up while the root still has its nodes, before the level load takes its
    // hierarchy over.
    m_pFootstepsBone = sgNodePtr();
    if (root)
        engine.FindNodeByName(m_pFootstepsBone, oxString(k_FootstepsName), root);
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    const bool loaded = ggLodActor::Load(root, engine, force || (graphics && graphics->IsCharacterLoadNow()));
    // A bone is found only when there was a root, so root is not null here. The name is set even
    // if the level load failed.
    if (m_pFootstepsBone)
        SetName(root->GetName() + oxString("_C"));
    return loaded;
}

void ggCharacter::UpdateLod(const sgCullContext& context)
{
    ggLodManager* manager = ggLodManager::s_GetInstance();
    OX_ASSERT_TEXT(manager, "CORE", "ggLodManager::s_GetInstance() != 0", "%s", "");
    if (const sgMeshPtr& detail = GetMeshChild())
    {
        detail->SetBoundingBox(GetBoundingBox());
        detail->SetBoundingSphere(GetBoundingSphere().center, GetBoundingSphere().radius);
        detail->Invalidate();
    }
    const f32 size = ComputeScreenSize(context, *this, GetBoundingBox());
    const s32 level = manager ? manager->GetCharacterLevel(size) : (s32)GetWorstLod();
    // Clamped, because the manager chooses by size alone and may name a level this model lacks.
    ApplyLod((u32)level, true);
}

void ggCharacter::WriteIconQuad(dgBillboardXYRenderer& renderer, const dgTexRect& rect, const P2f& factors)
{
    if (!m_pFootstepsBone)
        return;
    P3f p = m_pFootstepsBone->GetWorldPosition();
    const mmAABB& box = GetBoundingBox();
    // Takes the local scale only. With a box 1.8 high and a z scale of 2, h is 3.6 and the centre
    // rises by 1.8; factors of 0.5 and 1 then give half sizes of 0.9 and 1.8.
    const f32 h = (box.p1.z - box.p0.z) * GetLocalTransform().m_Scale.z;
    p.z += 0.5f * h;
    mgColor colour = m_QuadColor;
    colour.a = (u8)ggAlphaByte(ggAlphaFactorOf(*this));
    // Vertices 0 to 5 take the corners 0, 1, 2, 0, 2, 3 of the rectangle.
    renderer.DrawEmplaced(p, colour, P2f(factors.x * h * 0.5f, factors.y * h * 0.5f), rect);
}

boost::shared_ptr<ggLodActorLoadingObserver> ggLodActorLoadingObserver::s_Create()
{
    return mgCreateShared<ggLodActorLoadingObserver>("Game/Dev/GameGraphics/SceneGraph/ggLodActor");
}

void ggLodActorLoadingObserver::SetTargets(const ggLodActorPtr& owner, const sgGraphicPtr& node)
{
    m_pOwner = owner;
    m_pNode = node;
    if (m_pNode && m_pOwner)
        m_pNode->SetFadeState(m_pOwner->GetFadeState());
}

void ggLodActorLoadingObserver::OnLoaded(mshMeshPtr mesh)
{
    if (m_pOwner)
    {
        // Has to precede the hand-over: once OnLodLoaded raises its flag, the main thread may show
        // the mesh at any moment.
        m_pOwner->DownsampleLODTextures(mesh, this);
        m_pOwner->OnLodLoaded(mesh, m_sLevelName);
    }
    // Done for a failed load too, when the mesh is null and OnLodLoaded has ignored it.
    if (m_pNode)
        m_pNode->SetVisible(true);
    mesh.reset();
}

void ggLodActorLoadingObserver::OnMeshLoaded(const mshMeshIndirectPtr& indirection)
{
    OnLoaded(indirection ? indirection->GetMesh() : mshMeshPtr());
}
