/*
 * Holds what a placed emitter keeps for itself, a transform and, in the editable kinds, lists
 * indexed by particle handle, and copies changes into the geometry manager's range. An edit writes
 * the lists first and then, if the manager holds a range for the instance, the one record it
 * touches. Registration runs the other way: the manager reads the lists back through
 * GetStoredParticle. Hidden, removed and brake states are turned into far-away positions on the
 * way out, so the lists keep the exact ones. Without a psManager, edits simply stay in the lists.
 */
#include "psEmitterInstance.h"

#include "mmMatrix44.h"
#include "oxLog.h"
#include "psGeometryManager.h"
#include "psManager.h"

namespace
{
// Serves both as the position of a removed handle and as an offset for a hidden one: a hidden
// particle at (5, 0, 0) is written as (100005, 100000, 100000).
const P3f k_RemovedPoint(100000.f, 100000.f, 100000.f);

// Values of m_vHidden. A removed handle waits in the free list, and the position, visibility and
// brake setters ignore it until AddParticle hands it out again.
enum : u8
{
    k_StateVisible = 0,
    k_StateHidden = 1,
    k_StateRemoved = 2,
};
enum : u8
{
    k_BrakeNone = 0,
    k_BrakeOn = 1,
    k_BrakeOff = 2,
};

// Null while there is no psManager, so callers test the result before using it.
psGeometryManager* Geometry()
{
    return psManager::ms_pInstance ? psManager::ms_pInstance->GetGeometryManager() : nullptr;
}
} // namespace

// ---- psEmitterInstance ----

psEmitterInstance::psEmitterInstance(const psEmitterPtr& emitter, psSystemInstance* systemInstance)
    : m_pEmitter(emitter)
    , m_pSystemInstance(systemInstance)
{
    m_oTransform.SetIdentity();
}

psEmitterInstance::~psEmitterInstance() = default;

// Any type other than the dynamic one, or no emitter at all, counts as static. The editable
// classes override this, so their kind does not depend on the emitter's type.
u32 psEmitterInstance::GetKind() const
{
    return m_pEmitter && m_pEmitter->GetType() == psEType_GPU_DYNAMIC_PARTICLES ? k_KindDynamic : k_KindStatic;
}

u32 psEmitterInstance::GetParticleCount() const { return m_pEmitter ? m_pEmitter->GetParticleCount() : 0; }

psSystem* psEmitterInstance::GetSystem() const { return m_pEmitter ? m_pEmitter->GetSystem() : nullptr; }

void psEmitterInstance::SetTransform(const mmTransform& transform)
{
    // The new transform is passed along because m_oTransform still holds the old one, which the
    // comparison needs.
    if (IsRegisteredFlag() && transform != m_oTransform)
        if (psGeometryManager* geometry = Geometry())
            geometry->ReemitInstance(*this, transform);
    m_oTransform = transform;
}

bool psEmitterInstance::IsFinished() const
{
    // m_fDeath is a float read as a switch: above 0.5 the particles die, otherwise the instance
    // never finishes.
    if (!m_pEmitter || m_pEmitter->GetType() != psEType_GPU_STATIC_PARTICLES ||
        !(m_pEmitter->GetMaterialDesc().m_fDeath > 0.5f))
        return false;
    psGeometryManager* geometry = Geometry();
    // With no manager to hold particles there is nothing left to wait for, so the instance counts
    // as finished. The cast is needed because IsExpired takes a non-const instance.
    return !geometry || geometry->IsExpired(const_cast<psEmitterInstance&>(*this));
}

f32 psEmitterInstance::GetStartTime()
{
    psGeometryManager* geometry = Geometry();
    return geometry ? geometry->GetStartTime(*this) : 0.f;
}

mmSphere psEmitterInstance::GetWorldSphere() const
{
    mmMatrix44 world;
    GetWorldMatrix(world);
    const mmAABB bounds = m_pEmitter ? m_pEmitter->GetBounds() : mmAABB();
    // Empty bounds have no useful centre, so the sphere shrinks to a point at the instance's
    // position.
    if (bounds.IsEmpty())
        return mmSphere(m_oTransform.m_Position, 0.f);
    P3f centre;
    mmMatrix44::TransformPoint(centre, world, bounds.GetCenter());
    return mmSphere(centre, bounds.GetRadius());
}

mmAABB psEmitterInstance::GetWorldBounds() const
{
    mmMatrix44 world;
    GetWorldMatrix(world);
    mmAABB out;
    if (m_pEmitter)
        mmAABB::Transform(out, world, m_pEmitter->GetBounds());
    return out;
}

