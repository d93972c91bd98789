/*
 * Answers point queries by summing the influences of shapes filed in a grid of square buckets over
 * a scene centred on the origin. Initialize or a loaded chunk fixes the grid; AddShape then copies
 * a shape's bounding rectangle into the buckets it touches, and RemoveShape takes those copies
 * out. A query picks one bucket, rebuilds its fine index if the bucket changed, and tests the
 * records of a single cell. The index and the shape-to-buckets map are derived from the buckets
 * and can be rebuilt from them. Queries write a stamp into the shapes, so even reading a value
 * changes state.
 */
#include "slaLayerShape.h"

#include <cmath>

#include "cbSave.h"
#include "sbSceneManager.h"

namespace
{
// A scene extent as a whole number of units; non-finite or negative extents give 0.
u32 slaWholeExtent(f32 extent)
{
    // NaN fails the comparison and gives 0 like the negatives; positive infinity passes it and
    // meets the cap below.
    if (!(extent > 0.0f))
        return 0;
    // The cap comes before the cast because casting a float beyond the u32 range is undefined.
    return extent >= 4294967295.0f ? 0xFFFFFFFFu : (u32)extent;
}

// Widened to 64 bits so that the sum cannot wrap: 4096 by 512 gives 4607 / 512 = 8, and 4097 gives
// 4608 / 512 = 9.
u32 slaCeilDiv(u32 value, u32 size) { return size ? (u32)(((u64)value + size - 1) / size) : 0; }
} // namespace

slaLayerShape::slaLayerShape() = default;

slaLayerShape::~slaLayerShape() = default;

bool slaLayerShape::LoadFromXML(const oxXMLElement* node)
{
    m_vpCandidates.reserve(8);
    return slaLayerBase::LoadFromXML(node);
}

// Half the extent shifts the coordinate to start at 0: with extent 4096 and size 512, x = 100
// gives 2148 / 512 = 4.2, bucket 4. Points and rectangles beyond the scene clamp alike to the
// border bucket, so a shape outside the scene can still be found there.
u32 slaLayerShape::BucketOf(f32 coordinate, u32 extent, u32 size, u32 count)
{
    if (!count || !size)
        return 0;
    const f32 cell = std::trunc((coordinate + (f32)extent * 0.5f) / (f32)size);
    if (!(cell > 0.0f))
        return 0;
    if (cell >= (f32)(count - 1))
        return count - 1;
    return (u32)cell;
}

void slaLayerShape::ResizeBuckets()
{
    m_vBuckets.resize((size_t)m_uBucketsAcross * m_uBucketsDown);
    // Cleared first so that each entry comes back new and dirty, to be built by the first query of
    // its bucket.
    m_vIndex.clear();
    m_vIndex.resize(m_vBuckets.size());
    ForgetShapeBuckets();
}

// Only flags the index; the rebuild waits for a query, so filing many shapes in a row costs one
// rebuild per queried bucket.
void slaLayerShape::MarkDirty(size_t bucket)
{
    if (bucket < m_vIndex.size())
        m_vIndex[bucket].m_bDirty = true;
}

// A cell is an eighth of a bucket wide: with extent 4096 and size 512, x = 100 lies in scene cell
// 2148 / 64 = 33, which in bucket 4 is local cell 33 - 32 = 1.
u32 slaLayerShape::IndexCellOf(f32 coordinate, u32 extent, u32 b) const
{
    // Monotonic in the coordinate, as BucketOf: a point inside a rectangle falls in a cell
    // between those of the rectangle's sides.
    const f32 cell = std::trunc((coordinate + (f32)extent * 0.5f) / ((f32)m_uBucketSize / (f32)E_INDEX_SIDE));
    const f32 local = cell - (f32)b * (f32)E_INDEX_SIDE;
    // Sides lying outside this bucket clamp to its first or last cell, so a rectangle crossing the
    // whole bucket covers cells 0 to 7.
    if (!(local > 0.0f))
        return 0;
    if (local >= (f32)(E_INDEX_SIDE - 1))
        return E_INDEX_SIDE - 1;
    return (u32)local;
}

