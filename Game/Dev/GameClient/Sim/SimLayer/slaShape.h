#pragma once
// The influence of one entity on one data layer, built from one shape record of the
// entity's LAYER section: a disc around the entity, a uniform contribution to the
// whole map, or the adjusted and combined forms the combination layer spreads over
// its sub-layers.
#include <cmath>
#include <limits>

#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "oxVector.h"

class ceEntity;
class mpBaseVariable;
class mpIterator;
template <class Class>
class mpPropertySet;
class slaPsLayerSection;

OX_ENUM(slaEShapeType, slaEShapeType_CIRCLE = 0, slaEShapeType_ADJUST = 1, slaEShapeType_ALLMAP = 2)

// A ground rectangle: min x, min y, max x, max y.
struct slaRect
{
    f32 m_fMinX = 0.0f;
    f32 m_fMinY = 0.0f;
    f32 m_fMaxX = 0.0f;
    f32 m_fMaxY = 0.0f;
};

class slaShape
{
public:
    static mpPropertySet<slaShape>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<slaShape>& set);
    static mpPropertySet<slaShape>* ms_pPropertySet;

    static constexpr f32 s_fUnset = 3.4028235e38f;
    static constexpr u32 E_POOL_SIM = 7; // shapes live in the "_SIM" pool

    // Looks the record's LayerName up among the cultures.
    slaShape(ceEntity* entity, slaPsLayerSection* record);
    slaShape(const slaShape&) = delete;
    slaShape& operator=(const slaShape&) = delete;

    // Virtual operations, in slot order.
    virtual void GetIterator(mpIterator& out);
    virtual mpBaseVariable* GetProperty(const char* path);
    virtual ~slaShape();
    virtual void GetBounds(slaRect& out, f32 unused) const = 0;
    virtual bool IsType(slaEShapeType type) const = 0;
    virtual bool IsInside(const P3f& point) const = 0;
    // The entity influence (the point is not used).
    virtual f32 GetInfluence(const P3f& point);
    virtual f32 GetRadiusFactor();
    // IsInside, and when inside GetInfluence into influence, in one call (the layers' refresh
    // asks both for each cell).
    virtual bool GetInfluenceIfInside(const P3f& point, f32& influence);

    // Stores the record; the influence starts at its InfluenceConst, else InfluenceMin.
    void SetPsSection(slaPsLayerSection* record);
    slaPsLayerSection* GetPsSection() const { return m_pPsSection; }
    // The record's LayerName; reported (and empty) without a record.
    const oxFixedString& GetLayerName() const;
    ceEntity* GetEntity() const { return m_pEntity; }
    f32 GetLastInfluence() const { return m_fInfluence; }
    // An influence set by its owner's rules (a tourism building's occupancy).
    void SetInfluence(f32 influence) { m_fInfluence = influence; }
    s32 GetCultureIndex() const { return m_iCultureIndex; }
    // The entity influence: InfluenceConst when set, else InfluenceMin plus the
    // entity's factor times the span; 0 without entity or for a negative factor.
    f32 ComputeEntityInfluence();

    s32 m_iQueryStamp = 0;     // written only by the shape layer's buckets
    u8 m_bPropagationMark = 0; // written only by the transport layers' batches

protected:
    f32 m_fInfluence = 0.0f;
    ceEntity* m_pEntity;
    slaPsLayerSection* m_pPsSection;
    s32 m_iCultureIndex = -1;
};

