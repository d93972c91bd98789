/*
 * Places one system in the world through a list of emitter instances, created from the system's
 * emitters at construction. Neither the transform nor the system is stored here: both are read
 * from the first emitter instance. Particle calls go by emitter name: FindEmitterInstance finds
 * the entry, FindEditable narrows it to the kinds that take particles by handle, and without a
 * match the call does nothing or returns a neutral value. Construction does not register the
 * instance with the manager; SetActive does, and the destructor unregisters it.
 */
#include "psSystemInstance.h"

#include <atomic>

#include "mmMatrix44.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStringUtils.h"
#include "psManager.h"

namespace
{
// Shared by all instances, so one reported miss silences the message everywhere until
// ResetMissReport.
std::atomic<bool> s_bMissReported{false};
// The answer when no position can be given; callers have to recognise it by its value.
const P3f k_NoParticle(100000.f, 100000.f, 100000.f);
} // namespace

psSystemInstance::psSystemInstance(const psSystemPtr& system, bool editable) : m_bEditable(editable)
{
    if (system)
        for (const psEmitterPtr& emitter : system->GetEmitters())
            CreateEmitterInstance(emitter, editable);
}

psSystemInstance::~psSystemInstance()
{
    // Unregistering comes before the clear, while the emitter instances that carry the registered
    // flags still exist.
    if (psManager::ms_pInstance)
        psManager::ms_pInstance->UnregisterSystemInstance(this);
    m_vEmitterInstances.clear();
}

void psSystemInstance::ResetMissReport() { s_bMissReported = false; }

// The kind is chosen once, from the emitter's shape at this moment; a later change of shape does
// not convert the instance. Without editable, an oriented emitter gets the plain kind too.
psEmitterInstancePtr psSystemInstance::CreateEmitterInstance(const psEmitterPtr& emitter, bool editable)
{
    psEmitterInstancePtr instance;
    if (!editable)
        instance = psEmitterInstancePtr(OX_NEW(0) psEmitterInstance(emitter, this));
    else if (emitter && emitter->GetShapeType() == psEShapeType_ORIENTED_BILLBOARD)
        instance = psEmitterInstancePtr(OX_NEW(0) psOrientableEmitterInstance(emitter, this));
    else
        instance = psEmitterInstancePtr(OX_NEW(0) psEditableEmitterInstance(emitter, this));
    m_vEmitterInstances.push_back(instance);
    return instance;
}

// Returns a reference so that the removed entry outlives the erase for the caller; a null result
// means no match.
psEmitterInstancePtr psSystemInstance::RemoveEmitterInstance(const psEmitter* emitter)
{
    for (u32 i = 0; i < m_vEmitterInstances.size(); ++i)
        if (m_vEmitterInstances[i]->GetEmitter().Get() == emitter)
        {
            psEmitterInstancePtr removed = m_vEmitterInstances[i];
            m_vEmitterInstances.erase(m_vEmitterInstances.begin() + i);
            return removed;
        }
    return psEmitterInstancePtr();
}

void psSystemInstance::SwapEmitterInstances(u32 i, u32 j)
{
    if (i < m_vEmitterInstances.size() && j < m_vEmitterInstances.size())
        std::swap(m_vEmitterInstances[i], m_vEmitterInstances[j]);
}

void psSystemInstance::SetActive(bool on)
{
    if (!psManager::ms_pInstance)
        return;
    if (on)
        psManager::ms_pInstance->RegisterSystemInstance(this);
    else
        psManager::ms_pInstance->UnregisterSystemInstance(this);
}

// One flagged emitter instance is enough. With an empty list the answer is false, even after
// SetActive(true).
bool psSystemInstance::IsRegistered() const
{
    for (const psEmitterInstancePtr& instance : m_vEmitterInstances)
        if (instance->IsRegisteredFlag())
            return true;
    return false;
}

void psSystemInstance::SetTransform(const mmTransform& transform)
{
    for (const psEmitterInstancePtr& instance : m_vEmitterInstances)
        instance->SetTransform(transform);
}

// SetTransform gives the same transform to the whole list, so the first entry answers for the
// rest.
mmTransform psSystemInstance::GetTransform() const
{
    if (!m_vEmitterInstances.empty())
        return m_vEmitterInstances[0]->GetTransform();
    mmTransform neutral;
    neutral.SetIdentity();
    return neutral;
}

psSystemPtr psSystemInstance::GetSystem() const
{
    return m_vEmitterInstances.empty() ? psSystemPtr() : psSystemPtr(m_vEmitterInstances[0]->GetSystem());
}

// A plain pointer that holds no reference: suited to comparing, not to keeping.
const psSystem* psSystemInstance::GetSystemKey() const
{
    return m_vEmitterInstances.empty() ? nullptr : m_vEmitterInstances[0]->GetSystem();
}

// An empty list counts as finished.
bool psSystemInstance::IsFinished() const
{
    for (const psEmitterInstancePtr& instance : m_vEmitterInstances)
        if (!instance->IsFinished())
            return false;
    return true;
}