// The plain instance has no list to read from; RegisterInstance asks only the editable and
// orientable kinds.
bool psEmitterInstance::GetStoredParticle(u32, P3f&, P3f&) const { return false; }

// ---- psEditableEmitterInstance ----

psEditableEmitterInstance::psEditableEmitterInstance(const psEmitterPtr& emitter, psSystemInstance* systemInstance)
    : psEmitterInstance(emitter, systemInstance)
{}

psEditableEmitterInstance::~psEditableEmitterInstance() = default;

// Removing a particle does not shorten the list, so a removed handle still passes this test.
// Callers that must not touch one ask IsRemoved as well.
bool psEditableEmitterInstance::CheckHandle(u32 handle) const
{
    const bool valid = handle != 0xFFFFFFFFu && handle < m_vEmitterParticles.size();
    OX_ASSERT_TEXT(valid, "GRAPH3D", "_Handle != U32_ERROR && _Handle < m_vEmitterParticles.size()",
                   "Bad particle handle");
    return valid;
}

// Indexes without a range test, so CheckHandle has to come first.
bool psEditableEmitterInstance::IsRemoved(u32 handle) const { return m_vHidden[handle] == k_StateRemoved; }

P3f psEditableEmitterInstance::StoredValue(u32 handle) const
{
    if (m_vHidden[handle] == k_StateRemoved)
        return k_RemovedPoint;
    // m_vBrake may be shorter than the particle list, since only SetParticleBrake extends it; a
    // handle past its end counts as never switched. A visible particle at (2, 3, 4) with its brake
    // off gives (100002, 100003, 100004).
    if (m_vHidden[handle] == k_StateHidden || (handle < m_vBrake.size() && m_vBrake[handle] == k_BrakeOff))
        return m_vEmitterParticles[handle] + k_RemovedPoint;
    return m_vEmitterParticles[handle];
}

bool psEditableEmitterInstance::GetStoredParticle(u32 i, P3f& position, P3f& direction) const
{
    // Not CheckHandle, which would assert: registration may ask past the list for reserved slots
    // and writes its own far point for them.
    if (i >= m_vEmitterParticles.size())
        return false;
    position = StoredValue(i);
    direction.Set(0.f, 0.f, 0.f);
    return true;
}

void psEditableEmitterInstance::Reserve(u32 n)
{
    if (m_uCapacity >= n)
        return;
    m_vEmitterParticles.reserve(n);
    m_vHidden.reserve(n);
    m_uCapacity = n;
    // Registers at once, even with an empty list, so that later additions within the capacity only
    // have to update one record each.
    if (psGeometryManager* geometry = Geometry())
        geometry->RegisterInstance(*this);
}

u32 psEditableEmitterInstance::AddParticle(const P3f& position)
{
    u32 handle;
    bool grew = false;
    if (m_vFreeHandles.empty())
    {
        m_vEmitterParticles.push_back(position);
        m_vHidden.push_back(k_StateVisible);
        handle = (u32)m_vEmitterParticles.size() - 1;
        // With the default step the first particle takes the capacity from 0 to 100 and the 101st
        // to 200. SetGrowStep keeps the step at 1 or more, so the loop ends.
        while (m_uCapacity < m_vEmitterParticles.size())
        {
            m_uCapacity += m_uGrowStep;
            grew = true;
        }
    }
    else
    {
        handle = m_vFreeHandles.back();
        m_vFreeHandles.pop_back();
        m_vEmitterParticles[handle] = position;
        m_vHidden[handle] = k_StateVisible;
        // The slot may still carry the brake state of its former particle; an old k_BrakeOff would
        // keep the new one out of sight.
        if (handle < m_vBrake.size())
            m_vBrake[handle] = k_BrakeNone;
    }
    psGeometryManager* geometry = Geometry();
    // A range held in the geometry manager (registered, or reserved) receives the particle.
    if (geometry && geometry->IsRegistered(*this))
    {
        // The held range is too small after growth, so the whole instance is registered again.
        // That rewrites the other records too, with new birth times.
        if (grew)
            geometry->RegisterInstance(*this);
        else
            geometry->UpdateParticle(*this, handle, position);
    }
    return handle;
}

void psEditableEmitterInstance::RemoveParticle(u32 handle)
{
    // A handle removed twice would be handed out twice.
    if (!CheckHandle(handle) || IsRemoved(handle))
        return;
    // The entry stays in the list so that other handles keep their index. The handle removed last
    // is reused first: after removing 3 and then 7, AddParticle returns 7.
    m_vFreeHandles.push_back(handle);
    m_vEmitterParticles[handle] = k_RemovedPoint;
    m_vHidden[handle] = k_StateRemoved;
    psGeometryManager* geometry = Geometry();
    if (geometry && geometry->IsRegistered(*this))
        geometry->KillParticle(*this, handle);
}

