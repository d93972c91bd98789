#pragma once
// The landscape editor's brushes. A stroke changes the working height map's raw samples in the
// square of cells around the centre that the radius reaches, fading out over the outer
// Softness share of the radius, and adds the same change to two change maps: A (since the last
// record capture) and B (since the maps were made). The amount's size is ignored; only its
// sign counts, so one tick changes the heights by the same amount whatever the caller passes.
#include "ledEditRecord.h"
#include "mmPnt.h"
#include "oxRefCounted.h"

class lndEventManager;
class lndFloatMap;
class lndHeightMap;

class ledBrush : public oxRefCounted
{
public:
    // The cells a stroke walks and the values each brush's rows need.
    struct Rows
    {
        s32 x0 = 0, x1 = 0, y0 = 0, y1 = 0; // [x0, x1) x [y0, y1)
        P2f start;                          // world position of cell (x0, y0)
        P2f cell;                           // world size of a cell
        P2f centre;                         // ground-plane centre of the stroke
        f32 s = 0.0f;                       // the strength factor times the signed unit amount
    };
    enum eBounds
    {
        E_MAP_BOUNDS,   // negative values 0, capped at the side
        E_INNER_BOUNDS, // values of 0 or less 1, capped at the side - 1
    };

    ~ledBrush() override;

    virtual void ApplyRows(const Rows& rows) = 0;
    virtual void Apply(const P3f&, f32) {}
    virtual void OnButton(bool, const P3f&) {}

    // A null event manager is an assertion on "CORE"; it is kept anyway.
    void SetEventManager(lndEventManager* events);
    void SetMaps(lndHeightMap* map, lndFloatMap* changeA, lndFloatMap* changeB);
    // The work behind every brush's Apply; false (nothing done) without maps.
    bool Stroke(const P3f& centre, f32 amount, eBounds bounds);
    // 1 inside (1 - Softness) x Radius, falling linearly to 0 at Radius.
    f32 Falloff(f32 distance) const;
    // The held record captured from A when its rectangle is not empty, dropped when it is;
    // the record still held (or none).
    ledEditRecordPtr TakeRecord();

    void SetRecord(const ledEditRecordPtr& record) { m_pRecord = record; }
    f32 GetRadius() const { return m_fRadius; }
    void SetRadius(f32 radius) { m_fRadius = radius; }
    f32 GetSoftness() const { return m_fSoftness; }
    void SetSoftness(f32 softness) { m_fSoftness = softness; }
    bool IsDirty() const { return m_bDirty; }
    void ClearDirty() { m_bDirty = false; }

protected:
    ledBrush();
    // The ground-plane distance of a world position from the centre.
    static f32 Distance(const P2f& at, const P2f& centre);

    lndEventManager* m_pEvents = nullptr;
    oxRefPtr<lndHeightMap> m_pMap;
    oxRefPtr<lndFloatMap> m_pA;
    oxRefPtr<lndFloatMap> m_pB;
    f32 m_fRadius = 5.0f;
    f32 m_fSoftness = 0.5f;
    f32 m_fStrength = 100.0f;
    bool m_bDirty = false;
    ledEditRecordPtr m_pRecord;
};
typedef oxRefPtr<ledBrush> ledBrushPtr;

// Raises (or, with a negative amount, lowers) the ground in a smooth bump.
class ledBrushRaise : public ledBrush
{
public:
    void ApplyRows(const Rows& rows) override;
    void Apply(const P3f& position, f32 amount) override { Stroke(position, amount, E_MAP_BOUNDS); }
};

// Smooths the accumulated change B (not the heights themselves), in place row by row, and
// carries the difference into A and the heights.
class ledBrushSmooth : public ledBrush
{
public:
    void ApplyRows(const Rows& rows) override;
    void Apply(const P3f& position, f32 amount) override { Stroke(position, amount, E_INNER_BOUNDS); }
};

// Draws the ground towards a target height picked from the map: a negative amount or a
// button release picks it, a positive amount levels.
class ledBrushLevel : public ledBrush
{
public:
    void ApplyRows(const Rows& rows) override;
    void Apply(const P3f& position, f32 amount) override;
    void OnButton(bool down, const P3f& position) override;
    // The target becomes the raw sample of the cell holding the position.
    void PickTarget(const P3f& position);
    f32 GetTarget() const { return m_fTarget; }

private:
    f32 m_fTarget = 0.0f;
};
