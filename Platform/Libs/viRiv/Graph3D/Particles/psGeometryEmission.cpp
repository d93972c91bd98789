// Emission of the geometry manager: filling an instance's range at registration, placing a
// moved static instance again, the rebirths of dynamic instances and the end of static ones.
#include <algorithm>
#include <cmath>

#include "mmMatrix44.h"
#include "oxRandom.h"
#include "psEmitterInstance.h"
#include "psGeometryManager.h"
#include "psManager.h"

namespace
{
// Birth times must be written on the clock they are later compared with: IsExpired, which handles
// static instances, reads the game clock as well. Without a manager the time is 0.
f32 ClockOfKind(u32 kind)
{
    const psManager* manager = psManager::ms_pInstance;
    if (!manager)
        return 0.f;
    return kind == psEmitterInstance::k_KindDynamic ? manager->GetFixedStepClock() : manager->GetGameClock();
}

f32 GameClock() { return psManager::ms_pInstance ? psManager::ms_pInstance->GetGameClock() : 0.f; }

// Cube and sphere shapes give each particle a start point of its own; with other shapes
// StaticStart puts all particles on the first point.
bool HasVolume(const psEmission* shape)
{
    return shape && (shape->GetType() == psEEmissionType_CUBE || shape->GetType() == psEEmissionType_SPHERE);
}

// The start position of particle i of a static instance, in world space.
P3f StaticStart(const psEmission* shape, const oxVector<P3f>& points, u32 i, const mmMatrix44& world)
{
    // Points of a volume are local and go through the matrix, while the first point of another
    // shape is used as it stands. With no points at all the particle starts at the instance's
    // origin.
    P3f out(0.f, 0.f, 0.f);
    if (HasVolume(shape) && i < points.size())
        mmMatrix44::TransformPoint(out, world, points[i]);
    else if (!points.empty())
        out = points[0];
    else
        mmMatrix44::TransformPoint(out, world, out);
    return out;
}
} // namespace

// Fills the whole range anew: it reserves the records, draws birth times in ascending order,
// writes position and velocity by kind, and gathers the bounds. Without an emitter, particles or a
// buffer it returns before anything is written.
void psGeometryManager::RegisterInstance(psEmitterInstance& instance)
{
    if (!instance.GetEmitter())
        return;
    psEmitter& emitter = *instance.GetEmitter();
    const u32 n = RegistrationCount(instance);
    if (n == 0)
        return;
    u32 start = 0;
    const psGeometryBufferPtr buffer = Reserve(instance, n, start);
    if (!buffer)
        return;
    const psMaterialDesc& desc = emitter.GetMaterialDesc();
    const f32 life = desc.m_fSystemLifeTime;
    const u32 kind = instance.GetKind();
    f32 base = ClockOfKind(kind) * desc.m_fTimeScale;
    // Moves the births one life into the past, so the effect starts full. At scaled time 20 with a
    // life of 4 they fall between 16 and 20; with no prewarm, between 20 and 24.
    if (!emitter.GetNoPrewarm())
        base -= life;

    mmMatrix44 world;
    instance.GetWorldMatrix(world);
    const psEmission* shape = emitter.GetEmission();
    oxRandom& random = oxSeededRandom::s_GetGlobal().GetGenerator();
    oxVector<P3f> points;
    if (kind == psEmitterInstance::k_KindStatic && shape)
        shape->GeneratePositions(world, n, points, random);

    oxVector<f32> births(n);
    // Even births for 4 particles and a life of 2 lie at base plus 0, 0.5, 1 and 1.5.
    for (u32 i = 0; i < n; ++i)
        births[i] = emitter.GetEvenBirths() ? life * (f32)i / (f32)n + base : random.GetUnitFloat() * life + base;
    // Even births already ascend. The order matters later: IsExpired takes the last record as the
    // youngest, GetStartTime the first as the oldest, and UpdateDynamicInstance compares
    // neighbours.
    if (!emitter.GetEvenBirths())
        std::sort(births.begin(), births.end());

    const P3f accel = desc.m_vWind + desc.m_vGravity;
    const P3f& offset = emitter.GetOffset();
    const bool volume = HasVolume(shape);
    mmAABB bounds;
    psParticleRecord* records = buffer->m_pData + start;
    for (u32 i = 0; i < n; ++i)
    {
        psParticleRecord& record = records[i];
        P3f direction(0.f, 0.f, 0.f);
        switch (kind)
        {
        case psEmitterInstance::k_KindStatic:
            record.m_vPosition = StaticStart(shape, points, i, world);
            break;
        case psEmitterInstance::k_KindEditable:
        case psEmitterInstance::k_KindOrientable:
            if (!instance.GetStoredParticle(i, record.m_vPosition, direction))
            {
                record.m_vPosition = m_vFarPoint;
                direction.Set(0.f, 0.f, 0.f);
            }
            break;
        default:
            // A dynamic particle is out of sight until its first birth on the emitter's path.
            record.m_vPosition = m_vFarPoint;
            break;
        }
        // An orientable particle keeps its stored direction in the velocity field, which is why
        // the bounds below do not count it as movement.
        if (kind == psEmitterInstance::k_KindOrientable)
            record.m_vVelocity = direction;
        else
            record.m_vVelocity = shape ? shape->ComputeDirection(world, random) : P3f(0.f, 0.f, 0.f);
        record.m_fBirthTime = births[i];

        // The point is taken before the world matrix, because GetWorldBounds applies that matrix
        // to the emitter's bounds.
        const P3f from = kind == psEmitterInstance::k_KindStatic && volume && i < points.size() ? points[i] : offset;
        // Travel time left after the particle's birth offset. With a life of 4 and a birth 1 after
        // base, rest is 3 and the acceleration counts 4.5 times.
        const f32 rest = life - (births[i] - base);
        P3f to = offset + accel * (0.5f * rest * rest);
        if (kind != psEmitterInstance::k_KindOrientable)
            to = to + record.m_vVelocity * rest;
        bounds.AddPoint(from);
        bounds.AddPoint(to);
    }
    // The bounds go to the emitter, not the instance; each instance places them with its own
    // transform.
    emitter.SetBounds(bounds);
    FinishRegistration(instance, *buffer, start, n);
}

