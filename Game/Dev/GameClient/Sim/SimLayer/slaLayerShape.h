#pragma once
// The SHAPE layer (the default kind): no values of its own; its value at a point is
// the sum of the influences of the registered shapes containing it, clamped to the
// range. Shapes are filed by bounding rectangle into a coarse bucket grid over the
// scene, and a query stamp returns a shape found in several buckets once.
#include <unordered_map>
#include <vector>

#include "slaLayerBase.h"
#include "slaShape.h"

class slaLayerShape : public slaLayerBase
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };
    static constexpr u32 E_BUCKET_SIZE = 512;
    // A stored grid above this many buckets is refused.
    static constexpr u64 E_MAX_BUCKETS = 65536;

    slaLayerShape();
    ~slaLayerShape() override;

    bool LoadFromXML(const oxXMLElement* node) override;
    bool Initialize() override;
    bool Clear() override;
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    // Filed into every bucket its rectangle covers (removed first); ignored without buckets.
    bool AddShape(slaShape* shape) override;
    void RemoveShape(slaShape* shape) override;
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_SHAPE; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_SHAPE; }
    f32 GetValueAt(const P3f& position) override;

    // The shapes whose rectangle in the position's bucket holds it, each once.
    void CollectShapesAt(const P3f& position, oxVector<slaShape*>& out);
    // Every filed shape once, appended to the list.
    void CollectAllShapes(oxVector<slaShape*>& out);

    u32 GetBucketsAcross() const { return m_uBucketsAcross; }
    u32 GetBucketsDown() const { return m_uBucketsDown; }
    u32 GetBucketSize() const { return m_uBucketSize; }
    u32 GetRecordCount(u32 bucket) const { return bucket < m_vBuckets.size() ? (u32)m_vBuckets[bucket].size() : 0; }
    s32 GetQueryStamp() const { return m_iQueryStamp; }
    void SetQueryStamp(s32 stamp) { m_iQueryStamp = stamp; }

private:
    struct Record
    {
        slaRect m_oRect;
        slaShape* m_pShape;
    };
    // Each bucket keeps, per cell of an E_INDEX_SIDE x E_INDEX_SIDE grid over it, the ascending
    // indexes of its records whose rectangle reaches that cell, rebuilt after the bucket changed;
    // a point query reads only its cell's records, in bucket order.
    static constexpr u32 E_INDEX_SIDE = 8;
    struct BucketIndex
    {
        bool m_bDirty = true;
        oxVector<oxVector<u32>> m_vCells;
    };
    void AdvanceStamp();
    void ResizeBuckets();
    void MarkDirty(size_t bucket);
    void RebuildIndex(size_t bucket);
    // The buckets of each filed shape, so that refiling or removing a shape visits only
    // its own buckets; rebuilt from the buckets after they changed as a whole.
    void KnowShapeBuckets();
    void ForgetShapeBuckets();
    // The index cell of a world coordinate inside bucket column or row b, clamped.
    u32 IndexCellOf(f32 coordinate, u32 extent, u32 b) const;
    // The bucket column or row of a world coordinate, clamped (non-finite: border 0).
    static u32 BucketOf(f32 coordinate, u32 extent, u32 size, u32 count);

    oxVector<slaShape*> m_vpCandidates;
    s32 m_iQueryStamp = 0;
    u32 m_uBucketsAcross = 0;
    u32 m_uBucketsDown = 0;
    u32 m_uBucketSize = 0;
    u32 m_uSceneWidth = 4096;
    u32 m_uSceneHeight = 4096;
    oxVector<oxVector<Record>> m_vBuckets;
    oxVector<BucketIndex> m_vIndex;
    std::unordered_map<const slaShape*, std::vector<u32>> m_mShapeBuckets;
    bool m_bShapeBucketsKnown = false;
};
