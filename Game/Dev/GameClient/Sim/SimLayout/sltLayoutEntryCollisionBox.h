#pragma once
// Collision box and placement dummy layout entries: what the placement rules
// read of a layout. A collision box's size is its own scale; a placement dummy
// is a point with the range of values valid there.
#include "mmAABB.h"
#include "sltLayoutEntry.h"

class sltLayoutEntryCollisionBox : public sltLayoutEntry
{
    STR_DECLARE_PROPERTY_SET(sltLayoutEntryCollisionBox)
public:
    sltLayoutEntryCollisionBox() : sltLayoutEntry(sltELayoutEntryType_COLLISIONBOX) {}
    bool CopyPropertiesTo(sltLayoutEntry& target) override { return s_CopyFields(*this, target); }
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    bool IsType(sltELayoutEntryType type) const override { return type == sltELayoutEntryType_COLLISIONBOX; }

    P3f GetDimension() const { return m_Scale; }
    void SetDimension(const P3f& dimension) { m_Scale = dimension; }
    // The box in the layout's frame: centred on Position in x and y, from
    // Position z up by Scale z; it never turns with the entry.
    void GetBox(mmAABB& out) const;
};

class sltLayoutEntryPlacementDummy : public sltLayoutEntry
{
    STR_DECLARE_PROPERTY_SET(sltLayoutEntryPlacementDummy)
public:
    sltLayoutEntryPlacementDummy() : sltLayoutEntry(sltELayoutEntryType_PLACEMENTDUMMY) {}
    bool CopyPropertiesTo(sltLayoutEntry& target) override { return s_CopyFields(*this, target); }
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    bool IsType(sltELayoutEntryType type) const override { return type == sltELayoutEntryType_PLACEMENTDUMMY; }

    P2f GetValidityRange() const { return m_ValidityRange; }
    void SetValidityRange(const P2f& range) { m_ValidityRange = range; }

private:
    // (minimum, maximum)
    P2f m_ValidityRange{-10000.0f, 10000.0f};
};
