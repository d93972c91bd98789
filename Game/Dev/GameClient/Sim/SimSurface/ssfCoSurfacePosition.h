#pragma once
// The position component of entities placed by a surface (plazas, zones,
// fields): the surface operations built from the prototype's SURFACEOPERATION
// section, a collision shape with the neighbouring shapes that touch it, a snap
// descriptor, and the covered area judged against the section's area info
// ("SurfacePosition/Area", "SurfacePosition/AreaPercent",
// "SurfacePosition/AreaEfficiency").
#include "mpPropertySet.h"
#include "oxVector.h"
#include "sbCoBasePosition.h"
#include "ssfSurfaceSnapDesc.h"

class cbSerializeTag;
class mpIterator;
class mpProperty;
class ssfPsAreaInfo;
class ssfPsSurfaceOperation;
class ssfSurface;
class ssfSurfaceOperation;
class ssfSurfacePositionShape;

class ssfCoSurfacePosition : public sbCoBasePosition
{
    MP_DECLARE_PROPERTY_SET(ssfCoSurfacePosition)

public:
    enum : s32
    {
        E_COMPONENT_TYPE = 41, // SSFCOSURFACEPOSITION
    };
    enum : u32
    {
        E_NEVER_BUILT = 0xFFFFFFFFu,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 6,
        E_FIRST_SHAPE_VERSION = 1,
        E_FIRST_NEIGHBOURS_VERSION = 2,
        E_REBUILT_VERSION = 3,
        E_FIRST_OPERATIONS_VERSION = 4,
        E_REGISTERED_SHAPE_VERSION = 6,
    };

    ssfCoSurfacePosition();
    // The operations and the shape still held are released.
    ~ssfCoSurfacePosition() override;

    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    // After a load: RebuildSurfaces.
    void PostLoad(cbSave* save) override;
    // The shape, then operations from an empty outline.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The shape and every operation are released.
    bool OnDestroy() override;
    void OnEnable(bool) override {}
    // A chunk of version 6 (0 to 6 are read): the surface, the shape, the
    // neighbours as shape references, the operations.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // The centroid of the surface's first part; out is left without one.
    void CopyPosition(P3f& out) const override;
    sclCollisionShape* GetCollisionShape() override;

    // The operations again from the surface's vertices, then the shape
    // registered again when an old save asked for it.
    void RebuildSurfaces();
    // query: the point lifted onto the operation of that part index, its
    // directions turned to the surface; false off the operation, inside a
    // neighbour or without such an operation. distance, when given, receives
    // the distance to the nearest edge of the own shape.
    virtual bool PlaceOnSurface(sbPlacementQuery& query, const sbPlacementQuery& offset, s32 index,
                                f32* distance = nullptr);
    // The first operation whose record gives heights and that holds the point:
    // height and its part index; index -1 (height left) when none does.
    virtual void FindSurfaceAt(f32& height, s32& index, const P2f& point);
    // The surface the component stands for; none here.
    virtual ssfSurface* GetSurface() { return nullptr; }
    // A closed outline (last point on the first) creates the surface without
    // its last point and keeps the operations; an open one creates the surface
    // and builds the operations.
    virtual bool SetOutline(const oxVector<P3f>& points);
    bool GetFlag() const { return m_bFlag; }
    void SetFlag(bool flag) { m_bFlag = flag; }
    bool IsSurfaceValid() const { return m_bSurfaceValid; }
    void SetSnapDesc(const ssfSurfaceSnapDesc& descriptor);
    const ssfSurfaceSnapDesc& GetSnapDesc() const { return m_SnapDesc; }
    // BuildSurfaces from the surface's vertices; false without a surface or vertices.
    virtual bool Rebuild();
    // The section's record builds the first operation from the vertices, then
    // every operation gets the section as owner and its part indices, and the
    // sub-operations are listed after it. True without a section or record.
    virtual bool BuildSurfaces(const oxVector<P3f>& vertices);
    // An operation with an index count gets the next part index.
    void AssignPartIndices(ssfSurfaceOperation* operation);
    // The operation whose part index range holds index; null when none.
    ssfSurfaceOperation* FindSurfaceByIndex(s32 index) const;
    // The operations: the first built from the prototype, then the sub-operations.
    oxVector<ssfSurfaceOperation*>& GetSurfaces() { return m_vpSurfaces; }
    bool HasSurfaces() const { return !m_vpSurfaces.empty(); }
    // true when an operation whose record gives heights holds the point.
    bool GetHeightAt(P3f& position, const P2f& point);
    // The base position's section query stays callable beside it.
    using sbCoBasePosition::GetHeightAt;
    // The shapes touching this one that are not its entity's, no forest, and, for
    // surfaces, whose entity's handle is not below this one's.
    void UpdateNeighbours();
    const oxVector<sclCollisionShape*>& GetNeighbours() const { return m_vpNeighbours; }

    // The areas of the operations that count in the entity's area.
    f32 ComputeArea() const;
    // The prototype's area info with usable limits; null without entity, section or limits.
    const ssfPsAreaInfo* GetAreaInfo() const;
    // 1 without area info.
    f32 GetAreaPercent() const;
    // 1 without area info.
    f32 GetAreaEfficiency() const;

    // Marks the neighbours as never refreshed: done at the next placement query.
    void Invalidate() { m_uGeneration = E_NEVER_BUILT; }
    u32 GetGeneration() const { return m_uGeneration; }
    void SetGeneration(u32 generation) { m_uGeneration = generation; }
    s32 GetNextIndex() const { return m_iNextIndex; }
    bool MustRegisterShape() const { return m_bRegisterShape; }

protected:
    // Derived components bind their own pool.
    explicit ssfCoSurfacePosition(const char* poolName);
    void SetSurfaceValid(bool valid) { m_bSurfaceValid = valid; }

private:
    // The prototype's SURFACEOPERATION section; null when none.
    ssfPsSurfaceOperation* GetSection() const;
    // Releases the operations from index first on and shortens the list to
    // first. A sub-operation listed here belongs to its parent and is released
    // by it.
    void ReleaseOperations(u32 first);
    void ReleaseShape();
    bool SerializeNeighbours(oxStreamIO& stream, cbSerializeTag& tag, cbSave* save);
    bool SerializeOperations(oxStreamIO& stream, cbSerializeTag& tag, cbSave* save);
    // Read-only properties take no value.
    void IgnoreValue(const f32&) {}

    bool m_bFlag = false;
    bool m_bSurfaceValid = false;
    oxVector<sclCollisionShape*> m_vpNeighbours;
    s32 m_iNextIndex = -1;
    u32 m_uGeneration = E_NEVER_BUILT;
    bool m_bRegisterShape = false;
    ssfSurfacePositionShape* m_pCollisionShape = nullptr;
    ssfSurfaceSnapDesc m_SnapDesc;
    oxVector<ssfSurfaceOperation*> m_vpSurfaces;
};
