#pragma once
// Oriented box: a local box placed by a world matrix, with the world corners
// and the inverse matrix cached. Whoever changes m_Box or m_World sets both
// dirty flags (SetBox / SetWorld do); the getters recompute lazily.
#include "mmAABB.h"
#include "mmMatrix44.h"

class oxStreamIO;

// Centre, three unit axes and three half extents: the form the
// separating-axis tests work on.
struct mmOBBFrame
{
    P3f center;
    P3f axis[3];
    f32 extent[3] = {0.f, 0.f, 0.f};
};

class mmOBB
{
public:
    mutable u8 m_bCornersDirty = 1;
    mutable u8 m_bInverseDirty = 1;
    mmAABB m_Box;
    mmMatrix44 m_World;
    mutable mmMatrix44 m_Inverse;
    mutable P3f m_Corners[8];

    // Reset box, identity world.
    mmOBB();
    mmOBB(const mmAABB& box, const mmMatrix44& world);

    void SetBox(const mmAABB& box)
    {
        m_Box = box;
        SetDirty();
    }
    void SetWorld(const mmMatrix44& world)
    {
        m_World = world;
        SetDirty();
    }
    void SetDirty()
    {
        m_bCornersDirty = 1;
        m_bInverseDirty = 1;
    }
    const mmAABB& GetBox() const { return m_Box; }
    const mmMatrix44& GetWorld() const { return m_World; }

    const P3f* GetCorners() const;
    // A singular world leaves the previous inverse (identity at first).
    const mmMatrix44& GetInverse() const;
    mmAABB GetAABB() const;
    // Mean of the eight world corners.
    P3f GetCenter() const;
    // Axes are the normalised rows X, Y, Z of the world matrix; extents are
    // those of the local box (a scale in the world matrix is not applied).
    void GetFrame(mmOBBFrame& out) const;

    // Box then world matrix; reading sets both dirty flags.
    bool Serialize(oxStreamIO& stream);
};

// 2-D oriented box on the ground plane.
struct mmOBB2D
{
    P2f center;
    P2f axis0;
    P2f axis1;
    f32 extent0 = 0.f;
    f32 extent1 = 0.f;

    // From a local box and its world matrix; z is dropped. An axis whose
    // image is shorter than 1e-7 becomes (0, 0).
    void Set(const mmAABB& box, const mmMatrix44& m);
};
