// The particle manager's registry of system and emitter instances, its clocks and the soft end
// of system instances.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "mmIntersection.h"
#include "mmPrimitives.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "psManager.h"

namespace
{
template <class T>
bool EraseOne(oxVector<T>& list, const T& value)
{
    const typename oxVector<T>::iterator found = std::find(list.begin(), list.end(), value);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

// Records whose birth lies ahead of now belong to the cycle before; every record is brought into
// the cycle running now, the oldest first. A life or time scale of 0 has no cycle: the records
// keep their births.
void RearrangeDyingRecords(oxVector<psParticleRecord>& records, f32 now, f32 life, f32 scale)
{
    if (!(life > 0.f) || scale == 0.f)
        return;
    const u32 m = (u32)records.size();
    u32 first = m;
    for (u32 i = 0; i < m; ++i)
        if (records[i].m_fBirthTime > now)
        {
            first = i;
            break;
        }
    u32 r = 0;
    if (first < m)
    {
        for (u32 i = first; i < m; ++i)
            records[i].m_fBirthTime -= life / scale;
        if (first > 0)
        {
            std::rotate(records.begin(), records.begin() + first, records.end());
            r = m - first;
        }
        else
            r = m;
    }
    for (u32 i = r; i < m; ++i)
        records[i].m_fBirthTime = now - std::fmod(now - records[i].m_fBirthTime, life);
    for (u32 d = r; d < m; ++d)
        for (u32 k = m - 1; k > d; --k)
            if (records[k].m_fBirthTime < records[d].m_fBirthTime)
            {
                std::swap(records[d], records[k]);
                break;
            }
}
} // namespace

// ---- System instances ----

psSystemInstancePtr psManager::CreateSystemInstance(const oxString& path, const P3f& position, bool editable)
{
    const psSystemPtr system = GetParticleSystem(path);
    if (!system)
        return psSystemInstancePtr();
    psSystemInstancePtr instance(OX_NEW(0) psSystemInstance(system, editable));
    mmTransform transform;
    transform.SetIdentity();
    transform.m_Position = position;
    instance->SetTransform(transform);
    RegisterSystemInstance(instance.Get());
    return instance;
}

psSystemInstancePtr psManager::CreateSystemInstance(const oxString& path, bool editable)
{
    return CreateSystemInstance(path, P3f(0.f, 0.f, 0.f), editable);
}

psSystemInstancePtr psManager::CreateDefaultSystemInstance(const P3f& position, bool editable)
{
    if (!m_pDefaultSystem)
        return psSystemInstancePtr();
    psSystemInstancePtr instance(OX_NEW(0) psSystemInstance(m_pDefaultSystem, editable));
    mmTransform transform;
    transform.SetIdentity();
    transform.m_Position = position;
    instance->SetTransform(transform);
    RegisterSystemInstance(instance.Get());
    return instance;
}

psSystemInstancePtr psManager::CreateDefaultSystemInstance(bool editable)
{
    return CreateDefaultSystemInstance(P3f(0.f, 0.f, 0.f), editable);
}

psSystemInstancePtr psManager::CreateSystemInstanceByName(const oxString& name, bool editable)
{
    oxString key = name;
    oxFileFunc::NormalizePath(key);
    const std::unordered_map<std::string, psSystemInstancePtr>::const_iterator bound = m_mBindings.find(key.c_str());
    if (bound != m_mBindings.end())
        return bound->second;
    return CreateSystemInstance(GetNamedSystemPath(name), P3f(0.f, 0.f, 0.f), editable);
}

void psManager::BindSystemInstance(const oxString& name, const psSystemInstancePtr& instance)
{
    oxString key = name;
    oxFileFunc::NormalizePath(key);
    m_mBindings[key.c_str()] = instance;
}

void psManager::UnbindSystemInstance(const oxString& name)
{
    oxString key = name;
    oxFileFunc::NormalizePath(key);
    // The binding may hold the last reference: its destructor calls back into the manager.
    psSystemInstancePtr keep;
    const std::unordered_map<std::string, psSystemInstancePtr>::iterator found = m_mBindings.find(key.c_str());
    if (found == m_mBindings.end())
        return;
    keep = found->second;
    m_mBindings.erase(found);
}

void psManager::RegisterSystemInstance(psSystemInstance* instance)
{
    if (!instance)
        return;
    for (const psEmitterInstancePtr& emitterInstance : instance->GetEmitterInstances())
        RegisterEmitterInstance(emitterInstance.Get());
    const psSystemPtr system = instance->GetSystem();
    SystemEntry& entry = m_mSystemInstances[system.Get()];
    entry.m_pSystem = system;
    entry.m_vInstances.push_back(instance);
}

void psManager::UnregisterSystemInstance(psSystemInstance* instance)
{
    if (!instance)
        return;
    // The instance is filed under the system it had at registration: after a reload its emitters
    // belong to another one, so every entry is searched when its current system has none.
    // Looked up by address: an instance left over at Exit outlives its system.
    std::map<const psSystem*, SystemEntry>::iterator entry = m_mSystemInstances.find(instance->GetSystemKey());
    if (entry == m_mSystemInstances.end() ||
        std::find(entry->second.m_vInstances.begin(), entry->second.m_vInstances.end(), instance) ==
            entry->second.m_vInstances.end())
    {
        entry = m_mSystemInstances.begin();
        while (entry != m_mSystemInstances.end() &&
               std::find(entry->second.m_vInstances.begin(), entry->second.m_vInstances.end(), instance) ==
                   entry->second.m_vInstances.end())
            ++entry;
    }
    if (entry == m_mSystemInstances.end())
        return;
    for (const psEmitterInstancePtr& emitterInstance : instance->GetEmitterInstances())
        UnregisterEmitterInstance(emitterInstance.Get());
    EraseOne(entry->second.m_vInstances, instance);
    if (entry->second.m_vInstances.empty())
        m_mSystemInstances.erase(entry);
}

oxVector<psSystemInstance*> psManager::GetSystemInstances(const psSystem* system) const
{
    const std::map<const psSystem*, SystemEntry>::const_iterator entry = m_mSystemInstances.find(system);
    return entry != m_mSystemInstances.end() ? entry->second.m_vInstances : oxVector<psSystemInstance*>();
}

oxVector<psSystemInstance*> psManager::GetAllSystemInstances() const
{
    oxVector<psSystemInstance*> all;
    for (const std::map<const psSystem*, SystemEntry>::value_type& entry : m_mSystemInstances)
        all.insert(all.end(), entry.second.m_vInstances.begin(), entry.second.m_vInstances.end());
    return all;
}

psSystemInstance* psManager::PickSystemInstance(const mmRay& segment, P3f& hit) const
{
    psSystemInstance* nearest = nullptr;
    f32 best = FLT_MAX;
    for (const std::map<const psSystem*, SystemEntry>::value_type& entry : m_mSystemInstances)
        for (psSystemInstance* instance : entry.second.m_vInstances)
        {
            const mmAABB box = instance->GetWorldBounds();
            P3f point;
            if (box.IsEmpty() || !mmIntersection::SegmentIntersectAABB(point, segment, box))
                continue;
            const f32 distance = P3f::Distance(segment.origin, point);
            if (distance < best)
            {
                best = distance;
                nearest = instance;
                hit = point;
            }
        }
    return nearest;
}

void psManager::KillSystemInstance(const psSystemInstancePtr& instance)
{
    if (!instance || !instance->GetSystem())
        return;
    const psSystemPtr system = instance->GetSystem();
    oxString dyingPath(GetParticleSystemPath(system.Get()));
    dyingPath += "_Dying";
    const SystemMap::const_iterator existing = m_mSystems.find(dyingPath.c_str());
    const psSystemPtr dying = existing != m_mSystems.end() ? existing->second : psSystemPtr();
    psSystemPtr created = dying ? psSystemPtr() : psSystemPtr(OX_NEW(0) psSystem());

    const oxVector<psEmitterInstancePtr> emitterInstances = instance->GetEmitterInstances();
    std::vector<oxVector<psParticleRecord>> records(emitterInstances.size());
    for (u32 i = 0; i < emitterInstances.size(); ++i)
    {
        psEmitterInstance& emitterInstance = *emitterInstances[i];
        m_pGeometryManager->CopyInstanceParticles(emitterInstance, records[i]);
        const psMaterialDesc& desc = emitterInstance.GetEmitter()->GetMaterialDesc();
        RearrangeDyingRecords(records[i], m_fGameClock * desc.m_fTimeScale, desc.m_fSystemLifeTime, desc.m_fTimeScale);
    }
    UnregisterSystemInstance(instance.Get());
    for (u32 i = 0; i < emitterInstances.size(); ++i)
    {
        psEmitterInstance& emitterInstance = *emitterInstances[i];
        if (dying && i < dying->GetEmitterCount())
        {
            emitterInstance.SetEmitter(dying->GetEmitter(i));
            continue;
        }
        psSystem& target = dying ? *dying : *created;
        psEmitterPtr copy = emitterInstance.GetEmitter()->Clone();
        target.AddEmitter(copy);
        copy->SetDeath(true);
        emitterInstance.SetEmitter(copy);
    }
    if (created)
        m_mSystems[dyingPath.c_str()] = created;
    for (u32 i = 0; i < emitterInstances.size(); ++i)
        RegisterEmitterInstanceWithData(emitterInstances[i].Get(), records[i].data(), (u32)records[i].size());
    const psSystemPtr newSystem = instance->GetSystem();
    SystemEntry& entry = m_mSystemInstances[newSystem.Get()];
    entry.m_pSystem = newSystem;
    entry.m_vInstances.push_back(instance.Get());
    m_vDyingInstances.push_back(instance);
}

// ---- Emitter instances ----

bool psManager::HasStartAfter(const psEmitterInstance* instance)
{
    return instance && instance->GetEmitter() && instance->GetEmitter()->GetStartAfter() != -1;
}

void psManager::RegisterEmitterInstance(psEmitterInstance* instance)
{
    RegisterEmitterInstanceWithData(instance, nullptr, 0);
}

void psManager::RegisterEmitterInstanceWithData(psEmitterInstance* instance, const psParticleRecord* records, u32 count)
{
    if (!instance || !instance->GetEmitter())
        return;
    if (HasStartAfter(instance))
    {
        const psEmitterInstancePtr waiting(instance);
        if (std::find(m_vWaitingInstances.begin(), m_vWaitingInstances.end(), waiting) == m_vWaitingInstances.end())
            m_vWaitingInstances.push_back(waiting);
        return;
    }
    if (records)
        m_pGeometryManager->RegisterInstanceWithData(*instance, records, count);
    else
        m_pGeometryManager->RegisterInstance(*instance);
    instance->SetRegisteredFlag(true);
    EmitterEntry& entry = m_mEmitterInstances[instance->GetEmitter().Get()];
    entry.m_pEmitter = instance->GetEmitter();
    if (std::find(entry.m_vInstances.begin(), entry.m_vInstances.end(), instance) == entry.m_vInstances.end())
        entry.m_vInstances.push_back(instance);
}

void psManager::UnregisterEmitterInstance(psEmitterInstance* instance)
{
    if (!instance)
        return;
    if (instance->IsRegisteredFlag())
    {
        instance->SetRegisteredFlag(false);
        const std::map<const psEmitter*, EmitterEntry>::iterator entry =
            m_mEmitterInstances.find(instance->GetEmitter().Get());
        if (entry != m_mEmitterInstances.end())
        {
            if (!EraseOne(entry->second.m_vInstances, instance))
                OX_ERROR("GRAPH3D", "Trying to unregister an emitter that was not registered");
            else
            {
                m_pGeometryManager->UnregisterInstance(*instance);
                if (entry->second.m_vInstances.empty())
                    m_mEmitterInstances.erase(entry);
            }
        }
    }
    // A waiting instance has no registered bit; it leaves the list all the same, so no
    // instance outlives its system instance there.
    EraseOne(m_vWaitingInstances, psEmitterInstancePtr(instance));
}

oxVector<psEmitterInstance*> psManager::GetEmitterInstances(const psEmitter* emitter) const
{
    const std::map<const psEmitter*, EmitterEntry>::const_iterator entry = m_mEmitterInstances.find(emitter);
    return entry != m_mEmitterInstances.end() ? entry->second.m_vInstances : oxVector<psEmitterInstance*>();
}

void psManager::EnableEmitter(psEmitter* emitter)
{
    const std::map<const psEmitter*, EmitterEntry>::iterator entry = m_mEmitterInstances.find(emitter);
    if (entry == m_mEmitterInstances.end())
    {
        OX_ERROR("GRAPH3D", "Trying to enable an emitter that was not registered %s",
                 emitter ? emitter->GetName().c_str() : "");
        return;
    }
    for (psEmitterInstance* instance : entry->second.m_vInstances)
    {
        m_pGeometryManager->RegisterInstance(*instance);
        instance->SetRegisteredFlag(true);
    }
}

void psManager::DisableEmitter(psEmitter* emitter)
{
    const std::map<const psEmitter*, EmitterEntry>::iterator entry = m_mEmitterInstances.find(emitter);
    if (entry == m_mEmitterInstances.end())
    {
        OX_ERROR("GRAPH3D", "Trying to disable an emitter that was not registered %s",
                 emitter ? emitter->GetName().c_str() : "");
        return;
    }
    for (psEmitterInstance* instance : entry->second.m_vInstances)
    {
        m_pGeometryManager->UnregisterInstance(*instance);
        instance->SetRegisteredFlag(false);
    }
}

void psManager::AddEmitterToInstances(psSystem* system, const psEmitterPtr& emitter)
{
    for (psSystemInstance* instance : GetSystemInstances(system))
    {
        const psEmitterInstancePtr added = instance->CreateEmitterInstance(emitter, instance->IsEditable());
        added->SetTransform(instance->GetTransform());
        RegisterEmitterInstance(added.Get());
    }
}

void psManager::RemoveEmitterFromInstances(psSystem* system, psEmitter* emitter)
{
    for (psSystemInstance* instance : GetSystemInstances(system))
    {
        const psEmitterInstancePtr removed = instance->RemoveEmitterInstance(emitter);
        if (removed)
            UnregisterEmitterInstance(removed.Get());
    }
}

void psManager::RestartSystemInstances(psSystem* system)
{
    for (psSystemInstance* instance : GetSystemInstances(system))
        for (const psEmitterInstancePtr& emitterInstance : instance->GetEmitterInstances())
        {
            UnregisterEmitterInstance(emitterInstance.Get());
            RegisterEmitterInstance(emitterInstance.Get());
        }
}

void psManager::MoveInstancesToSystem(const psSystem& from, const psSystem& to)
{
    const u32 count = std::min(from.GetEmitterCount(), to.GetEmitterCount());
    for (u32 i = 0; i < count; ++i)
    {
        const psEmitterPtr oldEmitter = from.GetEmitter(i), newEmitter = to.GetEmitter(i);
        const std::map<const psEmitter*, EmitterEntry>::iterator entry = m_mEmitterInstances.find(oldEmitter.Get());
        if (entry == m_mEmitterInstances.end())
            continue;
        const oxVector<psEmitterInstance*> instances = entry->second.m_vInstances;
        m_mEmitterInstances.erase(entry);
        for (psEmitterInstance* instance : instances)
        {
            m_pGeometryManager->UnregisterInstance(*instance);
            instance->SetEmitter(newEmitter);
            m_pGeometryManager->RegisterInstance(*instance);
        }
        EmitterEntry& moved = m_mEmitterInstances[newEmitter.Get()];
        moved.m_pEmitter = newEmitter;
        moved.m_vInstances.insert(moved.m_vInstances.end(), instances.begin(), instances.end());
    }
}

// ---- Per frame ----

void psManager::UpdateFixedStep(f32 dt)
{
    m_fFixedStepRemainder += dt;
    while (m_fFixedStepRemainder >= m_fFixedStep)
    {
        m_fFixedStepClock += m_fFixedStep;
        m_fFixedStepRemainder -= m_fFixedStep;
        for (std::map<const psEmitter*, EmitterEntry>::value_type& entry : m_mEmitterInstances)
        {
            const psEmitter& emitter = *entry.second.m_pEmitter;
            if (emitter.GetType() != psEType_GPU_DYNAMIC_PARTICLES)
                continue;
            const psMaterialDesc& material = emitter.GetMaterialDesc();
            const f32 stepTime = m_fFixedStepClock * material.m_fTimeScale;
            const f32 currentTime = (m_fFixedStepRemainder + m_fFixedStepClock) * material.m_fTimeScale;
            const psGeometryBufferPtr buffer = m_pGeometryManager->GetMappedBuffer(material.m_uId);
            if (!buffer)
                continue;
            for (psEmitterInstance* instance : entry.second.m_vInstances)
                m_pGeometryManager->UpdateDynamicInstance(*buffer, *instance, stepTime, currentTime);
            buffer->MarkDirty();
        }
    }
}

void psManager::ProcessDirtySystems()
{
    oxVector<psSystemPtr> dirty;
    dirty.swap(m_vDirtySystems);
    for (const psSystemPtr& system : dirty)
    {
        for (const psEmitterPtr& emitter : system->GetEmitters())
        {
            const oxVector<psEmitterInstance*> instances = GetEmitterInstances(emitter.Get());
            psEmission* shape = emitter->GetEmission();
            if (emitter->IsDirty() || (shape && shape->IsDirty()))
            {
                for (psEmitterInstance* instance : instances)
                {
                    m_pGeometryManager->RegisterInstance(*instance);
                    instance->SetRegisteredFlag(true);
                }
                emitter->SetDirty(false);
                if (shape)
                    shape->SetDirty(false);
                emitter->SetRegisteredMaterialId(emitter->GetMaterialId());
            }
            else if (emitter->GetRegisteredMaterialId() != emitter->GetMaterialId())
            {
                for (psEmitterInstance* instance : instances)
                    m_pGeometryManager->Reregister(*instance);
                emitter->SetRegisteredMaterialId(emitter->GetMaterialId());
            }
        }
        system->ComputeBounds();
    }
}

bool psManager::TryStartWaitingInstance(psEmitterInstance& instance)
{
    if (instance.GetKind() != psEmitterInstance::k_KindStatic || !instance.GetEmitter())
        return false;
    const s32 k = instance.GetEmitter()->GetStartAfter();
    const psSystemInstance* owner = instance.GetSystemInstance();
    if (k < 0 || !owner || (u32)k >= owner->GetEmitterInstances().size())
        return false;
    psEmitterInstance& leader = *owner->GetEmitterInstances()[(u32)k];
    if (!leader.IsRegisteredFlag() || !leader.GetEmitter())
        return false;
    const psMaterialDesc& leading = leader.GetEmitter()->GetMaterialDesc();
    const f32 elapsed = (m_fGameClock - leader.GetStartTime()) * leading.m_fTimeScale;
    const f32 threshold = instance.GetEmitter()->GetStartDelay() * leading.m_fSystemLifeTime * 3.f;
    if (!(threshold < elapsed))
        return false;
    m_pGeometryManager->RegisterInstance(instance);
    instance.SetRegisteredFlag(true);
    EmitterEntry& entry = m_mEmitterInstances[instance.GetEmitter().Get()];
    entry.m_pEmitter = instance.GetEmitter();
    entry.m_vInstances.push_back(&instance);
    return true;
}

void psManager::Update(f32 time)
{
    m_fGameClock = time;
    ProcessDirtySystems();

    oxVector<psSystemInstancePtr> finished;
    for (u32 i = 0; i < m_vDyingInstances.size();)
        if (m_vDyingInstances[i]->IsFinished())
        {
            finished.push_back(m_vDyingInstances[i]);
            m_vDyingInstances.erase(m_vDyingInstances.begin() + i);
        }
        else
            ++i;
    finished.clear();

    const oxVector<psEmitterInstancePtr> waiting = m_vWaitingInstances;
    for (const psEmitterInstancePtr& instance : waiting)
        if (TryStartWaitingInstance(*instance))
            EraseOne(m_vWaitingInstances, instance);

    if (!m_bRestartFinished)
        return;
    oxVector<psSystemInstance*> restart;
    for (const std::map<const psSystem*, SystemEntry>::value_type& entry : m_mSystemInstances)
        for (psSystemInstance* instance : entry.second.m_vInstances)
            if (instance->IsFinished())
                restart.push_back(instance);
    for (psSystemInstance* instance : restart)
        for (const psEmitterInstancePtr& emitterInstance : instance->GetEmitterInstances())
        {
            UnregisterEmitterInstance(emitterInstance.Get());
            RegisterEmitterInstance(emitterInstance.Get());
        }
}

void psManager::Dump(const char* text) const
{
    OX_ERROR("GRAPH3D", "%s", text ? text : "");
    for (const std::map<const psEmitter*, EmitterEntry>::value_type& entry : m_mEmitterInstances)
    {
        const psEmitter& emitter = *entry.second.m_pEmitter;
        OX_ERROR("GRAPH3D", "Emitter %p (%s/%s) has %d instances", (const void*)&emitter, emitter.GetName().c_str(),
                 GetParticleSystemPath(emitter.GetSystem()).c_str(), (s32)entry.second.m_vInstances.size());
        for (const psEmitterInstance* instance : entry.second.m_vInstances)
            OX_ERROR("GRAPH3D", "System %p Emitter %p : Instance %p", (const void*)emitter.GetSystem(),
                     (const void*)&emitter, (const void*)instance);
    }
}