void psGeometryManager::ReemitInstance(psEmitterInstance& instance, const mmTransform& transform)
{
    // Other kinds need no new emission here: a dynamic instance picks up its new place with its
    // next births in UpdateDynamicInstance.
    if (instance.GetKind() != psEmitterInstance::k_KindStatic || !instance.GetEmitter())
        return;
    Range range;
    psGeometryBuffer* buffer = nullptr;
    psParticleRecord* records = FindRecords(instance, range, &buffer);
    if (!records)
        return;
    const psEmission* shape = instance.GetEmitter()->GetEmission();
    mmMatrix44 world;
    transform.GetMatrix(world);
    oxRandom& random = oxSeededRandom::s_GetGlobal().GetGenerator();
    oxVector<P3f> points;
    if (shape)
        shape->GeneratePositions(world, range.m_uCount, points, random);
    for (u32 i = 0; i < range.m_uCount; ++i)
    {
        // Birth times are left alone, so the effect carries on at the same age in its new place.
        records[i].m_vPosition = StaticStart(shape, points, i, world);
        records[i].m_vVelocity = shape ? shape->ComputeDirection(world, random) : P3f(0.f, 0.f, 0.f);
    }
    buffer->MarkDirty();
}

// Gives a new birth to particles whose life has run out and places them between the preceding
// particle and the emitter's present position, so that a moving emitter leaves a trail instead of
// clumps. The range works as a ring in birth order: record i follows i - 1, and record 0 follows
// the last.
void psGeometryManager::UpdateDynamicInstance(psGeometryBuffer& buffer, psEmitterInstance& instance, f32 stepTime,
                                              f32 currentTime)
{
    if (instance.GetKind() != psEmitterInstance::k_KindDynamic || !instance.GetEmitter() || !buffer.m_pData)
        return;
    Range range;
    u32 id = 0;
    if (!GetRange(instance, range) || !FindFiledId(instance, id) || range.m_uCount == 0)
        return;
    // The buffer passed in must be the one the instance is filed under; otherwise the range would
    // point at another buffer's records.
    const std::map<u32, psGeometryBufferPtr>::iterator entry = m_mBuffers.find(id);
    if (entry == m_mBuffers.end() || entry->second.get() != &buffer)
        return;
    const psEmitter& emitter = *instance.GetEmitter();
    const f32 life = emitter.GetMaterialDesc().m_fSystemLifeTime;
    const bool noPrewarm = emitter.GetNoPrewarm();
    const psEmission* shape = emitter.GetEmission();
    mmMatrix44 world;
    instance.GetWorldMatrix(world);
    P3f here;
    mmMatrix44::TransformPoint(here, world, emitter.GetOffset());
    oxRandom& random = oxSeededRandom::s_GetGlobal().GetGenerator();
    const auto newDirection = [&]() { return shape ? shape->ComputeDirection(world, random) : P3f(0.f, 0.f, 0.f); };

    psParticleRecord* records = buffer.m_pData + range.m_uStart;
    const u32 count = range.m_uCount;
    s64 last = -1;
    for (u32 i = 0; i < count; ++i)
    {
        psParticleRecord& record = records[i];
        f32 birth = record.m_fBirthTime;
        if (birth >= stepTime)
            continue;
        const f32 age = stepTime - birth;
        // With no prewarm a particle waits at the far point for its first birth, so it must be
        // placed once that time passes, although its age is still below a life.
        if (!(age > life || (noPrewarm && record.m_vPosition == m_vFarPoint)))
            continue;
        // Moves the birth forward by whole lives, so the particle keeps its place in the cycle
        // however late the update comes. At step time 10 with a life of 4 and a birth at 1, the
        // age of 9 leaves 1, and the new birth is 9.
        if (age > life)
            // A life of 0 has no cycle to stay in: the particle is born now.
            birth = life > 0.f ? stepTime - std::fmod(age, life) : stepTime;
        const psParticleRecord* reference = nullptr;
        if (i == 0)
        {
            const psParticleRecord& tail = records[count - 1];
            // The last record can start the trail only if it was born no later and is in sight;
            // otherwise record 0 starts at the emitter.
            if (birth >= tail.m_fBirthTime && tail.m_vPosition != m_vFarPoint)
                reference = &tail;
            else
            {
                record.m_vPosition = here;
                last = i;
                record.m_vVelocity = newDirection();
            }
        }
        else
        {
            psParticleRecord& previous = records[i - 1];
            if (birth < previous.m_fBirthTime || previous.m_vPosition == m_vFarPoint)
            {
                record.m_vPosition = here;
                // last is the index most recently placed right at the emitter in this call. When
                // neighbours land there one after another, the earlier is sent away again, so only
                // the final one of the run stays.
                if (previous.m_vPosition == here && last == (s64)i - 1)
                    previous.m_vPosition = m_vFarPoint;
                last = i;
            }
            else if (record.m_vPosition == m_vFarPoint && previous.m_vPosition == here)
            {
                // A predecessor already at the emitter gives a line of no length, so this particle
                // starts there too. The predecessor is sent away only if this call put it there.
                if (last == (s64)i - 1)
                    previous.m_vPosition = m_vFarPoint;
                last = i;
                record.m_vPosition = here;
                record.m_vVelocity = newDirection();
            }
            else
                reference = &previous;
        }
        if (reference)
        {
            const P3f from = reference->m_vPosition;
            const f32 span = currentTime - reference->m_fBirthTime;
            // Assumes the emitter moved evenly from the reference's position to here. With the
            // reference born at 8, the current time 10 and a birth at 9, t is 0.5, halfway along.
            // A span of 0 puts the particle at the emitter.
            const f32 t = span != 0.f ? (birth - reference->m_fBirthTime) / span : 1.f;
            record.m_vPosition = from + (here - from) * t;
            record.m_vVelocity = newDirection();
        }
        // Written last because in a range of one particle the reference is this same record, and
        // its old birth time is needed above.
        record.m_fBirthTime = birth;
    }
}

