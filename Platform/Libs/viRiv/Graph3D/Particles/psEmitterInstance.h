#pragma once
// An emitter placed in the world: the shared emitter with a transform and, while registered,
// a range of particles in the geometry manager. The plain instance generates its particles
// from the emitter; the editable one keeps a position per handle that the caller adds, moves,
// hides and removes; the orientable one also keeps a direction per handle.
#include "mmAABB.h"
#include "mmSphere.h"
#include "mmTransform.h"
#include "oxRefCounted.h"
#include "oxVector.h"
#include "psEmitter.h"

class psSystemInstance;

class psEmitterInstance : public oxRefCounted
{
public:
    enum : u8
    {
        k_FlagRegistered = 1,
    };
    enum : u32
    {
        k_KindStatic = 0,
        k_KindEditable = 1,
        k_KindOrientable = 2,
        k_KindDynamic = 3,
    };

    psEmitterInstance(const psEmitterPtr& emitter, psSystemInstance* systemInstance);
    ~psEmitterInstance() override;

    virtual u32 GetKind() const;
    virtual u32 GetParticleCount() const;

    const psEmitterPtr& GetEmitter() const { return m_pEmitter; }
    void SetEmitter(const psEmitterPtr& emitter) { m_pEmitter = emitter; }
    psSystem* GetSystem() const;
    psSystemInstance* GetSystemInstance() const { return m_pSystemInstance; }

    // A registered instance given a different transform is emitted again where it now stands.
    void SetTransform(const mmTransform& transform);
    const mmTransform& GetTransform() const { return m_oTransform; }
    void GetWorldMatrix(mmMatrix44& out) const { m_oTransform.GetMatrix(out); }

    // A static emitter whose material dies, once its last particle expired.
    bool IsFinished() const;
    f32 GetStartTime();
    mmSphere GetWorldSphere() const;
    mmAABB GetWorldBounds() const;

    u8 GetFlags() const { return m_uFlags; }
    bool IsRegisteredFlag() const { return (m_uFlags & k_FlagRegistered) != 0; }
    void SetRegisteredFlag(bool on)
    {
        m_uFlags = on ? (u8)(m_uFlags | k_FlagRegistered) : (u8)(m_uFlags & ~k_FlagRegistered);
    }

    // Editable kinds: the particles reserved in the geometry manager and what registration writes
    // for handle i (the far point past the list).
    virtual u32 GetCapacity() const { return 0; }
    virtual bool GetStoredParticle(u32 i, P3f& position, P3f& direction) const;

    // The direction the emitter throws its light or particles and how far ((0, 0, 0) and 0 until
    // set): the vehicles' cone lights stand that far ahead of their head lights.
    const P3f& GetDirectionVector() const { return m_Direction; }
    void SetDirectionVector(const P3f& direction) { m_Direction = direction; }
    f32 GetRange() const { return m_fRange; }
    void SetRange(f32 range) { m_fRange = range; }

protected:
    psEmitterPtr m_pEmitter;
    psSystemInstance* m_pSystemInstance;
    mmTransform m_oTransform;
    P3f m_Direction = P3f(0.f, 0.f, 0.f);
    f32 m_fRange = 0.f;
    u8 m_uFlags = 0;
};

typedef oxRefPtr<psEmitterInstance> psEmitterInstancePtr;

class psEditableEmitterInstance : public psEmitterInstance
{
public:
    psEditableEmitterInstance(const psEmitterPtr& emitter, psSystemInstance* systemInstance);
    ~psEditableEmitterInstance() override;

    u32 GetKind() const override { return k_KindEditable; }
    u32 GetParticleCount() const override { return (u32)m_vEmitterParticles.size(); }
    u32 GetCapacity() const override { return m_uCapacity; }
    bool GetStoredParticle(u32 i, P3f& position, P3f& direction) const override;

    void Reserve(u32 n);
    // How many particle slots the instance grows by when it is full (100 by default).
    void SetGrowStep(u32 step) { m_uGrowStep = step > 0 ? step : 1; }
    u32 GetGrowStep() const { return m_uGrowStep; }
    u32 AddParticle(const P3f& position);
    void RemoveParticle(u32 handle);
    void SetParticlePosition(u32 handle, const P3f& position);
    void SetParticleVisible(u32 handle, bool visible);
    bool IsParticleVisible(u32 handle) const;
    P3f GetParticlePosition(u32 handle) const;
    // The brake state of a light: a handle never switched draws as its visibility says; once
    // switched, a visible handle draws only while its brake is on (a brake light's glow).
    void SetParticleBrake(u32 handle, bool on);
    bool IsParticleBrakeOn(u32 handle) const;

protected:
    // False (with the "Bad particle handle" assertion) for 0xFFFFFFFF or a handle past the list.
    bool CheckHandle(u32 handle) const;
    bool IsRemoved(u32 handle) const;
    // What the geometry manager holds for the handle: the far point when removed, the position
    // plus the far point when hidden.
    P3f StoredValue(u32 handle) const;

    // Exact positions; hiding keeps a bit instead of adding the far point, so Show gives back
    // the position bit for bit.
    oxVector<P3f> m_vEmitterParticles;
    oxVector<u8> m_vHidden;
    // Per handle: 0 never switched, 1 brake on, 2 brake off.
    oxVector<u8> m_vBrake;
    oxVector<u32> m_vFreeHandles;
    u32 m_uCapacity = 0;
    u32 m_uGrowStep = 100;
};

class psOrientableEmitterInstance : public psEditableEmitterInstance
{
public:
    psOrientableEmitterInstance(const psEmitterPtr& emitter, psSystemInstance* systemInstance);
    ~psOrientableEmitterInstance() override;

    u32 GetKind() const override { return k_KindOrientable; }
    bool GetStoredParticle(u32 i, P3f& position, P3f& direction) const override;

    void SetParticleDirection(u32 handle, const P3f& direction);
    // (0, 0, 0) for a handle whose direction was never set.
    P3f GetParticleDirection(u32 handle) const;

private:
    oxVector<P3f> m_vDirections;
};
