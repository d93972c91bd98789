/*
 * Records changes of an actor's position, rotation and scale as bits and turns them into display
 * transforms in one later pass. The plain setters end in SetPostTransform, which puts the actor in
 * a shared static list at its first change; s_PostProcess walks the list, hands the built
 * transforms to the display objects and empties it. The list must exist before an actor changes,
 * and it holds bare pointers, so Shutdown, Destroy and the destructor take the actor out. Attach
 * and Detach keep the display nodes in step with the actor tree, and UpdateLua copies a changed
 * position to Lua.
 */
#include "lsnActor.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>

#include "LuaPlus.h"
#include "cbPools.h"
#include "cglTimeDesc.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dlActor.h"
#include "doObjectCollection.h"
#include "doObjectManager.h"
#include "dsNodeUserData.h"
#include "lsnActorDisplay.h"
#include "mmAABB.h"
#include "mmIntersection.h"
#include "mmMatrix44.h"
#include "mmPrimitives.h"
#include "oxLog.h"
#include "oxMem.h"

std::vector<lsnActor*>* lsnActor::ms_pCtTransformActors = nullptr;

namespace
{
const char* const kActorChannel = "LIVE";
// 2 pi and pi / 2 as the floats the angles are wrapped and turned with.
const f32 kActorTwoPi = 6.2831855f;
const f32 kActorHalfPi = 1.5707964f;

// Every entry of the actor taken out (an actor applied directly while listed can be listed twice).
void RemoveFromList(std::vector<lsnActor*>& list, const lsnActor* actor)
{
    // A double entry arises when SetPosition lists the actor, an undeferred SetTransform clears
    // its bits but leaves the entry, and another SetPosition lists it again. The other entries
    // keep their order.
    list.erase(std::remove(list.begin(), list.end(), actor), list.end());
}

// Every actor between its construction and its destruction; actors may be made off the main
// thread under the prototype database's lock, so the set has its own.
std::mutex& LiveActorsLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}
std::unordered_set<const void*>& LiveActors()
{
    static std::unordered_set<const void*> s_Actors;
    return s_Actors;
}

// fmod gives an angle already inside (-2 pi, 2 pi) back unchanged: only the others pay for it.
inline f32 WrapAngle(f32 angle) { return std::fabs(angle) < kActorTwoPi ? angle : std::fmod(angle, kActorTwoPi); }

// 7.0 becomes about 0.7168 and -7.0 about -0.7168, while 6.0 stays as it is.
inline P3f WrapAngles(const P3f& angles) { return P3f(WrapAngle(angles.x), WrapAngle(angles.y), WrapAngle(angles.z)); }
} // namespace

bool lsnActorDisplay_ReleaseAnywhere(dlActor* display)
{
    const doObjectManager* manager = doObjectManager::s_FindInstance();
    const oxVector<doObjectCollection*>* collections = manager ? manager->GetCollections() : nullptr;
    if (!display || !collections)
        return false;
    for (doObjectCollection* collection : *collections)
        if (collection && collection->Remove(display))
            return true;
    return false;
}

lsnActor::lsnActor(lsnEActorClass actorClass) : m_eClass(actorClass)
{
    OX_ASSERT_TEXT(lsnEActorClass_UNDEFINED != actorClass, kActorChannel, "( lsnEActorClass_UNDEFINED != _eClass)",
                   "Corruption!");
    const std::lock_guard<std::mutex> lock(LiveActorsLock());
    // The set keeps the address of the lsnActor part, the same value LuaBind stores as
    // "pReference"; s_IsLive looks it up without reading through it.
    LiveActors().insert(this);
}

bool lsnActor::s_IsLive(const void* actor)
{
    if (!actor)
        return false;
    const std::lock_guard<std::mutex> lock(LiveActorsLock());
    return LiveActors().count(actor) != 0;
}

lsnActor::~lsnActor()
{
    {
        // The lock ends with this block: DetachAll below may release the last reference to a
        // child, whose own destructor takes the same mutex, and a std::mutex cannot be locked
        // twice by one thread.
        const std::lock_guard<std::mutex> lock(LiveActorsLock());
        LiveActors().erase(this);
    }
    // Children still held (no Shutdown came first) keep no pointer to an actor that is gone.
    DetachAll();
    if (ms_pCtTransformActors)
        RemoveFromList(*ms_pCtTransformActors, this);
    // Called from a destructor, this runs lsnActor's own LuaBind, whatever a derived class
    // overrides.
    LuaBind(false);
}

