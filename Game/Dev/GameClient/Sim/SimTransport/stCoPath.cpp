/*
 * Keeps the list of heap-made paths that one component owns, from creation or loading until they
 * are freed. AddPath, AdoptPath, GetPathRecord and a load put paths into the list; RemovePath and
 * ClearPaths take them out, and both call Clear on a path before deleting it. A pointer handed out
 * stays valid only until one of those two, a load or destruction frees the path. The lookups scan
 * the list in order and return the first match.
 */
#include "stCoPath.h"

#include <algorithm>
#include <cfloat>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "stPFMetaNode.h"
#include "stPath.h"

namespace
{
constexpr const char* kCoPathModule = "SimTransport";
// The smallest path record: a chunk header and its id.
constexpr u32 kLeastPathBytes = 8;
} // namespace

stCoPath::stCoPath() { BindPool("STCOPATH"); }

stCoPath::~stCoPath()
{
    // Paths left at destruction still give their load back.
    ClearPaths();
}

bool stCoPath::OnCreate(ceEntity*, ceEntityPrototype*) { return true; }

// The list is left empty, so the destructor's own ClearPaths finds nothing to free a second time.
bool stCoPath::OnDestroy()
{
    ClearPaths();
    return true;
}

stPath* stCoPath::AddPath(smtMetaJunction* junction, u16 index)
{
    stPath* path = new stPath(this);
    stPFMetaNode result;
    result.m_pJunction = junction;
    result.m_uIndex = index;
    path->SetFromSearchResult(result, false);
    m_vpPath.push_back(path);
    return path;
}

stPath* stCoPath::AdoptPath(stPath* path)
{
    // A path listed twice would be deleted twice by ClearPaths, so a known one is handed back
    // without a second entry.
    if (path && std::find(m_vpPath.begin(), m_vpPath.end(), path) == m_vpPath.end())
        m_vpPath.push_back(path);
    return path;
}

bool stCoPath::RemovePath(stPath* path)
{
    if (!path)
        return false;
    auto it = std::find(m_vpPath.begin(), m_vpPath.end(), path);
    if (it == m_vpPath.end())
    {
        // Freeing a path held elsewhere would free it twice.
        OX_ERROR(kCoPathModule, "Path component: a path it does not hold is not removed");
        return false;
    }
    m_vpPath.erase(it);
    path->Clear(nullptr, false, false);
    delete path;
    return true;
}

void stCoPath::ClearPaths()
{
    for (stPath* path : m_vpPath)
    {
        path->Clear(nullptr, false, false);
        delete path;
    }
    m_vpPath.clear();
}

stPath* stCoPath::FindPath(u32 id) const
{
    for (stPath* path : m_vpPath)
        if (path->GetId() == id)
            return path;
    return nullptr;
}

stPath* stCoPath::FindPathRecord(u32 id, u16 kind) const
{
    for (stPath* path : m_vpPath)
        if (path->GetId() == id && path->GetKind() == kind)
            return path;
    return nullptr;
}

stPath* stCoPath::GetPathRecord(u32 id, u16 kind)
{
    if (stPath* held = FindPathRecord(id, kind))
        return held;
    stPath* path = new stPath(this);
    path->SetId(id);
    path->SetKind(kind);
    m_vpPath.push_back(path);
    return path;
}

void stCoPath::SortPathsById()
{
    // Paths of different kinds may share an id; the stable sort keeps their order among
    // themselves, and so which one FindPath returns.
    std::stable_sort(m_vpPath.begin(), m_vpPath.end(),
                     [](const stPath* a, const stPath* b) { return a->GetId() < b->GetId(); });
}

bool stCoPath::HasInvalidPath() const
{
    // Holding no path at all counts as invalid.
    if (m_vpPath.empty())
        return true;
    for (const stPath* path : m_vpPath)
        if (path->IsInvalid())
            return true;
    return false;
}

f32 stCoPath::ComputeTotalCost()
{
    f32 total = 0.0f;
    for (stPath* path : m_vpPath)
    {
        const f32 cost = path->ComputeCost();
        // FLT_MAX stands for no usable cost and is returned as it is, leaving later paths
        // uncosted; an empty list costs 0.
        if (cost == FLT_MAX)
            return FLT_MAX;
        total += cost;
    }
    return total;
}

bool stCoPath::Serialize(oxStreamIO& stream, cbSave* save)
{
    if (!save)
    {
        OX_ERROR(kCoPathModule, "Path component: paths are saved only within a save");
        return false;
    }
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const bool loading = stream.IsLoading();
    const u16 v = tag.GetVersion();
    if (v < 2)
    {
        u32 dropped = 0;
        stream.SerializeU32(dropped);
    }
    if (v >= 4)
    {
        u32 count = (u32)m_vpPath.size();
        stream.SerializeU32(count);
        if (loading)
        {
            const u32 left = stream.GetBytesLeft();
            // The product is taken in 64 bits: a count of 0x20000000 needs 2^32 bytes, which would
            // wrap to 0 in 32 bits and pass. 0xFFFFFFFF as bytes left turns the check off.
            if (left != 0xFFFFFFFFu && (u64)count * kLeastPathBytes > left)
            {
                OX_ERROR(kCoPathModule, "Path component: %u paths run past the end of the chunk", count);
                tag.Skip();
                return false;
            }
            // Held paths are freed only now, so a refused count leaves them in place.
            ClearPaths();
            for (u32 i = 0; i < count; ++i)
                m_vpPath.push_back(new stPath(this));
        }
        for (stPath* path : m_vpPath)
            path->Serialize(stream, *save);
    }
    if (v == 3)
    {
        u8 byte = 0;
        u32 words[2] = {0, 0};
        stream.SerializeU8(byte);
        stream.Serialize(words, 4, 2);
    }
    return true;
}