// The cells store positions in the bucket's record list, so adding or erasing a record must be
// followed by MarkDirty.
void slaLayerShape::RebuildIndex(size_t bucket)
{
    BucketIndex& index = m_vIndex[bucket];
    index.m_vCells.clear();
    index.m_vCells.resize((size_t)E_INDEX_SIDE * E_INDEX_SIDE);
    const u32 bx = (u32)(bucket % m_uBucketsAcross);
    const u32 by = (u32)(bucket / m_uBucketsAcross);
    const oxVector<Record>& records = m_vBuckets[bucket];
    for (u32 k = 0; k < (u32)records.size(); ++k)
    {
        const slaRect& r = records[k].m_oRect;
        const u32 x0 = IndexCellOf(r.m_fMinX, m_uSceneWidth, bx);
        const u32 x1 = IndexCellOf(r.m_fMaxX, m_uSceneWidth, bx);
        const u32 y0 = IndexCellOf(r.m_fMinY, m_uSceneHeight, by);
        const u32 y1 = IndexCellOf(r.m_fMaxY, m_uSceneHeight, by);
        for (u32 y = y0; y <= y1; ++y)
            for (u32 x = x0; x <= x1; ++x)
                index.m_vCells[x + (size_t)y * E_INDEX_SIDE].push_back(k);
    }
    index.m_bDirty = false;
}

bool slaLayerShape::Initialize()
{
    // A failure of the base part is passed on at the end, but the grid is still set up.
    const bool result = slaLayerBase::Initialize();
    sbSceneDimension scene;
    if (const sbSceneManager* scenes = sbSceneManager::s_FindInstance())
        scene = scenes->GetSceneDimension(0);
    const u32 width = slaWholeExtent(scene.m_fX);
    const u32 height = slaWholeExtent(scene.m_fY);
    const u32 across = slaCeilDiv(width, E_BUCKET_SIZE);
    const u32 down = slaCeilDiv(height, E_BUCKET_SIZE);
    // Checked before the grid members are written, so a refusal leaves the former grid in place.
    // The limit equals 256 x 256 buckets, a scene of 131072 units a side. An empty scene passes
    // with no buckets.
    if ((u64)across * down > E_MAX_BUCKETS)
    {
        OX_ERROR("SimLayer", "Layer <%s>: a scene of %u x %u needs more than %llu buckets", m_LayerName.c_str(), width,
                 height, (unsigned long long)E_MAX_BUCKETS);
        return false;
    }
    m_uBucketSize = E_BUCKET_SIZE;
    m_uSceneWidth = width;
    m_uSceneHeight = height;
    m_uBucketsAcross = across;
    m_uBucketsDown = down;
    ResizeBuckets();
    return result;
}

// Drops the records but leaves the shapes themselves alone; queries find nothing until the grid is
// set up again.
bool slaLayerShape::Clear()
{
    m_vBuckets.clear();
    m_vIndex.clear();
    ForgetShapeBuckets();
    m_uBucketsAcross = 0;
    m_uBucketsDown = 0;
    m_uBucketSize = 0;
    return true;
}

// A shape carrying the current stamp has already been reported by this query. At -1 the count
// restarts at 1 and the filed shapes go back to 0, so that a stamp from the previous round cannot
// match.
void slaLayerShape::AdvanceStamp()
{
    if (m_iQueryStamp == -1)
    {
        m_iQueryStamp = 1;
        for (oxVector<Record>& bucket : m_vBuckets)
            for (Record& record : bucket)
                record.m_pShape->m_iQueryStamp = 0;
        return;
    }
    // Added as unsigned because signed overflow is undefined; after 2147483647 the stamp runs
    // through the negative numbers up to -1.
    m_iQueryStamp = (s32)((u32)m_iQueryStamp + 1u);
}