// --- stage steps

bool lsnActor::WantsDisplay() const
{
    return m_pPrototype && !m_pPrototype->GetDisplayDesc().m_strResourceFile.IsEmpty();
}

bool lsnActor::Init()
{
    const bool result = clSimpleton::Init();
    if (!result)
        return result;
    // A display object already in place is kept, so a second one is not made over it.
    if (!m_pDisplayObject && WantsDisplay())
        m_pDisplayObject = lsnActorDisplay_Create<dlActor>(*m_pPrototype);
    if (m_pDisplayObject && m_pPrototype && m_pPrototype->IsPickable())
        m_pDisplayObject->SetOwner(dsNodeUserData::eOwner_LIVE_ACTOR, this);
    return result;
}

bool lsnActor::Start() { return clSimpleton::Start(); }

bool lsnActor::Shutdown()
{
    DetachAll();
    // Held to the end of the step: the parent may have held the only reference.
    const lsnActorPtr keep = DetachFromParent();
    LuaBind(false);
    LeaveTransformList("[lsnActor] Shutdown : Corruption!");
    return clSimpleton::Shutdown();
}

bool lsnActor::Destroy()
{
    if (m_pDisplayObject)
    {
        // Cleared before the release, so that a display object that lives on does not name this
        // actor as its owner. The pointer is dropped only once the release has succeeded.
        m_pDisplayObject->SetOwner(dsNodeUserData::eOwner_DEAD_ACTOR, nullptr);
        if (lsnActorDisplay_Release<dlActor>(m_pDisplayObject))
            m_pDisplayObject = nullptr;
    }
    LeaveTransformList("[lsnActor] Destroy : Corruption!");
    return clSimpleton::Destroy();
}

void lsnActor::LeaveTransformList(const char* missingText)
{
    // The removal does not look at the bits first: ApplyTransform may have cleared them while the
    // entry stayed. Without a list, bits at 0 are the normal state of an unchanged actor and raise
    // nothing.
    if (ms_pCtTransformActors)
        RemoveFromList(*ms_pCtTransformActors, this);
    else
        OX_ASSERT_TEXT(m_uPostTransform == 0, kActorChannel, "ms_pCtTransformActors", "%s", missingText);
    m_uPostTransform = 0;
}

bool lsnActor::IsKindOf(lsnEActorClass) const { return false; }

const lsnPrototypePtr& lsnActor::GetPrototype() const { return m_pPrototype; }

// --- transform

void lsnActor::SetPosition(const P3f& position)
{
    m_vPosition = position;
    SetPostTransform(E_CHANGE_POSITION);
}

void lsnActor::Translate(const P3f& offset)
{
    m_vPosition += offset;
    SetPostTransform(E_CHANGE_POSITION);
}

void lsnActor::SetRotation(const P3f& rotation)
{
    m_vRotation = WrapAngles(rotation);
    SetPostTransform(E_CHANGE_ROTATION);
}

void lsnActor::Rotate(const P3f& angles)
{
    // The sum is wrapped, not just the step: 6.0 plus 1.0 is stored as about 0.7168. Steady
    // turning thus keeps the angle small and its float precision intact.
    m_vRotation = WrapAngles(m_vRotation + angles);
    SetPostTransform(E_CHANGE_ROTATION);
}

void lsnActor::SetScale(const P3f& scale)
{
    m_vScale = scale;
    SetPostTransform(E_CHANGE_SCALE);
}

void lsnActor::AddScale(const P3f& scale)
{
    // Added per axis, not multiplied: a scale of 1 with 0.5 added gives 1.5.
    m_vScale += scale;
    SetPostTransform(E_CHANGE_SCALE);
}

void lsnActor::SetDirection(const P3f& direction, bool yaw, bool pitch)
{
    // A zero direction stays zero (every angle from it is 0) rather than turning into NaNs.
    const f32 length = direction.Length();
    // A unit direction (what the traffic hands over, normalised by its lane) divides by 1 to
    // itself: its three divisions are left out.
    const P3f d = length > 0.0f && length != 1.0f ? direction / length : direction;
    // A level direction (most traffic) has the pitch atan2 gives it, its own signed zero, unasked.
    const f32 x = !pitch ? 0.0f : (d.z == 0.0f ? d.z : std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y)));
    // For (3, 0, 4) with both flags set, the length is 5 and d is (0.6, 0, 0.8): X is atan2(0.8,
    // 0.6), about 0.927, and Z is 0 + pi / 2. Without yaw, Z is pi / 2 for any direction.
    const f32 z = (yaw ? std::atan2(d.y, d.x) : 0.0f) + kActorHalfPi;
    SetRotation(P3f(x, 0.0f, z));
}