bool psGeometryManager::IsExpired(psEmitterInstance& instance)
{
    if (instance.GetKind() != psEmitterInstance::k_KindStatic || !instance.GetEmitter())
        return false;
    u32 id = 0;
    // An instance not filed under a material is looked up by its current one; a negative id means
    // there are no particles to wait for.
    if (!FindFiledId(instance, id))
    {
        const s32 current = GetInstanceMaterialId(instance);
        if (current < 0)
            return true;
        id = (u32)current;
    }
    const std::map<u32, psGeometryBufferPtr>::iterator entry = m_mBuffers.find(id);
    if (entry == m_mBuffers.end() || !entry->second || !entry->second->Map())
        return true;
    Range range;
    const psParticleRecord* records = FindRecords(instance, range);
    // A buffer that exists but holds no records for this instance does not count as expired,
    // unlike a buffer that is absent or cannot be mapped.
    if (!records || range.m_uCount == 0)
        return false;
    entry->second->MarkDirty();
    const psMaterialDesc& desc = instance.GetEmitter()->GetMaterialDesc();
    // Births ascend, so the last record answers for the whole range. At clock 10 with a time scale
    // of 2 the time is 20; a last birth at 15 gives an age of 5, past a life of 4.
    return GameClock() * desc.m_fTimeScale - records[range.m_uCount - 1].m_fBirthTime > desc.m_fSystemLifeTime;
}

f32 psGeometryManager::GetStartTime(psEmitterInstance& instance)
{
    Range range;
    const psParticleRecord* records = instance.GetEmitter() ? FindRecords(instance, range) : nullptr;
    if (!records || range.m_uCount == 0)
        return 0.f;
    const f32 scale = instance.GetEmitter()->GetMaterialDesc().m_fTimeScale;
    // Birth times are in scaled time, so 16 with a scale of 2 is 8 on the clock. A scale of 0
    // cannot be turned back and gives 0.
    return scale != 0.f ? records[0].m_fBirthTime / scale : 0.f;
}