void psEditableEmitterInstance::SetParticlePosition(u32 handle, const P3f& position)
{
    if (!CheckHandle(handle) || IsRemoved(handle))
        return;
    m_vEmitterParticles[handle] = position;
    psGeometryManager* geometry = Geometry();
    // The list takes the exact position, the manager the StoredValue, so moving a hidden particle
    // does not bring it into view.
    if (geometry && geometry->IsRegistered(*this))
        geometry->UpdateParticle(*this, handle, StoredValue(handle));
}

void psEditableEmitterInstance::SetParticleVisible(u32 handle, bool visible)
{
    if (!CheckHandle(handle) || IsRemoved(handle))
        return;
    const bool hidden = m_vHidden[handle] == k_StateHidden;
    if (visible == !hidden)
        return;
    m_vHidden[handle] = visible ? k_StateVisible : k_StateHidden;
    psGeometryManager* geometry = Geometry();
    if (!geometry || !geometry->IsRegistered(*this))
        return;
    // StoredValue rather than the plain position, because a brake that is off still keeps a shown
    // particle far away.
    if (visible)
        geometry->UpdateParticle(*this, handle, StoredValue(handle));
    else
        geometry->KillParticle(*this, handle);
}

void psEditableEmitterInstance::SetParticleBrake(u32 handle, bool on)
{
    if (!CheckHandle(handle) || IsRemoved(handle))
        return;
    // Sized on first use, so instances without brakes carry no list, and extended again here after
    // particles were added.
    if (m_vBrake.size() < m_vEmitterParticles.size())
        m_vBrake.resize(m_vEmitterParticles.size(), k_BrakeNone);
    const u8 state = on ? k_BrakeOn : k_BrakeOff;
    if (m_vBrake[handle] == state)
        return;
    m_vBrake[handle] = state;
    psGeometryManager* geometry = Geometry();
    // A hidden particle's record is left alone; the new brake state takes effect when
    // SetParticleVisible shows it.
    if (geometry && geometry->IsRegistered(*this) && m_vHidden[handle] == k_StateVisible)
        geometry->UpdateParticle(*this, handle, StoredValue(handle));
}

bool psEditableEmitterInstance::IsParticleBrakeOn(u32 handle) const
{
    return CheckHandle(handle) && handle < m_vBrake.size() && m_vBrake[handle] == k_BrakeOn;
}

bool psEditableEmitterInstance::IsParticleVisible(u32 handle) const
{
    return CheckHandle(handle) && m_vHidden[handle] != k_StateHidden;
}

// Gives the exact position even while the particle is hidden. A removed handle yields the far
// point that RemoveParticle stored.
P3f psEditableEmitterInstance::GetParticlePosition(u32 handle) const
{
    return CheckHandle(handle) ? m_vEmitterParticles[handle] : k_RemovedPoint;
}

// ---- psOrientableEmitterInstance ----

psOrientableEmitterInstance::psOrientableEmitterInstance(const psEmitterPtr& emitter, psSystemInstance* systemInstance)
    : psEditableEmitterInstance(emitter, systemInstance)
{}

psOrientableEmitterInstance::~psOrientableEmitterInstance() = default;

bool psOrientableEmitterInstance::GetStoredParticle(u32 i, P3f& position, P3f& direction) const
{
    if (!psEditableEmitterInstance::GetStoredParticle(i, position, direction))
        return false;
    // SetParticleDirection alone extends m_vDirections, so it may be shorter than the particle
    // list; handles past its end keep the zero direction set by the base class.
    if (i < m_vDirections.size())
        direction = m_vDirections[i];
    return true;
}

void psOrientableEmitterInstance::SetParticleDirection(u32 handle, const P3f& direction)
{
    if (!CheckHandle(handle))
        return;
    if (m_vDirections.size() < m_vEmitterParticles.size())
        m_vDirections.resize(m_vEmitterParticles.size(), P3f(0.f, 0.f, 0.f));
    m_vDirections[handle] = direction;
    psGeometryManager* geometry = Geometry();
    if (geometry && geometry->IsRegistered(*this))
        geometry->SetParticleDirection(*this, handle, direction);
}

P3f psOrientableEmitterInstance::GetParticleDirection(u32 handle) const
{
    if (!CheckHandle(handle) || handle >= m_vDirections.size())
        return P3f(0.f, 0.f, 0.f);
    return m_vDirections[handle];
}
