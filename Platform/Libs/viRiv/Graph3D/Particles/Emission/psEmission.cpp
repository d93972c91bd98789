/*
 * Produces start positions and directions for new particles according to the emission's type. Cube
 * and sphere types scatter points around the emitter's offset, and other types give a single
 * transformed point; directions come from a spray cone and are zero for types without one.
 * Overloads without a generator draw from the global one, so passing a seeded generator makes
 * results repeatable. Dirty changes are passed on to the particle manager.
 */
#include "psEmission.h"

#include <cmath>

#include "oxRandom.h"
#include "psChunk.h"
#include "psEmissionCube.h"
#include "psEmissionSphere.h"
#include "psEmitter.h"
#include "psManager.h"

namespace
{
const f32 k_TwoPi = 2.f * 3.1415927f;

oxRandom& GlobalRandom() { return oxSeededRandom::s_GetGlobal().GetGenerator(); }

bool IsSprayKind(psEEmissionType type)
{
    return type == psEEmissionType_SPRAY || type == psEEmissionType_CUBE || type == psEEmissionType_SPHERE;
}
} // namespace

psEmission::psEmission(psEmitter* emitter, psEEmissionType type) : m_pEmitter(emitter), m_eType(type) {}

psEmission::~psEmission() = default;

void psEmission::SetDirty(bool dirty)
{
    m_bDirty = dirty;
    // Only setting the flag notifies the manager; clearing it stays local.
    if (dirty && m_pEmitter && psManager::ms_pInstance)
        psManager::ms_pInstance->MarkSystemDirty(m_pEmitter->GetSystem());
}

P3f psEmission::GetOffset() const { return m_pEmitter ? m_pEmitter->GetOffset() : P3f(0.f, 0.f, 0.f); }

// Going through SetDirty means that a dirty clone also reports its own system to the manager.
void psEmission::FinishClone(psEmission& copy) const { copy.SetDirty(m_bDirty); }

bool psEmission::SerializeCommon(oxStreamIO& stream)
{
    psChunk chunk(stream, 0);
    if (!chunk.IsOpen())
        return false;
    // The class fixes the type: the stored word is checked for presence only.
    u32 type = (u32)m_eType;
    return chunk.Close(psField(stream, type));
}

void psEmission::GeneratePositions(const mmMatrix44& world, u32 count, oxVector<P3f>& out) const
{
    GeneratePositions(world, count, out, GlobalRandom());
}

void psEmission::GeneratePositions(const mmMatrix44& world, u32 count, oxVector<P3f>& out, oxRandom& random) const
{
    out.clear();
    const P3f offset = GetOffset();
    if (m_eType == psEEmissionType_CUBE)
    {
        const P3f& size = static_cast<const psEmissionCube*>(this)->GetSize();
        out.reserve(count);
        for (u32 i = 0; i < count; ++i)
        {
            // Each axis is centred on zero: a draw of 0.25 with size 4 gives -1. Separate
            // variables fix the draw order as x, y, z, which C++ does not guarantee for
            // constructor arguments.
            const f32 x = (random.GetUnitFloat() - 0.5f) * size.x;
            const f32 y = (random.GetUnitFloat() - 0.5f) * size.y;
            const f32 z = (random.GetUnitFloat() - 0.5f) * size.z;
            out.push_back(P3f(x, y, z) + offset);
        }
        return;
    }
    if (m_eType == psEEmissionType_SPHERE)
    {
        f32 diameter = static_cast<const psEmissionSphere*>(this)->GetDiameter();
        // A diameter that is not a number would never accept a point.
        if (!std::isfinite(diameter))
            diameter = 0.f;
        const f32 radius = diameter * 0.5f;
        out.reserve(count);
        for (u32 i = 0; i < count; ++i)
        {
            f32 x, y, z;
            // Points are drawn in the enclosing cube and redrawn until one lies inside the sphere,
            // which keeps the density even; about 52 percent are accepted. A zero diameter accepts
            // its first point, because 0 > 0 is false.
            do
            {
                x = (random.GetUnitFloat() - 0.5f) * diameter;
                y = (random.GetUnitFloat() - 0.5f) * diameter;
                z = (random.GetUnitFloat() - 0.5f) * diameter;
            } while (x * x + y * y + z * z > radius * radius);
            out.push_back(P3f(x, y, z) + offset);
        }
        return;
    }
    // Other types yield one point whatever the count, and it is already transformed by world,
    // while cube and sphere points are not. Callers should go by the size of out.
    P3f start;
    mmMatrix44::TransformPoint(start, world, offset);
    out.push_back(start);
}

P3f psEmission::ComputeDirection(const mmMatrix44& world) const { return ComputeDirection(world, GlobalRandom()); }

P3f psEmission::ComputeDirection(const mmMatrix44& world, oxRandom& random) const
{
    if (!IsSprayKind(m_eType))
        return P3f(0.f, 0.f, 0.f);
    const psEmissionSpray& spray = static_cast<const psEmissionSpray&>(*this);
    P3f d;
    mmMatrix44::TransformNormal(d, world, spray.GetDirection());
    // Along the x axis the cross product with (1, 0, 0) vanishes: the y axis serves there.
    const P3f reference = (d.y == 0.f && d.z == 0.f) ? P3f(0.f, 1.f, 0.f) : P3f(1.f, 0.f, 0.f);
    const P3f axis = P3f::Cross(d, reference);
    const f32 tilt = random.GetUnitFloat() * spray.GetAngle();
    P3f tilted = d;
    mmMatrix44 rotation;
    // A zero direction has no usable axis and remains zero.
    if (tilt != 0.f && axis.LengthSq() > 0.f)
    {
        rotation.SetRotationAxis(axis, tilt);
        mmMatrix44::TransformNormal(tilted, rotation, d);
    }
    // The spin is drawn even when the tilt changed nothing, so the number of draws does not depend
    // on the tilt.
    const f32 spin = random.GetUnitFloat() * k_TwoPi;
    P3f result = tilted;
    // Spinning the axis itself leaves it where it is: kept exact instead of rounded.
    if (!(tilted == d) && d.LengthSq() > 0.f)
    {
        rotation.SetRotationAxis(d, spin);
        mmMatrix44::TransformNormal(result, rotation, tilted);
    }
    // Speed is only ever reduced: a random speed of 0.25 with a draw of 0.5 scales the direction
    // by 0.875.
    if (spray.GetRandomSpeed() > 0.f)
        result *= 1.f - random.GetUnitFloat() * spray.GetRandomSpeed();
    return result;
}
