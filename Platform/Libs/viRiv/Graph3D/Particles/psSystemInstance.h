#pragma once
// One placed copy of a particle system: an emitter instance per emitter of the system, in the
// system's order, moved, started and stopped together; editable emitter instances inside it are
// addressed by emitter name.
#include "mmAABB.h"
#include "mmSphere.h"
#include "mmTransform.h"
#include "oxRefCounted.h"
#include "oxVector.h"
#include "psEmitterInstance.h"
#include "psSystem.h"

class psSystemInstance : public oxRefCounted
{
public:
    // Not registered: its creator registers it with the manager.
    psSystemInstance(const psSystemPtr& system, bool editable);
    ~psSystemInstance() override;

    psEmitterInstancePtr CreateEmitterInstance(const psEmitterPtr& emitter, bool editable);
    psEmitterInstancePtr RemoveEmitterInstance(const psEmitter* emitter);
    const oxVector<psEmitterInstancePtr>& GetEmitterInstances() const { return m_vEmitterInstances; }
    void SwapEmitterInstances(u32 i, u32 j);

    bool IsEditable() const { return m_bEditable; }
    void SetActive(bool on);
    bool IsRegistered() const;
    void SetTransform(const mmTransform& transform);
    mmTransform GetTransform() const;
    psSystemPtr GetSystem() const;
    // The system's address only, for look-ups: no reference is taken, so it may
    // name a system already freed (an instance left over at the manager's Exit).
    const psSystem* GetSystemKey() const;
    bool IsFinished() const;
    mmAABB GetWorldBounds() const;
    mmSphere GetWorldSphere() const;

    // The first emitter instance whose emitter has the name, without regard to case; empty
    // (logged once per run) when none has it.
    psEmitterInstancePtr FindEmitterInstance(const char* name) const;

    void ReserveParticles(const char* name, u32 n);
    s32 AddParticle(const char* name, const P3f& position);
    void RemoveParticle(const char* name, u32 handle);
    void SetParticlePosition(const char* name, u32 handle, const P3f& position);
    void SetParticleVisible(const char* name, u32 handle, bool visible);
    bool IsParticleVisible(const char* name, u32 handle) const;
    // The brake state of a handle of an editable emitter (see psEditableEmitterInstance).
    void SetParticleBrake(const char* name, u32 handle, bool on);
    bool IsParticleBrakeOn(const char* name, u32 handle) const;
    // The facing of a handle of an orientable emitter; nothing for another kind.
    void SetParticleDirection(const char* name, u32 handle, const P3f& direction);
    // The far point when the name or the handle designates no editable particle.
    P3f GetParticlePosition(const char* name, u32 handle) const;
    // 0 when the name designates no emitter instance.
    u32 GetParticleCount(const char* name) const;

    // The first miss is logged once per run; tests start over from here.
    static void ResetMissReport();

private:
    psEditableEmitterInstance* FindEditable(const char* name) const;

    oxVector<psEmitterInstancePtr> m_vEmitterInstances;
    bool m_bEditable;
};

typedef oxRefPtr<psSystemInstance> psSystemInstancePtr;