void lsnActor::LookAt(const P3f& target, bool yaw, bool pitch) { SetDirection(target - m_vPosition, yaw, pitch); }

void lsnActor::SetTransform(const mmTransform& transform, bool deferred)
{
    mmMatrix44 matrix;
    transform.GetMatrix(matrix);
    m_vPosition = matrix.GetTranslation();
    // The angles come out in the order Z, X, Y and are stored as given, without WrapAngles.
    matrix.GetYawPitchRoll(m_vScale, m_vRotation.z, m_vRotation.x, m_vRotation.y);
    if (deferred)
    {
        SetPostTransform(E_CHANGE_ALL);
        return;
    }
    // This path goes round SetPostTransform, so the Lua bits are set by hand; otherwise UpdateLua
    // would not send the new position.
    m_uLuaDirty |= E_CHANGE_ALL;
    // Must come before the apply, which would otherwise clear the change bits without handing the
    // transform over.
    m_bFollowTransform = true;
    // An entry left by an earlier change stays in the list, and the next pass applies the actor
    // once more.
    ApplyTransform();
}

void lsnActor::ListForPostTransform()
{
    OX_ASSERT_TEXT(ms_pCtTransformActors != nullptr, kActorChannel, "ms_pCtTransformActors",
                   "[lsnActor] SetPostTransform : Corruption!");
    if (ms_pCtTransformActors)
        ms_pCtTransformActors->push_back(this);
}

void lsnActor::s_BuildWorldTransform(const P3f& position, const P3f& rotation, const P3f& scale, mmTransform& out)
{
    // Matrix products do not commute, so the order of the steps is part of the result. The three
    // turns are gathered in one matrix first; part is overwritten before each use.
    mmMatrix44 world;
    world.SetTranslationMatrix(position);
    mmMatrix44 turn;
    turn.SetRotation(rotation.z);
    mmMatrix44 part;
    part.SetRotationX(-rotation.x);
    turn *= part;
    part.SetRotationY(rotation.y);
    turn *= part;
    world *= turn;
    part.SetScaleMatrix(scale);
    world *= part;
    out.SetFromMatrix(world);
}

mmTransform lsnActor::GetWorldTransform() const
{
    // Built from the current fields, so changes still waiting for the pass are already in it.
    mmTransform out;
    s_BuildWorldTransform(m_vPosition, m_vRotation, m_vScale, out);
    return out;
}

void lsnActor::ApplyTransform()
{
    // The world transform is built only for a display object that takes it.
    if (m_bFollowTransform && m_pDisplayObject)
    {
        mmTransform world;
        s_BuildWorldTransform(m_vPosition, m_vRotation, m_vScale, world);
        m_pDisplayObject->SetTransform(world);
    }
    // Cleared last, so a throwing display object leaves the bits set for s_PostProcess to deal
    // with. Cleared without a display object too, or the next change would not list the actor.
    m_uPostTransform = 0;
}

void lsnActor::s_PostProcess(const cglTimeDesc&)
{
    std::vector<lsnActor*>* list = ms_pCtTransformActors;
    if (!list || list->empty())
        return;
    bool failed = false;
    try
    {
        // The end is read again at every step: an actor applied and changed again during the
        // pass is appended and applied in this pass too.
        for (size_t i = 0; i < list->size(); ++i)
        {
            // Read by index, because an append during the pass may move the vector's storage and
            // would invalidate an iterator.
            lsnActor* actor = (*list)[i];
            try
            {
                actor->ApplyTransform();
            }
            catch (...)
            {
                OX_ERROR(kActorChannel, "[lsnActor] [EXCEPTION] %s",
                         "s_PostProcess : Access violation while attempting to transform an actor.");
                failed = true;
            }
        }
    }
    catch (...)
    {
        OX_ERROR(kActorChannel, "[lsnActor] [EXCEPTION] s_PostProcess : undefined exception.");
        failed = true;
    }
    // An actor whose apply failed kept its bits: cleared with the list, so that its next change
    // lists it again.
    if (failed)
        for (lsnActor* actor : *list)
            actor->m_uPostTransform = 0;
    // Clearing keeps the vector's capacity, so the reserved room serves the following frames as
    // well.
    list->clear();
}