mmAABB psSystemInstance::GetWorldBounds() const
{
    mmAABB out;
    const psSystemPtr system = GetSystem();
    if (!system)
        return out;
    mmMatrix44 world;
    GetTransform().GetMatrix(world);
    // The box belongs to the system and is shared by its instances; the transform makes the
    // difference between them.
    mmAABB::Transform(out, world, system->GetBounds());
    return out;
}

mmSphere psSystemInstance::GetWorldSphere() const
{
    const psSystemPtr system = GetSystem();
    const P3f position = GetTransform().m_Position;
    // An empty box has no usable centre, so the sphere shrinks to radius 0 at the instance's
    // position.
    if (!system || system->GetBounds().IsEmpty())
        return mmSphere(position, 0.f);
    return mmSphere(system->GetBounds().GetCenter() + position, system->GetBounds().GetRadius());
}

psEmitterInstancePtr psSystemInstance::FindEmitterInstance(const char* name) const
{
    for (const psEmitterInstancePtr& instance : m_vEmitterInstances)
        if (instance->GetEmitter() && oxStringUtil::EqualsNoCase(instance->GetEmitter()->GetName().c_str(), name))
            return instance;
    // exchange returns the old value in one atomic step, so of several threads missing at once
    // just one logs.
    if (!s_bMissReported.exchange(true))
        OX_ERROR("GRAPH3D", "Emitter not found : %s", name ? name : "");
    return psEmitterInstancePtr();
}

psEditableEmitterInstance* psSystemInstance::FindEditable(const char* name) const
{
    const psEmitterInstancePtr instance = FindEmitterInstance(name);
    if (!instance)
        return nullptr;
    // The kind is checked first because static_cast does no check of its own. Orientable passes
    // too, as that class derives from the editable one.
    const u32 kind = instance->GetKind();
    if (kind != psEmitterInstance::k_KindEditable && kind != psEmitterInstance::k_KindOrientable)
        return nullptr;
    // The list still holds the object after the local reference ends, so the pointer is good until
    // the entry is removed.
    return static_cast<psEditableEmitterInstance*>(instance.Get());
}

void psSystemInstance::ReserveParticles(const char* name, u32 n)
{
    if (psEditableEmitterInstance* editable = FindEditable(name))
        editable->Reserve(n);
}

// -1 stands for an unknown emitter name as well as for an instance that is not editable.
s32 psSystemInstance::AddParticle(const char* name, const P3f& position)
{
    psEditableEmitterInstance* editable = FindEditable(name);
    return editable ? (s32)editable->AddParticle(position) : -1;
}

void psSystemInstance::RemoveParticle(const char* name, u32 handle)
{
    if (psEditableEmitterInstance* editable = FindEditable(name))
        editable->RemoveParticle(handle);
}

void psSystemInstance::SetParticlePosition(const char* name, u32 handle, const P3f& position)
{
    if (psEditableEmitterInstance* editable = FindEditable(name))
        editable->SetParticlePosition(handle, position);
}

void psSystemInstance::SetParticleVisible(const char* name, u32 handle, bool visible)
{
    if (psEditableEmitterInstance* editable = FindEditable(name))
        editable->SetParticleVisible(handle, visible);
}

bool psSystemInstance::IsParticleVisible(const char* name, u32 handle) const
{
    const psEditableEmitterInstance* editable = FindEditable(name);
    return editable && editable->IsParticleVisible(handle);
}

void psSystemInstance::SetParticleBrake(const char* name, u32 handle, bool on)
{
    if (psEditableEmitterInstance* editable = FindEditable(name))
        editable->SetParticleBrake(handle, on);
}

bool psSystemInstance::IsParticleBrakeOn(const char* name, u32 handle) const
{
    const psEditableEmitterInstance* editable = FindEditable(name);
    return editable && editable->IsParticleBrakeOn(handle);
}

void psSystemInstance::SetParticleDirection(const char* name, u32 handle, const P3f& direction)
{
    psEditableEmitterInstance* editable = FindEditable(name);
    // Directions exist just for the orientable kind; on a merely editable one the call does
    // nothing.
    if (editable && editable->GetKind() == psEmitterInstance::k_KindOrientable)
        static_cast<psOrientableEmitterInstance*>(editable)->SetParticleDirection(handle, direction);
}

P3f psSystemInstance::GetParticlePosition(const char* name, u32 handle) const
{
    // A plain instance has no positions by handle: it answers like a missing one.
    const psEditableEmitterInstance* editable = FindEditable(name);
    return editable ? editable->GetParticlePosition(handle) : k_NoParticle;
}

u32 psSystemInstance::GetParticleCount(const char* name) const
{
    // Uses FindEmitterInstance and not FindEditable, so plain instances report their count too.
    const psEmitterInstancePtr instance = FindEmitterInstance(name);
    return instance ? instance->GetParticleCount() : 0;
}
