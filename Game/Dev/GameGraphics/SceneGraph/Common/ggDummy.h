#pragma once
// Named points of a model that place effects on it: a particle system ("ps+" system), one light
// of a shared light system ("ps+" system "+" emitter: street lamps, car lights) or, in tool mode,
// a placeholder keeping the name. A level-of-detail object keeps its dummies in one list (each
// dummy points at the next) and updates, shows and hides them through the list's head; every
// dummy follows the owner's world matrix through its local transform.
#include "mmTransform.h"
#include "oxString.h"
#include "oxVector.h"
#include "psSystemInstance.h"
#include "sgNode.h"

class psManager;
class ndManager;

enum ggEDummyKind : u32
{
    ggEDummyKind_BASE = 0,
    ggEDummyKind_NAMED = 1,
    ggEDummyKind_PARTICLE = 2,
    ggEDummyKind_LIGHT = 3,
    ggEDummyKind_STREET_LIGHT = 4,
    ggEDummyKind_CAR_RED_LIGHT = 6,
};

// What the dummies need of the graphics root: the particle manager, the night-and-day manager
// and the tool mode. Filled from the root when one exists.
struct ggDummyServices
{
    psManager* m_pParticles = nullptr;
    ndManager* m_pNightDay = nullptr;
    bool m_bToolMode = false;
    static ggDummyServices s_FromRoot();
};

class ggDummy
{
public:
    ggDummy() = default;
    // Destroys the rest of the list: deleting the head deletes every dummy.
    virtual ~ggDummy();
    ggDummy(const ggDummy&) = delete;
    ggDummy& operator=(const ggDummy&) = delete;

    // The dummy the name makes, or null (no "ps+" at the start, no particle manager, a system or
    // emitter that does not exist outside tool mode, a system name that is not a plain file name
    // below the particles folder).
    static ggDummy* Create(const oxString& name, const ggDummyServices& services);

    virtual u32 GetKind() const { return ggEDummyKind_BASE; }
    // Every dummy of the list from this one runs its update; plain lights on a "whitepoint" or
    // "conelight" emitter only at night.
    virtual void UpdateAll(sgNode& node);
    void ShowAll(sgNode& node);
    void HideAll(sgNode& node);
    virtual void Update(sgNode&) {}
    virtual void Show(sgNode&) {}
    virtual void Hide(sgNode&) {}
    // A scene-graph dummy node per dummy of the list, under the parent, named uniquely.
    virtual void ExportNode(sgNode& parent);

    void Append(ggDummy* dummy);
    ggDummy* GetNext() const { return m_pNext; }
    void CollectKind(u32 kind, oxVector<ggDummy*>& out);
    // Particle dummies of that system and light dummies of that emitter (any case).
    void FindByName(const oxString& name, oxVector<ggDummy*>& out);
    mmTransform& GetLocalTransform() { return m_Transform; }
    const mmTransform& GetLocalTransform() const { return m_Transform; }
    // The owner's world matrix applied to the local position.
    P3f WorldPosition(sgNode& node) const;

    // The name of the export node: name, or name + "#" + the count of its kind under the parent
    // in two digits (a first node of exactly that name becomes name + "#01").
    static oxString s_UniqueExportName(const oxString& name, sgNode& parent);

    // The night-and-day manager the dummy reads the night from and registers street lights with.
    void SetNightDay(ndManager* nightDay) { m_pNightDay = nightDay; }

protected:
    // The export node of this dummy alone.
    void ExportOne(sgNode& parent, const oxString& name) const;
    ggDummy* m_pNext = nullptr;
    mmTransform m_Transform;
    ndManager* m_pNightDay = nullptr;
};

class ggNamedDummy : public ggDummy
{
public:
    explicit ggNamedDummy(const oxString& name) : m_sName(name) {}
    u32 GetKind() const override { return ggEDummyKind_NAMED; }
    void ExportNode(sgNode& parent) override;
    const oxString& GetName() const { return m_sName; }

private:
    oxString m_sName;
};

class ggParticleDummy : public ggDummy
{
public:
    ggParticleDummy(const psSystemInstancePtr& system, const oxString& name) : m_pSystem(system), m_sSystem(name) {}
    ~ggParticleDummy() override;
    u32 GetKind() const override { return ggEDummyKind_PARTICLE; }
    void Update(sgNode& node) override;
    void Show(sgNode& node) override;
    void Hide(sgNode& node) override;
    void ExportNode(sgNode& parent) override;
    const oxString& GetSystemName() const { return m_sSystem; }
    const psSystemInstancePtr& GetSystem() const { return m_pSystem; }

private:
    psSystemInstancePtr m_pSystem;
    oxString m_sSystem;
    bool m_bRunning = false;
};

class ggLightDummy : public ggDummy
{
public:
    ggLightDummy(const psSystemInstancePtr& system, const oxString& systemName, const oxString& emitter)
        : m_pSystem(system)
        , m_sSystem(systemName)
        , m_sEmitter(emitter)
    {}
    ~ggLightDummy() override;
    u32 GetKind() const override { return ggEDummyKind_LIGHT; }
    void Update(sgNode& node) override;
    void Show(sgNode& node) override;
    void Hide(sgNode& node) override;
    void ExportNode(sgNode& parent) override;
    const oxString& GetEmitterName() const { return m_sEmitter; }
    const oxString& GetSystemName() const { return m_sSystem; }
    const psSystemInstancePtr& GetSystem() const { return m_pSystem; }
    s32 GetInstance() const { return m_iInstance; }
    // The light's position from its system; without an instance, the last position it was given.
    P3f GetLightPosition() const;

protected:
    psSystemInstancePtr m_pSystem;
    oxString m_sSystem;
    oxString m_sEmitter;
    s32 m_iInstance = -1;
    P3f m_LastPosition = P3f(0.f, 0.f, 0.f);
};

class ggStreetLightDummy : public ggLightDummy
{
public:
    using ggLightDummy::ggLightDummy;
    ~ggStreetLightDummy() override;
    u32 GetKind() const override { return ggEDummyKind_STREET_LIGHT; }
    // Every dummy updated without night filtering, then the night light registered: this
    // light's position, or the mean of the list's street lights when it holds two or more.
    void UpdateAll(sgNode& node) override;
    // The position registered last; false when none is.
    bool GetRegisteredLight(P3f& out) const
    {
        out = m_Registered;
        return m_bRegistered;
    }

private:
    // What was registered, so that exactly that is unregistered.
    bool m_bRegistered = false;
    P3f m_Registered = P3f(0.f, 0.f, 0.f);
};

class ggCarRedLightDummy : public ggLightDummy
{
public:
    ggCarRedLightDummy(const psSystemInstancePtr& system, const oxString& systemName, const oxString& emitter,
                       const psSystemInstancePtr& red)
        : ggLightDummy(system, systemName, emitter)
        , m_pRedSystem(red)
    {}
    ~ggCarRedLightDummy() override;
    u32 GetKind() const override { return ggEDummyKind_CAR_RED_LIGHT; }
    void Update(sgNode& node) override;
    void Show(sgNode& node) override;
    void Hide(sgNode& node) override;
    s32 GetRedInstance() const { return m_iRedInstance; }
    const psSystemInstancePtr& GetRedSystem() const { return m_pRedSystem; }
    // The brake: the red instance's glow is drawn only while it is on. Kept for a red instance
    // made later; nothing more when the red system lacks the emitter.
    void SetBrake(bool on);

private:
    psSystemInstancePtr m_pRedSystem;
    s32 m_iRedInstance = -1;
    bool m_bBrake = false;
};