void lsnActor::s_CreateTransformActors(u32 room)
{
    // A second call keeps the list and its entries and can only enlarge the room. The room is no
    // limit: the list still grows past it when more actors change.
    if (!ms_pCtTransformActors)
        ms_pCtTransformActors = OX_NEW(E_POOL_LIVE) std::vector<lsnActor*>();
    ms_pCtTransformActors->reserve(room);
}

void lsnActor::s_DestroyTransformActors()
{
    if (!ms_pCtTransformActors)
        return;
    // The actors still listed keep no bits that point into a list that is gone.
    for (lsnActor* actor : *ms_pCtTransformActors)
        actor->m_uPostTransform = 0;
    OX_DELETE(ms_pCtTransformActors);
    // Null tells later calls that there is no list: the destructor skips it, and
    // LeaveTransformList passes its assertion because the bits were zeroed above.
    ms_pCtTransformActors = nullptr;
}

// --- display

sgNodePtr lsnActor::GetNode() const { return m_pDisplayObject ? m_pDisplayObject->GetNodePtr() : sgNodePtr(); }

bool lsnActor::IsVisible() const { return m_pDisplayObject && m_pDisplayObject->IsVisible(); }

f32 lsnActor::GetOpacity() const { return m_pDisplayObject ? m_pDisplayObject->GetFade() : 0.0f; }

bool lsnActor::GetBoundingBox(mmAABB& out) const
{
    if (!m_pDisplayObject)
        return false;
    m_pDisplayObject->GetBoundingBox(out);
    return true;
}

void lsnActor::SetVisible(bool visible)
{
    if (m_pDisplayObject)
        m_pDisplayObject->SetVisible(visible);
    // The count is read again at each step and the child is held by a counted pointer, so it stays
    // alive through its own recursive call.
    for (u32 i = 0; i < m_oAttachments.GetCount(); ++i)
        if (const lsnActorPtr child = m_oAttachments.Get(i))
            child->SetVisible(visible);
}

void lsnActor::SetOpacity(f32 opacity)
{
    if (m_pDisplayObject)
    {
        m_pDisplayObject->SetFade(opacity);
        const bool shown = m_pDisplayObject->IsVisible();
        // Visibility is touched only when it disagrees: 0.5 shows a hidden display, 0 hides a
        // shown one, and a negative value changes the fade alone.
        if (opacity > 0.0f && !shown)
            m_pDisplayObject->SetVisible(true);
        else if (opacity == 0.0f && shown)
            m_pDisplayObject->SetVisible(false);
    }
    // Children get the same value, not a product with their own: 0.5 here sets 0.5 on all levels
    // below.
    for (u32 i = 0; i < m_oAttachments.GetCount(); ++i)
        if (const lsnActorPtr child = m_oAttachments.Get(i))
            child->SetOpacity(opacity);
}