void slaLayerShape::CollectShapesAt(const P3f& position, oxVector<slaShape*>& out)
{
    out.clear();
    AdvanceStamp();
    if (m_vBuckets.empty())
        return;
    // With buckets present both counts are above 0, so the clamped column and row give a valid
    // bucket.
    const u32 bx = BucketOf(position.x, m_uSceneWidth, m_uBucketSize, m_uBucketsAcross);
    const u32 by = BucketOf(position.y, m_uSceneHeight, m_uBucketSize, m_uBucketsDown);
    const size_t bucket = bx + (size_t)by * m_uBucketsAcross;
    // Must precede the cell lookup, since a new index entry has no cells yet.
    if (m_vIndex[bucket].m_bDirty)
        RebuildIndex(bucket);
    oxVector<Record>& records = m_vBuckets[bucket];
    const u32 cx = IndexCellOf(position.x, m_uSceneWidth, bx);
    const u32 cy = IndexCellOf(position.y, m_uSceneHeight, by);
    for (u32 k : m_vIndex[bucket].m_vCells[cx + (size_t)cy * E_INDEX_SIDE])
    {
        Record& record = records[k];
        const slaRect& r = record.m_oRect;
        // The cell only narrows the choice, so the exact rectangle is still tested, sides
        // included. A NaN coordinate fails the test and collects nothing.
        if (r.m_fMinX <= position.x && position.x <= r.m_fMaxX && r.m_fMinY <= position.y && position.y <= r.m_fMaxY &&
            record.m_pShape->m_iQueryStamp != m_iQueryStamp)
        {
            record.m_pShape->m_iQueryStamp = m_iQueryStamp;
            out.push_back(record.m_pShape);
        }
    }
}

// A shape spanning four buckets has four records: the first one met stamps it and the other three
// are passed over.
void slaLayerShape::CollectAllShapes(oxVector<slaShape*>& out)
{
    AdvanceStamp();
    for (oxVector<Record>& bucket : m_vBuckets)
        for (Record& record : bucket)
            if (record.m_pShape->m_iQueryStamp != m_iQueryStamp)
            {
                record.m_pShape->m_iQueryStamp = m_iQueryStamp;
                out.push_back(record.m_pShape);
            }
}

f32 slaLayerShape::GetValueAt(const P3f& position)
{
    CollectShapesAt(position, m_vpCandidates);
    f32 sum = 0.0f;
    // A disabled layer sums to 0, which is still clamped below: with a range of 1 to 10 it reads
    // 1.
    if (m_bEnabled)
        for (slaShape* shape : m_vpCandidates)
        {
            f32 influence = 0.0f;
            if (shape->GetInfluenceIfInside(position, influence))
                sum += influence;
        }
    // Emptied so that the member holds no shape pointers between queries.
    m_vpCandidates.clear();
    if (m_fRangeMax < sum)
        return m_fRangeMax;
    if (m_fRangeMin > sum)
        return m_fRangeMin;
    return sum;
}

bool slaLayerShape::AddShape(slaShape* shape)
{
    if (!shape)
        return false;
    // The records hold a copy of the rectangle, so a shape that moved has to be added again;
    // taking out the old records first keeps it from being filed twice.
    RemoveShape(shape);
    if (m_vBuckets.empty())
        return true;
    slaRect rect;
    shape->GetBounds(rect, 0.0f);
    const u32 bx0 = BucketOf(rect.m_fMinX, m_uSceneWidth, m_uBucketSize, m_uBucketsAcross);
    const u32 by0 = BucketOf(rect.m_fMinY, m_uSceneHeight, m_uBucketSize, m_uBucketsDown);
    const u32 bx1 = BucketOf(rect.m_fMaxX, m_uSceneWidth, m_uBucketSize, m_uBucketsAcross);
    const u32 by1 = BucketOf(rect.m_fMaxY, m_uSceneHeight, m_uBucketSize, m_uBucketsDown);
    // The map must be complete before the new records go in. Built after them, it would already
    // list these buckets and the loop would list them again.
    KnowShapeBuckets();
    std::vector<u32>& filed = m_mShapeBuckets[shape];
    // With extent 4096 and size 512, a rectangle from x = -100 to 700 covers columns 1948 / 512 =
    // 3 to 2748 / 512 = 5.
    for (u32 bx = bx0; bx <= bx1; ++bx)
        for (u32 by = by0; by <= by1; ++by)
        {
            m_vBuckets[bx + (size_t)by * m_uBucketsAcross].push_back(Record{rect, shape});
            MarkDirty(bx + (size_t)by * m_uBucketsAcross);
            filed.push_back((u32)(bx + (size_t)by * m_uBucketsAcross));
        }
    return true;
}

