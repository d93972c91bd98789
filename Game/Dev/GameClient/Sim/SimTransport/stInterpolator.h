#pragma once
// Centre lines of network pieces in the plane: a straight segment, a cubic
// Hermite curve or a polyline, that know their plane length and sample
// themselves into evenly spaced points.
#include "mmPnt.h"
#include "oxVector.h"

class cbSave;
class oxStreamIO;

class stInterpolator
{
public:
    enum : u32
    {
        E_TYPE_LINEAR = 0,
        E_TYPE_CURVE = 1,
        E_TYPE_POLYLINE = 2,
    };

    stInterpolator() = default;
    virtual ~stInterpolator() = default;
    // Recomputes the length in the plane; setters never do.
    virtual void ComputeLength() = 0;
    // Writes points spaced about step apart; returns the spacing used.
    virtual f32 Sample(oxVector<P3f>& out, f32 step, bool smoothHeight) = 0;
    virtual bool IsType(u32 type) const
    {
        (void)type;
        return false;
    }
    virtual u32 GetType() const = 0;
    // Copies this shape into *target, made (or remade, when it is of another kind)
    // of this kind; returns the target.
    virtual stInterpolator* CloneInto(stInterpolator** target) const = 0;
    // Inside the owner's chunk; the kind is not written.
    virtual bool Serialize(oxStreamIO& stream, cbSave& save);

    f32 GetLength() const { return m_fLength; }

protected:
    // The target made of this kind when it is null or of another kind.
    template <class T>
    static T* s_PrepareTarget(stInterpolator** target, u32 type);

    f32 m_fLength = 0.0f;
};

class stLinearInterpolator : public stInterpolator
{
public:
    void ComputeLength() override;
    // The whole segment is one step: nothing is written.
    f32 Sample(oxVector<P3f>& out, f32 step, bool smoothHeight) override;
    bool IsType(u32 type) const override { return type == E_TYPE_LINEAR; }
    u32 GetType() const override { return E_TYPE_LINEAR; }
    stInterpolator* CloneInto(stInterpolator** target) const override;
    bool Serialize(oxStreamIO& stream, cbSave& save) override;

    void Set(const P3f& start, const P3f& end);
    void SetPoint(u32 index, const P3f& point);
    void SetPoint2D(u32 index, const P2f& point);

    P3f m_vStart{0.0f, 0.0f, 0.0f};
    P3f m_vEnd{0.0f, 0.0f, 0.0f};
};

class stCurveInterpolator : public stInterpolator
{
public:
    void ComputeLength() override;
    f32 Sample(oxVector<P3f>& out, f32 step, bool smoothHeight) override;
    bool IsType(u32 type) const override { return type == E_TYPE_CURVE; }
    u32 GetType() const override { return E_TYPE_CURVE; }
    stInterpolator* CloneInto(stInterpolator** target) const override;
    bool Serialize(oxStreamIO& stream, cbSave& save) override;

    void Set(const P3f& start, const P3f& end, const P2f& startTangent, const P2f& endTangent);
    void Set2D(const P2f& start, const P2f& end, const P2f& startTangent, const P2f& endTangent);
    void SetPoint(u32 index, const P3f& point);
    void SetPoint2D(u32 index, const P2f& point);
    void SetTangent(u32 index, const P2f& tangent);

    P3f m_vStart{0.0f, 0.0f, 0.0f};
    P3f m_vEnd{0.0f, 0.0f, 0.0f};
    P2f m_vStartTangent{0.0f, 0.0f};
    P2f m_vEndTangent{0.0f, 0.0f};

private:
    P2f PlanePoint(f32 t) const;
    P3f SpacePoint(f32 t) const;
};

class stPolylineInterpolator : public stInterpolator
{
public:
    void ComputeLength() override;
    f32 Sample(oxVector<P3f>& out, f32 step, bool smoothHeight) override;
    bool IsType(u32 type) const override { return type == E_TYPE_POLYLINE; }
    u32 GetType() const override { return E_TYPE_POLYLINE; }
    stInterpolator* CloneInto(stInterpolator** target) const override;
    bool Serialize(oxStreamIO& stream, cbSave& save) override;

    void SetPoints(const oxVector<P3f>& points) { m_aPoints = points; }

    oxVector<P3f> m_aPoints;
};