class slaCircleShape : public slaShape
{
public:
    static mpPropertySet<slaCircleShape>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<slaCircleShape>& set);
    static mpPropertySet<slaCircleShape>* ms_pPropertySet;

    slaCircleShape(ceEntity* entity, slaPsLayerSection* record) : slaShape(entity, record) {}
    void GetIterator(mpIterator& out) override;
    mpBaseVariable* GetProperty(const char* path) override;
    // The square centre +- Radius around the entity position; zero without one.
    void GetBounds(slaRect& out, f32 unused) const override;
    bool IsType(slaEShapeType type) const override { return type == slaEShapeType_CIRCLE; }
    bool IsInside(const P3f& point) const override;
    f32 GetInfluence(const P3f& point) override;
    bool GetInfluenceIfInside(const P3f& point, f32& influence) override;

    f32 GetRadius() const;
    // The falloff of an influence value at a point: from v at the centre down to
    // (1 - DegressiveInfluence) v at the rim, 0 beyond it.
    f32 GetDegressiveInfluence(const P3f& point, f32 influence) const;

    // What the falloff reads of the shape, taken once for many points.
    struct Falloff
    {
        P3f m_oCentre{0.0f, 0.0f, 0.0f};
        f32 m_fRadius = 0.0f;
        f32 m_fRimFactor = 0.0f; // 1 - DegressiveInfluence
        bool m_bHasCentre = false;
        bool m_bFlat = true; // a rim factor outside [0, 1): the whole disc at full influence
    };
    Falloff GetFalloff() const;
    // GetDegressiveInfluence at the point (x, y), from the falloff read before.
    static f32 s_FalloffAt(const Falloff& falloff, f32 x, f32 y, f32 influence)
    {
        if (falloff.m_fRadius <= 0.0f)
            return 0.0f;
        if (influence <= 0.0f || !falloff.m_bHasCentre)
            return influence;
        const f32 dx = x - falloff.m_oCentre.x;
        const f32 dy = y - falloff.m_oCentre.y;
        return s_FalloffAtDistance(falloff, std::sqrt(dx * dx + dy * dy), influence);
    }
    // The same for a positive influence at that distance from the centre.
    static f32 s_FalloffAtDistance(const Falloff& falloff, f32 distance, f32 influence)
    {
        if (distance >= falloff.m_fRadius)
            return 0.0f;
        if (falloff.m_bFlat || distance == 0.0f)
            return influence;
        return influence + (falloff.m_fRimFactor * influence - influence) * distance / falloff.m_fRadius;
    }

private:
    bool GetCentre(P3f& out) const;
};

class slaAllMapShape : public slaShape
{
public:
    slaAllMapShape(ceEntity* entity, slaPsLayerSection* record) : slaShape(entity, record) {}
    // Unbounded, so that a layer files it in every bucket and every point finds it.
    void GetBounds(slaRect& out, f32) const override
    {
        out = slaRect{-std::numeric_limits<f32>::max(), -std::numeric_limits<f32>::max(),
                      std::numeric_limits<f32>::max(), std::numeric_limits<f32>::max()};
    }
    bool IsType(slaEShapeType type) const override { return type == slaEShapeType_ALLMAP; }
    bool IsInside(const P3f&) const override { return true; }
};

class slaAdjustShape : public slaShape
{
public:
    slaAdjustShape(ceEntity* entity, slaPsLayerSection* record, slaShape* inner, f32 addend, f32 rate)
        : slaShape(entity, record)
        , m_fAdjustDec(addend)
        , m_fAdjustRate(rate)
        , m_pInnerShape(inner)
    {}
    void GetBounds(slaRect& out, f32 unused) const override;
    bool IsType(slaEShapeType type) const override { return type == slaEShapeType_ADJUST; }
    bool IsInside(const P3f& point) const override;
    // The inner value times the rate plus the decrement (as stored).
    f32 GetInfluence(const P3f& point) override;
    slaShape* GetInnerShape() const { return m_pInnerShape; }
    f32 GetAdjustDec() const { return m_fAdjustDec; }
    f32 GetAdjustRate() const { return m_fAdjustRate; }

private:
    f32 m_fAdjustDec;
    f32 m_fAdjustRate;
    slaShape* m_pInnerShape;
};

class slaShapeCombination : public slaShape
{
public:
    // One adjust shape per rate (reported when the vectors differ; a missing
    // decrement stops the list at the shorter vector).
    slaShapeCombination(ceEntity* entity, slaPsLayerSection* record, const oxVector<f32>& rates,
                        const oxVector<f32>& decrements, slaShape* inner);
    ~slaShapeCombination() override;
    void GetBounds(slaRect& out, f32 unused) const override;
    bool IsType(slaEShapeType) const override { return false; }
    bool IsInside(const P3f& point) const override;
    f32 GetInfluence(const P3f&) override { return 0.0f; }
    slaShape* GetInnerShape() const { return m_pInnerShape; }
    const oxVector<slaShape*>& GetAdjustShapes() const { return m_vpAdjustShapes; }

private:
    oxVector<slaShape*> m_vpAdjustShapes;
    slaShape* m_pInnerShape;
};
