// Scene-graph nodes: hierarchy, interned names, the lazily recomputed world matrix and the
// graphic-subtree counters.
#include "sgNode.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"
#include "sgBipCasting.h"
#include "sgGraphImage.h"
#include "sgRecordReader.h"
#include "sgStringBank.h"

MP_IMPLEMENT_PROPERTY_SET(sgNode)

void sgNode::s_FillPropertySet(mpPropertySet<sgNode>& set)
{
    set.AddVariable("Name", &sgNode::GetNameValue, &sgNode::SetNameValue, mpEFlag_READONLY, "");
    set.AddVariable("Father", &sgNode::GetFatherName, &sgNode::IgnoreFatherName, mpEFlag_READONLY, "");
}

sgNode::sgNode() : m_pMatrices(sgMatrixSlab::Take()) {}

sgNode::~sgNode()
{
    // The parent holds a reference to each child, so a node dying while listed is a fault.
    if (m_pParent)
    {
        OX_ASSERT_TEXT(false, "CORE", "br", "%s", "");
        m_pParent = nullptr;
    }
    // A leaf has no list to let go (nobody else holds a dying node, so its emptiness holds).
    if (!m_vChildren.empty())
    {
        sgNodeLockScope guard(m_ChildrenLock);
        for (sgNodePtr& slot : m_vChildren)
        {
            sgNodePtr child = std::move(slot);
            if (!child)
                continue;
            child->m_pParent = nullptr;
            child->OnDetached();
        }
        m_vChildren.clear();
        PublishChildCount();
    }
    if (m_pName)
        if (sgStringBank* bank = sgStringBank::s_GetInstance())
            bank->ReleaseInterned(m_pName);
    sgMatrixSlab::Give(m_pMatrices);
}

sgNodePtr sgNode::s_Create() { return sgNodePtr(OX_NEW(sgNodeAllocator) sgNode()); }

