#pragma once
// The footprint box of a tree, a piece of furniture or an included sub-layout:
// a box in the entry's own coordinates, where it comes from, and whether all of
// it or one point of it must have a valid placement.
#include <vector>

#include "mmAABB.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "sltLayoutTypes.h"
#include "strTrackTypes.h"

class ceEntity;
class mmOBB;
class sltLayoutEntry;
class sltLayoutEntryBinding;

SLT_ENUM(sltELayoutCollisionBoxType, sltELayoutCollisionBoxType_NONE = 0, sltELayoutCollisionBoxType_FROMMESH = 1,
         sltELayoutCollisionBoxType_FROMAABB = 2, sltELayoutCollisionBoxType_UNDEFINED = 3)

class sltLayoutCollisionBoxInfo
{
    STR_DECLARE_PROPERTY_SET(sltLayoutCollisionBoxInfo)
public:
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    // Gives an owning entry's set the record's properties at the member, as paths of the entry.
    template <class Owner>
    static void s_AggregateInto(mpPropertySet<Owner>& set, sltLayoutCollisionBoxInfo Owner::*member)
    {
        if (mpPropertySet<sltLayoutCollisionBoxInfo>* box = s_GetPropertySet())
            set.Aggregate(box, mpMakeAccessMethod<mpMemberAggregation<Owner, sltLayoutCollisionBoxInfo>>(member), "");
    }
    // The record of a FURNITURE, TREE or SUBLAYOUT entry; null for others.
    static sltLayoutCollisionBoxInfo* Get(const sltLayoutEntry* entry);

    const mmAABB& GetBox() const { return m_Box; }
    // Valid exactly when the box is not empty.
    void SetBox(const mmAABB& box);
    const sltELayoutCollisionBoxType& GetType() const { return m_eType; }
    void SetType(sltELayoutCollisionBoxType type) { m_eType = type; }
    bool IsEntirelyInside() const { return m_bEntirelyInside; }
    void SetEntirelyInside(bool inside) { m_bEntirelyInside = inside; }
    bool IsValid() const { return m_bValid; }
    void Invalidate() { m_bValid = false; }
    // False only for a FROMMESH box not computed yet.
    bool IsReady() const { return m_eType != sltELayoutCollisionBoxType_FROMMESH || m_bValid; }
    // Only FROMMESH and FROMAABB boxes take part in bounds, tests and world boxes.
    bool IsUsed() const
    {
        return m_eType == sltELayoutCollisionBoxType_FROMMESH || m_eType == sltELayoutCollisionBoxType_FROMAABB;
    }
    // The box of the points whose height lies in the band, each widened by the
    // margin on every axis; valid even when no point falls in the band.
    void ComputeFromPoints(std::vector<P3f> points, const f32 band[2], f32 margin);
    // The local box placed by the binding's world transform; false (out
    // untouched) for a box that takes no part.
    bool GetWorldBox(mmOBB& out, const sltLayoutEntryBinding* binding, ceEntity* entity) const;
    // Samples nx x ny x nz points of the box (k innermost) and asks the binding
    // whether each has a valid placement: with anyPoint, one valid point makes
    // result true; without, one invalid point makes it false.
    void TestPlacement(const sltLayoutEntryBinding* binding, ceEntity* entity, const u32& nx, const u32& ny,
                       const u32& nz, bool& result, bool anyPoint) const;
    void TestPlacementEntirelyInside(const sltLayoutEntryBinding* binding, ceEntity* entity, const u32& nx,
                                     const u32& ny, const u32& nz, bool& result) const
    {
        TestPlacement(binding, entity, nx, ny, nz, result, !m_bEntirelyInside);
    }

private:
    P3f GetMin() const { return m_Box.p0; }
    void SetMin(const P3f& min) { m_Box.p0 = min; }
    P3f GetMax() const { return m_Box.p1; }
    void SetMax(const P3f& max) { m_Box.p1 = max; }

    mmAABB m_Box;
    bool m_bValid = false;
    bool m_bEntirelyInside = true;
    sltELayoutCollisionBoxType m_eType = sltELayoutCollisionBoxType_UNDEFINED;
};