void slaLayerShape::ForgetShapeBuckets()
{
    m_mShapeBuckets.clear();
    m_bShapeBucketsKnown = false;
}

void slaLayerShape::KnowShapeBuckets()
{
    if (!m_bShapeBucketsKnown)
    {
        for (u32 b = 0; b < (u32)m_vBuckets.size(); ++b)
            for (const Record& record : m_vBuckets[b])
            {
                std::vector<u32>& filed = m_mShapeBuckets[record.m_pShape];
                // Buckets are walked in ascending order, so comparing with the last entry is
                // enough to list each one once.
                if (filed.empty() || filed.back() != b)
                    filed.push_back(b);
            }
        m_bShapeBucketsKnown = true;
    }
}

void slaLayerShape::RemoveShape(slaShape* shape)
{
    // The first record of the shape in each of its buckets goes (a shape is filed
    // once per bucket).
    auto removeFrom = [&](size_t b) {
        oxVector<Record>& bucket = m_vBuckets[b];
        for (auto it = bucket.begin(); it != bucket.end(); ++it)
            if (it->m_pShape == shape)
            {
                // Erasing shifts the later records down, which makes the index's record numbers
                // stale and ends the use of the iterator.
                bucket.erase(it);
                MarkDirty(b);
                break;
            }
    };
    KnowShapeBuckets();
    const auto filed = m_mShapeBuckets.find(shape);
    if (filed == m_mShapeBuckets.end())
        return;
    for (u32 b : filed->second)
        if (b < m_vBuckets.size())
            removeFrom(b);
    // Comes last because the loop above reads the list held by this entry.
    m_mShapeBuckets.erase(filed);
}

bool slaLayerShape::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    bool result = true;
    if (version >= 2)
        result = slaLayerBase::Serialize(stream, save);
    // Read into locals so that a short or refused grid leaves the members as they were.
    u32 across = m_uBucketsAcross;
    u32 down = m_uBucketsDown;
    u32 size = m_uBucketSize;
    u32 width = m_uSceneWidth;
    u32 height = m_uSceneHeight;
    if (stream.SerializeU32(across) != 1 || stream.SerializeU32(down) != 1 || stream.SerializeU32(size) != 1)
        return false;
    // A version 0 chunk has no extent, so its counts are checked against the extent the layer
    // already has.
    if (version >= 1 && (stream.SerializeU32(width) != 1 || stream.SerializeU32(height) != 1))
        return false;
    if (!stream.IsLoading())
        return result;
    // The counts must follow from extent and size, as 4096 by 512 gives 8; the limit also bounds
    // what a stored count can allocate.
    const bool fits = size > 0 && (u64)across * down <= E_MAX_BUCKETS && across == slaCeilDiv(width, size) &&
                      down == slaCeilDiv(height, size);
    if (!fits)
    {
        OX_ERROR("SimLayer", "Layer <%s>: a stored grid of %u x %u buckets of %u does not fit a scene of %u x %u",
                 m_LayerName.c_str(), across, down, size, width, height);
        // A refused grid does not fail the load: the layer keeps its present grid and returns the
        // base part's result.
        return result;
    }
    m_uBucketsAcross = across;
    m_uBucketsDown = down;
    m_uBucketSize = size;
    m_uSceneWidth = width;
    m_uSceneHeight = height;
    ResizeBuckets();
    // Forces the restart branch of AdvanceStamp, which zeroes the stamps of the filed shapes and
    // sets the count to 1.
    m_iQueryStamp = -1;
    AdvanceStamp();
    return result;
}