mpIterator& sgNode::GetIterator(mpIterator& out)
{
    if (mpPropertySet<sgNode>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpBaseVariable* sgNode::GetProperty(const char* path)
{
    mpIterator it;
    GetIterator(it);
    if (!path || !it.MoveToPath(path))
        return nullptr;
    return it.GetVariable();
}

oxString& sgNode::GetTypeName(oxString& out) const
{
    out = "Node";
    return out;
}

bool sgNode::Prepare(sgGraphEngine&) { return true; }

void sgNode::ResolveReferences(sgGraphEngine&, const sgNodePtr&) {}

// ---- Hierarchy ----

bool sgNode::IsAncestorOrSelf(const sgNode* node) const
{
    for (const sgNode* n = this; n; n = n->m_pParent)
        if (n == node)
            return true;
    return false;
}

void sgNode::RaiseGraphicCount()
{
    // Only a change between zero and non-zero changes what this node holds for its parent.
    if (m_uGraphicCount.fetch_add(1) == 0 && !IsClassCompatible(sgEObjectClassID_GRAPHIC) && m_pParent)
        m_pParent->RaiseGraphicCount();
}

void sgNode::LowerGraphicCount()
{
    u32 count = m_uGraphicCount.load();
    do
    {
        if (count == 0)
        {
            OX_ASSERT_TEXT(false, "SCENEGRAPH", "m_uGraphicCount > 0", "graphic-subtree counter already 0");
            return;
        }
    } while (!m_uGraphicCount.compare_exchange_weak(count, count - 1));
    if (count == 1 && !IsClassCompatible(sgEObjectClassID_GRAPHIC) && m_pParent)
        m_pParent->LowerGraphicCount();
}

namespace
{
std::atomic<u32> s_uHierarchyStamp{0};
// The holds living on this thread, and whether a change came while they did.
thread_local u32 t_uHierarchyHolds = 0;
thread_local bool t_bHierarchyChangeHeld = false;
void NodeHierarchyChanged()
{
    if (t_uHierarchyHolds != 0)
        t_bHierarchyChangeHeld = true;
    else
        s_uHierarchyStamp.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

u32 sgNode::s_GetHierarchyStamp() { return s_uHierarchyStamp.load(std::memory_order_relaxed); }

sgNode::HierarchyChangesHeld::HierarchyChangesHeld() { ++t_uHierarchyHolds; }

sgNode::HierarchyChangesHeld::~HierarchyChangesHeld()
{
    if (--t_uHierarchyHolds == 0 && t_bHierarchyChangeHeld)
    {
        t_bHierarchyChangeHeld = false;
        s_uHierarchyStamp.fetch_add(1, std::memory_order_relaxed);
    }
}

bool sgNode::AddChild(sgNodePtr child)
{
    if (!child)
        return false;
    // A loop in the tree would never end a walk up or down it.
    if (IsAncestorOrSelf(child.Get()))
    {
        OX_ERROR("SCENEGRAPH", "sgNode::AddChild: a node cannot be placed below itself");
        return false;
    }
    // The argument's reference keeps the child across the detachment, which drops the old
    // parent's one, and then moves into the list. The new parent's lock is held while the old
    // parent's is taken.
    sgNode* const added = child.Get();
    sgNodeLockScope guard(m_ChildrenLock);
    added->DetachFromParent();
    m_vChildren.push_back(std::move(child));
    PublishChildCount();
    if (added->HoldsGraphic())
        RaiseGraphicCount();
    added->Invalidate();
    added->m_pParent = this;
    added->OnAttached();
    NodeHierarchyChanged();
    return true;
}

bool sgNode::RemoveChild(sgNode* child)
{
    if (!child)
        return false;
    sgNodeLockScope guard(m_ChildrenLock);
    auto it =
        std::find_if(m_vChildren.begin(), m_vChildren.end(), [child](const sgNodePtr& c) { return c.Get() == child; });
    if (it == m_vChildren.end())
        return false;
    if (child->HoldsGraphic())
        LowerGraphicCount();
    child->OnDetached();
    child->m_pParent = nullptr;
    m_vChildren.erase(it);
    PublishChildCount();
    NodeHierarchyChanged();
    return true;
}

void sgNode::RemoveLastChild()
{
    sgNodePtr last;
    {
        sgNodeLockScope guard(m_ChildrenLock);
        if (m_vChildren.empty())
            return;
        last = m_vChildren.back();
        RemoveChild(last.Get());
    }
}

void sgNode::RemoveAllChildren()
{
    while (GetNbChild() > 0)
        RemoveLastChild();
}

void sgNode::DetachFromParent()
{
    if (m_pParent)
    {
        const sgNodePtr self(this);
        const bool removed = m_pParent->RemoveChild(this);
        OX_ASSERT_TEXT(removed, "CORE", "br", "%s", "");
        m_pParent = nullptr;
    }
    Invalidate();
}

void sgNode::PublishChildCount()
{
    // Written under the lock and read with acquire loads: plain release stores, no exchange.
    m_uChildCount.store((u32)m_vChildren.size(), std::memory_order_release);
    m_bHasChildren.store(!m_vChildren.empty(), std::memory_order_release);
}

u32 sgNode::GetNbChild() const
{
    // Stored under the lock with every change of the list: the count the list had at one moment,
    // as a locked read would give, without taking the lock for every node of a walk.
    return m_uChildCount.load(std::memory_order_acquire);
}

void sgNode::ReserveChildren(u32 count)
{
    sgNodeLockScope guard(m_ChildrenLock);
    m_vChildren.reserve(m_vChildren.size() + count);
}

sgNodePtr sgNode::GetChild(u32 index) const
{
    sgNodeLockScope guard(m_ChildrenLock);
    if (index < m_vChildren.size())
        return m_vChildren[index];
    OX_ASSERT_TEXT(false, "SCENEGRAPH", "index < GetNbChild()", "sgNode::GetChild: index %u past the %u children",
                   index, (u32)m_vChildren.size());
    return sgNodePtr();
}

sgNodePtr sgNode::FindChild(u32 index) const
{
    sgNodeLockScope guard(m_ChildrenLock);
    const u32 count = (u32)m_vChildren.size();
    if (index >= count)
        return sgNodePtr();
    // Walks ask for the children in turn: the next ones are fetched while this one is visited.
    for (u32 ahead = index + 1; ahead < count && ahead <= index + 2; ++ahead)
        sgPrefetchNode(m_vChildren[ahead].Get());
    return m_vChildren[index];
}

sgNodePtr sgNode::GetFather() const { return sgNodePtr(m_pParent); }

void sgNode::GetChildrenOfClass(oxVector<sgNodePtr>& out, u32 id) const
{
    sgNodeLockScope guard(m_ChildrenLock);
    for (const sgNodePtr& child : m_vChildren)
        if (child && child->IsClassCompatible(id))
            out.push_back(child);
}

// ---- Name ----

const oxString& sgNode::GetName() const
{
    if (m_pName)
        return *m_pName;
    return sgGetStringBank().GetEmptyName();
}

void sgNode::SetName(const oxString& name) { TakeName(sgGetStringBank().Intern(name)); }

void sgNode::TakeName(const oxString* interned)
{
    if (m_pName)
        sgGetStringBank().ReleaseInterned(m_pName);
    m_pName = interned;
    NodeHierarchyChanged();
}

oxString sgNode::GetBipName(u32 bipIndex) const
{
    if (bipIndex < 2)
        return GetName();
    return sgGetBipCasting().GetBoneName(GetName(), bipIndex);
}

bool sgNode::IsNamed(const oxString& name) const
{
    if (!m_pName || m_pName->IsEmpty())
        return name.IsEmpty();
    return m_pName->EqualsNoCase(name);
}

oxString sgNode::GetFatherName() const { return m_pParent ? m_pParent->GetName() : sgGetStringBank().GetEmptyName(); }

// ---- World matrix ----

bool sgNode::ChainNeedsWorldUpdate(const sgNode* n, u32 steps)
{
    // Up the chain of nodes derived from their local transforms: the first one not derived
    // answers no, the first out-of-date one yes.
    for (; steps != 0; --steps)
    {
        const u8 flags = n->m_uNodeFlags & (NODE_FLAG_FROM_LOCAL | NODE_FLAG_OUT_OF_DATE);
        if (flags != NODE_FLAG_FROM_LOCAL)
            return flags == (NODE_FLAG_FROM_LOCAL | NODE_FLAG_OUT_OF_DATE);
        n = n->m_pParent;
        if (!n)
            return false;
    }
    return false;
}

bool sgNode::NeedsWorldUpdate() const { return ChainNeedsWorldUpdate(this, sgMaxGraphDepth); }

// NeedsWorldUpdate with its first step written out, so the usual answers take no call: the
// node itself decides unless it is derived and up to date, when its parent's chain does.
inline bool sgNode::FirstStepNeedsWorldUpdate(u8 nodeFlags, const sgNode* parent, u32 steps)
{
    const u8 flags = nodeFlags & (NODE_FLAG_FROM_LOCAL | NODE_FLAG_OUT_OF_DATE);
    if (flags != NODE_FLAG_FROM_LOCAL)
        return flags == (NODE_FLAG_FROM_LOCAL | NODE_FLAG_OUT_OF_DATE);
    return parent && ChainNeedsWorldUpdate(parent, steps - 1);
}

void sgNode::UpdateWorldMatrix()
{
    if (!FirstStepNeedsWorldUpdate(m_uNodeFlags, m_pParent, sgMaxGraphDepth))
        return;
    m_uNodeFlags &= (u8)~NODE_FLAG_OUT_OF_DATE;
    // The usual case, a kept local matrix below an up-to-date parent, is one product; the rest
    // goes out of line.
    const sgNode* parent = m_pParent;
    if (parent && !m_bLocalMatrixStale &&
        !FirstStepNeedsWorldUpdate(parent->m_uNodeFlags, parent->m_pParent, sgMaxGraphDepth))
    {
        mmMatrix44::Multiply(m_pMatrices->m_World, parent->m_pMatrices->m_World, m_pMatrices->m_Local);
        return;
    }
    RefreshWorldMatrix();
}

namespace
{
// Four elements of a matrix row, scaled together.
typedef f32 NodeMatrixRow __attribute__((vector_size(16)));

// The transform's matrix as mmTransform::GetMatrix makes it (the rotation, multiplied by the
// scale matrix, then the position) without the full product: with finite values each element of
// that product is the one scaled element plus zeros, the same value but for a negative zero,
// which comes out positive. Anything not finite takes the product itself. Kept out of line: the
// update of a node whose local matrix holds stays without a frame.
[[gnu::noinline]] void NodeLocalMatrixFromTransform(const mmTransform& transform, mmMatrix44& out)
{
    out.SetFromQuat(transform.m_Rotation);
    NodeMatrixRow x, y, z;
    std::memcpy(&x, out.m, sizeof x);
    std::memcpy(&y, out.m + 4, sizeof y);
    std::memcpy(&z, out.m + 8, sizeof z);
    x *= transform.m_Scale.x;
    y *= transform.m_Scale.y;
    z *= transform.m_Scale.z;
    // Zero for finite products, NaN once one is not: a finite product has finite factors (the
    // fourth column's element is a zero times the scale).
    const NodeMatrixRow notFinite = (x - x) + (y - y) + (z - z);
    if (!(notFinite[0] + notFinite[1] + notFinite[2] + notFinite[3] == 0.f))
    {
        transform.GetMatrix(out);
        return;
    }
    x += 0.f;
    y += 0.f;
    z += 0.f;
    std::memcpy(out.m, &x, sizeof x);
    std::memcpy(out.m + 4, &y, sizeof y);
    std::memcpy(out.m + 8, &z, sizeof z);
    out.SetTranslation(transform.m_Position);
}
} // namespace

void sgNode::RefreshWorldMatrix()
{
    sgMatrixBlock& own = *m_pMatrices;
    if (m_bLocalMatrixStale)
    {
        NodeLocalMatrixFromTransform(m_Transform, own.m_Local);
        m_bLocalMatrixStale = false;
    }
    sgNode* parent = m_pParent;
    if (!parent)
    {
        own.m_World = own.m_Local;
        return;
    }
    // An up-to-date parent (the usual case when its children are asked in turn) is not
    // entered: its update would do nothing.
    if (parent->NeedsWorldUpdate())
        parent->UpdateWorldMatrix();
    mmMatrix44::Multiply(own.m_World, parent->m_pMatrices->m_World, own.m_Local);
}

void sgNode::Invalidate()
{
    if (m_uNodeFlags & NODE_FLAG_FROM_LOCAL)
    {
        if (m_uNodeFlags & NODE_FLAG_OUT_OF_DATE)
            return;
        m_uNodeFlags |= NODE_FLAG_OUT_OF_DATE;
    }
    // A leaf ends here, without a call for its empty list.
    if (m_bHasChildren.load(std::memory_order_relaxed))
        InvalidateChildren();
}

void sgNode::InvalidateChildren()
{
    if (!m_bHasChildren.load(std::memory_order_relaxed))
        return;
    sgNodeLockScope guard(m_ChildrenLock);
    for (const sgNodePtr& child : m_vChildren)
        child->Invalidate();
}

P3f sgNode::GetWorldPosition() { return GetWorldMatrix().GetTranslation(); }

void sgNode::SetLocalMatrix(const mmMatrix44& m)
{
    m_Transform.SetFromMatrix(m);
    m_bLocalMatrixStale = true;
    Invalidate();
}

void sgNode::SetLocalTransform(const P3f& position, const mmQuat& rotation, const P3f& scale)
{
    // A move keeping the bits of rotation and scale keeps a built local matrix: everything but
    // its translation comes from those two alone, also on the product path.
    if (std::memcmp(&rotation, &m_Transform.m_Rotation, sizeof rotation) == 0 &&
        std::memcmp(&scale, &m_Transform.m_Scale, sizeof scale) == 0)
    {
        m_Transform.m_Position = position;
        m_pMatrices->m_Local.SetTranslation(position);
    }
    else
    {
        m_Transform = mmTransform(position, rotation, scale);
        m_bLocalMatrixStale = true;
    }
    Invalidate();
}

void sgNode::SetLocalTransformRaw(const mmTransform& transform)
{
    m_Transform = transform;
    m_bLocalMatrixStale = true;
    Invalidate();
}

void sgNode::SetRotationFromMatrix(const mmMatrix44& m)
{
    m_Transform.SetRotationFromMatrix(m);
    m_bLocalMatrixStale = true;
    Invalidate();
}

void sgNode::SetRotationAxisAngle(const P3f& axis, f32 angle)
{
    m_Transform.SetRotationAxisAngle(axis.GetNormalized(), angle);
    m_bLocalMatrixStale = true;
    Invalidate();
}

void sgNode::SetRotationAngles(f32 a, f32 b, f32 c)
{
    mmMatrix44 m;
    m.SetScaleYawPitchRollPosition(m_Transform.m_Scale, a, b, c, m_Transform.m_Position);
    m_Transform.SetFromMatrix(m);
    m_bLocalMatrixStale = true;
    Invalidate();
}

P3f sgNode::GetRotationAngles() const
{
    mmMatrix44 rotation;
    rotation.SetFromQuat(m_Transform.m_Rotation);
    P3f scale;
    f32 yaw = 0.f, pitch = 0.f, roll = 0.f;
    rotation.GetYawPitchRoll(scale, yaw, pitch, roll);
    return P3f(yaw, pitch, roll);
}

void sgNode::SetWorldMatrix(const mmMatrix44& m, bool updateLocal)
{
    m_pMatrices->m_World = m;
    m_uNodeFlags &= (u8)~NODE_FLAG_OUT_OF_DATE;
    if (!updateLocal)
        return;
    mmMatrix44 inverseParent(true);
    if (m_pParent)
        inverseParent.Invert(m_pParent->GetWorldMatrix());
    mmMatrix44 local;
    mmMatrix44::Multiply(local, inverseParent, m);
    m_Transform.SetFromMatrix(local);
    m_bLocalMatrixStale = true;
    Invalidate();
}

// ---- Stored form ----

bool sgNextChunkMarked(oxStreamIO& stream)
{
    if (!stream.IsReading())
        return true;
    u32 word = oxSerializeTag::E_TAG_FLAG;
    const bool read = stream.PeekField<4>(&word) == 1;
    return !read || (word & oxSerializeTag::E_TAG_FLAG) != 0;
}

bool sgPeekEndMarker(oxStreamIO& stream, bool marked)
{
    if (!marked)
        return true;
    u16 mark = 0;
    return stream.PeekField<2>(&mark) == 1 && mark == oxSerializeTag::E_END_MARKER;
}

namespace
{
bool SerializeFlagByte(oxStreamIO& stream, bool& value)
{
    u8 byte = value ? 1 : 0;
    if (stream.SerializeU8(byte) != 1)
        return false;
    value = byte != 0;
    return true;
}
} // namespace

// Read into the record's own bytes when short enough and whole in a stream of known length (the
// answer and the bytes taken are SerializeStr's), else through SerializeStr.
bool sgNode::SerializeRecordName(oxStreamIO& stream, NodeRecord& record)
{
    record.m_bShortName = false;
    const u32 left = stream.IsLoading() ? stream.GetBytesLeft() : 0;
    u32 stored = 0;
    if (left != 0xFFFFFFFFu && left >= 4 && stream.PeekField<4>(&stored) == 1)
    {
        if (stored <= record.SHORT_NAME_BYTES && stored <= left - 4)
        {
            stream.SerializeU32(stored);
            if (stored != 0 && stream.Serialize(record.m_ShortName, 1, stored) != stored)
                return false;
            record.m_ShortName[stored] = 0;
            record.m_uShortNameLength = (u32)std::strlen(record.m_ShortName);
            record.m_bShortName = true;
            return true;
        }
    }
    return record.m_Name.SerializeStr(stream);
}

sgNode::NodeRecord sgNode::GetNodeRecord() const
{
    NodeRecord record;
    if (m_pName)
        record.m_Name = *m_pName;
    record.m_uUserFlags = m_uUserFlags;
    record.m_Transform = m_Transform;
    record.m_bFromLocal = (m_uNodeFlags & NODE_FLAG_FROM_LOCAL) != 0;
    return record;
}

bool sgNode::ReadCurrentNodeRecord(sgRecordReader& reader, NodeRecord& record)
{
    // The chunk's opening and the name's byte count, the name, then the rest at fixed places: the
    // user-flag chunk, the transform chunk, bit 0 and the end marker.
    typedef sgRecordReader R;
    const u8* head = reader.Take(R::CHUNK_OPENING_BYTES + 4);
    if (!head || !R::IsChunkOpening(head, 3))
        return false;
    const u32 stored = R::Load<u32>(head + R::CHUNK_OPENING_BYTES);
    const u8* name = stored <= record.SHORT_NAME_BYTES ? reader.Take(stored) : nullptr;
    static_assert(sizeof(mmTransform) == 40, "the transform is stored as its ten components");
    const u8* rest = name ? reader.Take(60) : nullptr;
    if (!rest || !R::IsChunkOpening(rest, 2) || !R::IsChunkEnd(rest + 7) || !R::IsChunkOpening(rest + 9, 1) ||
        !R::IsChunkEnd(rest + 55) || !R::IsChunkEnd(rest + 58))
        return false;
    std::memcpy(record.m_ShortName, name, stored);
    record.m_ShortName[stored] = 0;
    // The name ends at its first zero (a short run: counted in place, without a call).
    u32 length = 0;
    while (length < stored && name[length] != 0)
        ++length;
    record.m_uShortNameLength = length;
    record.m_bShortName = true;
    record.m_uUserFlags = rest[6];
    std::memcpy(&record.m_Transform, rest + 15, sizeof(mmTransform));
    record.m_bFromLocal = rest[57] != 0;
    return true;
}

bool sgNode::SerializeNodeRecord(oxStreamIO& stream, NodeRecord& record)
{
    sgRecordReader reader;
    if (reader.Start(stream) && ReadCurrentNodeRecord(reader, record))
    {
        reader.Commit(stream);
        return true;
    }
    const bool reading = stream.IsReading();
    if (reading)
        ++sgRecordReader::StreamReads();
    const bool marked = sgNextChunkMarked(stream);
    oxSerializeTag tag(stream, 3);
    if (!tag.IsValid())
        return false;
    const u32 version = reading ? tag.GetVersion() : 3;
    bool ok = SerializeRecordName(stream, record);
    if (ok)
    {
        const bool flagsMarked = sgNextChunkMarked(stream);
        oxSerializeTag flagsTag(stream, 2);
        ok = flagsTag.IsValid();
        if (ok && (!reading || flagsTag.GetVersion() >= 2))
            ok = stream.SerializeU8(record.m_uUserFlags) == 1;
        else if (ok)
        {
            u16 low = 0, old = 0;
            ok = stream.SerializeU16(low) == 1 && stream.SerializeU16(old) == 1;
            OX_ASSERT_TEXT(!ok || old == 0, "SCENEGRAPH", "uOldUser == 0", "Deserializing unsupported User Flag");
            record.m_uUserFlags = (u8)(low & 0xFF);
        }
        ok = ok && flagsTag.IsValid() && (!reading || sgPeekEndMarker(stream, flagsMarked));
    }
    if (ok && version >= 2)
        ok = record.m_Transform.Serialize(stream);
    else if (ok)
        ok = record.m_Transform.m_Position.Serialize(stream) && record.m_Transform.m_Rotation.Serialize(stream) &&
             record.m_Transform.m_Scale.Serialize(stream);
    ok = ok && SerializeFlagByte(stream, record.m_bFromLocal);
    if (ok && version < 3)
    {
        u8 ignored = 0;
        ok = stream.SerializeU8(ignored) == 1;
    }
    ok = ok && (!reading || sgPeekEndMarker(stream, marked));
    if (!ok)
        OX_ERROR("SCENEGRAPH", "sgNode::Serialize: the node record is cut short or damaged");
    return ok && tag.IsValid();
}

// Every record read and every decoded one copied comes here, inline in both.
inline void sgNode::SetStoredFields(const oxString* interned, u8 userFlags, const mmTransform& transform,
                                    bool fromLocal)
{
    if (!interned)
    {
        if (m_pName)
            if (sgStringBank* bank = sgStringBank::s_GetInstance())
                bank->ReleaseInterned(m_pName);
        m_pName = nullptr;
    }
    else
        TakeName(interned);
    m_uUserFlags = userFlags;
    m_Transform = transform;
    m_bLocalMatrixStale = true;
    m_uNodeFlags = fromLocal ? (u8)(m_uNodeFlags | NODE_FLAG_FROM_LOCAL) : (u8)(m_uNodeFlags & ~NODE_FLAG_FROM_LOCAL);
    Invalidate();
}

void sgNode::SetNodeRecord(const NodeRecord& record)
{
    const oxString* interned = nullptr;
    if (record.m_bShortName ? record.m_uShortNameLength != 0 : !record.m_Name.IsEmpty())
        interned = record.m_bShortName ? sgGetStringBank().InternText(record.m_ShortName, record.m_uShortNameLength)
                                       : sgGetStringBank().Intern(record.m_Name);
    SetStoredFields(interned, record.m_uUserFlags, record.m_Transform, record.m_bFromLocal);
}

bool sgNode::KeepNodeForm(sgGraphImage& image) const
{
    // The image holds the name in the bank the read used.
    const oxString* name = nullptr;
    if (m_pName)
    {
        sgStringBank* bank = sgStringBank::s_GetInstance();
        name = bank == image.m_pBank && bank ? bank->HoldInterned(m_pName) : nullptr;
        if (!name)
            return false;
    }
    sgGraphImage::NodeForm& form = image.m_vEntries.back().m_Node;
    form.m_pName = name;
    form.m_uUserFlags = m_uUserFlags;
    form.m_bFromLocal = (m_uNodeFlags & NODE_FLAG_FROM_LOCAL) != 0;
    form.m_Transform = m_Transform;
    return true;
}

void sgNode::TakeNodeForm(const sgGraphImage& image, u32 entry)
{
    const sgGraphImage::NodeForm& form = image.m_vEntries[entry].m_Node;
    SetStoredFields(form.m_pName ? sgGetStringBank().HoldInterned(form.m_pName) : nullptr, form.m_uUserFlags,
                    form.m_Transform, form.m_bFromLocal);
}

bool sgNode::KeepStoredForm(sgGraphImage& image, u32& form) const
{
    // A kind built on this one without its own pair stores more than these fields.
    if (typeid(*this) != typeid(sgNode) || !KeepNodeForm(image))
        return false;
    form = 0;
    return true;
}

void sgNode::TakeStoredForm(const sgGraphImage& image, u32 entry) { TakeNodeForm(image, entry); }

bool sgNode::Serialize(oxStreamIO& stream)
{
    NodeRecord record = GetNodeRecord();
    if (!SerializeNodeRecord(stream, record))
        return false;
    if (stream.IsReading())
        SetNodeRecord(record);
    return true;
}

void sgNode::SetStateRecursive(u32 state)
{
    m_uState = state;
    const u32 count = GetNbChild();
    for (u32 i = 0; i < count; ++i)
        if (const oxRefPtr<sgNode> child = GetChild(i))
            child->SetStateRecursive(state);
}