bool lsnActor::IntersectSegment(const mmRay& segment) const
{
    if (!m_pDisplayObject)
        return false;
    // The box starts inside out, with the largest floats in the first corner and the lowest in the
    // second, so it encloses nothing until the display object fills it.
    mmAABB box(P3f(3.4028235e38f, 3.4028235e38f, 3.4028235e38f), P3f(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
    m_pDisplayObject->GetBoundingBox(box);
    P3f hit;
    return mmIntersection::SegmentIntersectAABB(hit, segment, box);
}

// --- attachments

void lsnActor::Attach(const lsnActorPtr& child, const oxString& bone)
{
    if (!child)
        return;
    bool cycle = false;
    // Walks up from this actor to its root. If A carries B and B carries C, attaching A to C
    // visits C, B, then A, and is refused.
    for (const lsnActor* holder = this; holder && !cycle; holder = holder->m_pParent)
        cycle = holder == child.get();
    OX_ASSERT_TEXT(!cycle, kActorChannel, "( !bCycle )",
                   "[lsnActor] Attach : an actor cannot carry itself or one of its parents.");
    if (cycle)
        return;
    // An actor has one parent at a time. Attaching again to the same parent moves the child to the
    // end of the list and links it at the new bone.
    child->Detach();
    child->m_pParent = this;
    // The list owns a reference to the child while m_pParent is a bare pointer, so parent and
    // child do not keep each other alive.
    m_oAttachments.Add(child);
    // Without a node on both sides the child is still attached, but the link flag stays false and
    // a later detach leaves the display alone.
    if (m_pDisplayObject && child->m_pDisplayObject && m_pDisplayObject->GetNodePtr() &&
        child->m_pDisplayObject->GetNodePtr())
    {
        m_pDisplayObject->AttachChild(child->m_pDisplayObject, bone);
        child->m_bDisplayLinked = true;
    }
}

lsnActorPtr lsnActor::DetachFromParent()
{
    if (!m_pParent)
        return lsnActorPtr();
    // Copied before Remove, which could otherwise drop the last reference and destroy this actor
    // while the lines below still write to it.
    lsnActorPtr keep = m_pParent->m_oAttachments.Find(this);
    m_pParent->m_oAttachments.Remove(this);
    m_pParent = nullptr;
    if (m_bDisplayLinked && m_pDisplayObject)
        m_pDisplayObject->Detach();
    m_bDisplayLinked = false;
    return keep;
}

void lsnActor::Detach()
{
    // Released once the step is done, whoever held the last reference.
    const lsnActorPtr keep = DetachFromParent();
}

void lsnActor::DetachAll()
{
    // The list is emptied before any child is touched. The references live in this local vector
    // until the end, so a child released there already has a null parent.
    const std::vector<lsnActorPtr> children = m_oAttachments.TakeAll();
    for (const lsnActorPtr& child : children)
    {
        if (!child)
            continue;
        child->m_pParent = nullptr;
        if (child->m_bDisplayLinked && child->m_pDisplayObject)
            child->m_pDisplayObject->Detach();
        child->m_bDisplayLinked = false;
    }
}

// --- Lua

bool lsnActor::LuaBind(bool bind)
{
    if (!bind)
    {
        if (m_pScriptTable)
        {
            const csScriptManager* scripts = csScriptManager::s_FindInstance();
            const csLuaState* state = scripts ? scripts->GetLuaState() : nullptr;
            // Having some Lua state is not enough: it must be the one the table was made in, which
            // a newer script manager would not have.
            if (state && state->GetCState() == m_pScriptTable->GetCState())
                m_pScriptTable->SetNil("pReference");
            else
                m_pScriptTable->Forget(); // its state is closed already: nothing of it is touched
            OX_DELETE(m_pScriptTable);
            m_pScriptTable = nullptr;
        }
        return true;
    }
    if (m_pScriptTable)
        return true;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* state = scripts ? scripts->GetLuaState() : nullptr;
    if (!state || !state->GetCState())
    {
        OX_ERROR(kActorChannel, "[lsnActor] LuaBind: no Lua state.");
        return false;
    }
    try
    {
        m_pScriptTable = OX_NEW(E_POOL_LUA) LuaPlus::LuaObject();
        m_pScriptTable->AssignNewTable(state->GetCState());
        // Light userdata is a bare pointer: Lua neither owns the actor nor keeps it alive, which
        // is why unbinding sets the field to nil.
        m_pScriptTable->SetLightUserData("pReference", this);
        // The zeros are placeholders. Changes made before binding kept their Lua bits, so the next
        // UpdateLua writes the real position.
        m_pScriptTable->SetNumber("px", 0.0);
        m_pScriptTable->SetNumber("py", 0.0);
        m_pScriptTable->SetNumber("pz", 0.0);
        LuaPlus::LuaObject actor = state->GetLuaState()->GetGlobal("actor");
        if (actor.IsNil())
        {
            OX_ERROR_BUILD(kActorChannel, "[lsnActor] LuaBind: 'actor' table is nil.");
            return false;
        }
        // With "actor" as its own "__index", a key absent from this table is looked up in "actor",
        // so all bound actors share its functions.
        actor.SetObject("__index", actor);
        m_pScriptTable->SetMetaTable(actor);
    }
    catch (const LuaPlus::LuaException& exception)
    {
        OX_ERROR(kActorChannel, "[lsnActor] [EXCEPTION] %s", exception.GetErrorMessage());
        return false;
    }
    return true;
}

void lsnActor::UpdateLua()
{
    if (!m_pScriptTable || m_uLuaDirty == 0)
        return;
    if (m_uLuaDirty & E_CHANGE_POSITION)
    {
        m_pScriptTable->SetNumber("px", (double)m_vPosition.x);
        m_pScriptTable->SetNumber("py", (double)m_vPosition.y);
        m_pScriptTable->SetNumber("pz", (double)m_vPosition.z);
    }
    // Rotation and scale bits are dropped without being sent: bits of 0x6 write nothing and still
    // end at 0. These bits are separate from the change bits, so s_PostProcess does not clear
    // them.
    m_uLuaDirty = 0;
}
