/*
 * Turns names found in a model into effects and keeps them in step with the node that owns them.
 * Create parses a name into one dummy, and the caller chains dummies with Append and drives the
 * list through its head. The first Update of a light adds a particle to a shared system, later
 * ones move it, and Show and Hide switch its visibility; a particle dummy places and runs a system
 * instance of its own. Street lights also register a position with the night-and-day manager.
 * Export writes the names back in the form that Create reads.
 */
#include "ggDummy.h"

#include <cstdio>
#include <string>

#include "ggManager.h"
#include "mmMatrix44.h"
#include "ndManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "psEmissionSpray.h"
#include "psManager.h"
#include "sgDummy.h"
#include "sgGraphic.h"

namespace
{
std::string DummyLower(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        c = (char)std::tolower((unsigned char)c);
    return lower;
}

// Drops the number that export appends, so "smoke#02" and "smoke" name the same system.
std::string DummyCutAtHash(const std::string& text)
{
    const size_t hash = text.find('#');
    return hash == std::string::npos ? text : text.substr(0, hash);
}

// A range test, so a kind numbered between the first and the last counts as a light. FindByName
// casts on the strength of it, so any such kind must derive from ggLightDummy.
bool DummyIsLight(u32 kind) { return kind >= ggEDummyKind_LIGHT && kind <= ggEDummyKind_CAR_RED_LIGHT; }

// A system name from a model file names a file below the particles folder, nothing else.
bool DummySystemNameAllowed(const std::string& system, const std::string& whole)
{
    // Both kinds of slash are refused so that the name cannot lead into another folder. The whole
    // dummy name is passed only for the error message.
    if (!system.empty() && system.find('/') == std::string::npos && system.find('\\') == std::string::npos &&
        oxIsConfinedPath(system))
        return true;
    OX_ERROR("GAMEGRAPHICS", "ggDummy: the particle system '%s' of dummy '%s' is not a file name", system.c_str(),
             whole.c_str());
    return false;
}
} // namespace

// Without a root the defaults remain: no managers and no tool mode. Create then returns null for
// every name, since it needs the particle manager.
ggDummyServices ggDummyServices::s_FromRoot()
{
    ggDummyServices services;
    if (ggManager* root = ggManager::s_GetInstanceIfAny())
    {
        services.m_pParticles = root->GetParticleManager();
        services.m_pNightDay = root->GetNightDayManager();
        services.m_bToolMode = root->GetToolMode() != 0;
    }
    return services;
}

// ---- Factory ----

namespace
{
ggDummy* DummyMake(const oxString& name, const ggDummyServices& services);
} // namespace

// The night-and-day manager is set after construction, so no dummy can use it in its constructor.
// The caller owns the result until Append hands it to a list.
ggDummy* ggDummy::Create(const oxString& name, const ggDummyServices& services)
{
    ggDummy* dummy = DummyMake(name, services);
    if (dummy)
        dummy->SetNightDay(services.m_pNightDay);
    return dummy;
}

namespace
{
// The name is lowered first, so the comparisons below use lower-case text.
// "ps+StreetLights+Lamp#02" splits at the second plus into system "streetlights" and emitter
// "lamp"; "ps+Smoke#02" has no second plus and becomes a particle dummy for "smoke".
ggDummy* DummyMake(const oxString& name, const ggDummyServices& services)
{
    const std::string lower = DummyLower(name.c_str());
    if (lower.rfind("ps+", 0) != 0 || !services.m_pParticles)
        return nullptr;
    psManager& particles = *services.m_pParticles;
    const std::string rest = lower.substr(3);
    const size_t plus = rest.find('+');
    if (plus == std::string::npos)
    {
        const std::string system = DummyCutAtHash(rest);
        if (!DummySystemNameAllowed(system, lower))
            return nullptr;
        // Each particle dummy runs its own instance of the system.
        psSystemInstancePtr instance = particles.CreateSystemInstance(
            psManager::GetNamedSystemPath(oxString(system.c_str())), P3f(0.f, 0.f, 0.f), false);
        if (instance)
            return OX_NEW(0) ggParticleDummy(instance, oxString(system.c_str()));
        // In tool mode a name whose system cannot be made is kept whole, number included, so that
        // an export does not lose it.
        return services.m_bToolMode ? OX_NEW(0) ggNamedDummy(oxString(lower.c_str())) : nullptr;
    }
    const std::string system = rest.substr(0, plus);
    const std::string emitter = DummyCutAtHash(rest.substr(plus + 1));
    if (!DummySystemNameAllowed(system, lower))
        return nullptr;
    // Light systems are shared: the bound instance (the night's light systems) or the file's,
    // editable so that each light is one of its particles. The system reports a missing emitter.
    psSystemInstancePtr shared = particles.CreateSystemInstanceByName(oxString(system.c_str()), true);
    if (!shared || !shared->FindEmitterInstance(emitter.c_str()))
        return services.m_bToolMode ? OX_NEW(0) ggNamedDummy(oxString(lower.c_str())) : nullptr;
    const oxString systemName(system.c_str()), emitterName(emitter.c_str());
    // The system name alone decides for a street light, while a car rear light needs system and
    // emitter to match. The red system may be null: each use of it in ggCarRedLightDummy tests it,
    // and the dummy then works as a plain light.
    if (system == "streetlights")
        return OX_NEW(0) ggStreetLightDummy(shared, systemName, emitterName);
    if (system == "carlights" && emitter == "redpoint")
        return OX_NEW(0) ggCarRedLightDummy(shared, systemName, emitterName,
                                            particles.CreateSystemInstanceByName(oxString("CarRedLightSys"), true));
    return OX_NEW(0) ggLightDummy(shared, systemName, emitterName);
}
} // namespace

// ---- The list ----

ggDummy::~ggDummy() { OX_DELETE(m_pNext); }

// Virtual, so the kind of the list's head decides which version runs for the whole list. Without a
// night-and-day manager it counts as day. The filter tests for the plain light kind exactly, so
// street and car rear lights are updated by day too; a filtered light gets no particle before its
// first night update.
void ggDummy::UpdateAll(sgNode& node)
{
    const bool night = m_pNightDay && m_pNightDay->IsNight();
    for (ggDummy* dummy = this; dummy; dummy = dummy->m_pNext)
    {
        if (dummy->GetKind() == ggEDummyKind_LIGHT && !night)
        {
            const oxString& emitter = static_cast<ggLightDummy*>(dummy)->GetEmitterName();
            if (emitter.EqualsNoCase(oxString("whitepoint")) || emitter.EqualsNoCase(oxString("conelight")))
                continue;
        }
        dummy->Update(node);
    }
}

void ggDummy::ShowAll(sgNode& node)
{
    for (ggDummy* dummy = this; dummy; dummy = dummy->m_pNext)
        dummy->Show(node);
}

void ggDummy::HideAll(sgNode& node)
{
    for (ggDummy* dummy = this; dummy; dummy = dummy->m_pNext)
        dummy->Hide(node);
}

// The list takes ownership of the dummy. It must not be in the list already, or the chain would
// close on itself and the walks would never end.
void ggDummy::Append(ggDummy* dummy)
{
    ggDummy* last = this;
    while (last->m_pNext)
        last = last->m_pNext;
    last->m_pNext = dummy;
}

// Starts at this dummy, so only a call on the head covers the whole list. Matches are added to
// out, which is not cleared.
void ggDummy::CollectKind(u32 kind, oxVector<ggDummy*>& out)
{
    for (ggDummy* dummy = this; dummy; dummy = dummy->m_pNext)
        if (dummy->GetKind() == kind)
            out.push_back(dummy);
}

void ggDummy::FindByName(const oxString& name, oxVector<ggDummy*>& out)
{
    for (ggDummy* dummy = this; dummy; dummy = dummy->m_pNext)
    {
        const u32 kind = dummy->GetKind();
        if (kind == ggEDummyKind_PARTICLE && static_cast<ggParticleDummy*>(dummy)->GetSystemName().EqualsNoCase(name))
            out.push_back(dummy);
        else if (DummyIsLight(kind) && static_cast<ggLightDummy*>(dummy)->GetEmitterName().EqualsNoCase(name))
            out.push_back(dummy);
    }
}

P3f ggDummy::WorldPosition(sgNode& node) const
{
    P3f world;
    mmMatrix44::TransformPoint(world, node.GetWorldMatrix(), m_Transform.m_Position);
    return world;
}

// ---- Export ----

oxString ggDummy::s_UniqueExportName(const oxString& name, sgNode& parent)
{
    // The count starts at 1 for the node about to be added. The first "ps+smoke" keeps its name;
    // for the second, the first is renamed "ps+smoke#01" and the new one is "ps+smoke#02"; the
    // third finds two numbered ones and gets "#03". The prefix includes the hash, so "ps+smoke2"
    // is not counted.
    u32 count = 1;
    const std::string base = name.c_str();
    const std::string prefix = DummyLower(base) + "#";
    for (u32 i = 0; i < parent.GetNbChild(); ++i)
    {
        const sgNodePtr child = parent.FindChild(i);
        if (!child)
            continue;
        if (child->GetName().EqualsNoCase(name))
        {
            child->SetName(oxString((base + "#01").c_str()));
            ++count;
        }
        else if (DummyLower(child->GetName().c_str()).rfind(prefix, 0) == 0)
            ++count;
    }
    if (count <= 1)
        return name;
    char suffix[16];
    // Two digits are a minimum: the hundredth node gets "#100". The buffer holds the hash and the
    // ten digits of the largest u32.
    std::snprintf(suffix, sizeof(suffix), "#%02u", count);
    return oxString((base + suffix).c_str());
}

// The name is worked out before the node joins the parent, otherwise the node would count itself.
// Only the position of the local transform is exported, not its rotation or scale.
void ggDummy::ExportOne(sgNode& parent, const oxString& name) const
{
    sgDummyPtr node = sgDummy::s_Create();
    node->SetName(s_UniqueExportName(name, parent));
    mmMatrix44 at(true);
    at.SetTranslation(m_Transform.m_Position);
    node->SetLocalMatrix(at);
    parent.AddChild(sgNodePtr(node));
}

// The base adds no node for itself and only passes the call on. An override must call it after its
// own export, or the rest of the list is dropped.
void ggDummy::ExportNode(sgNode& parent)
{
    if (m_pNext)
        m_pNext->ExportNode(parent);
}

void ggNamedDummy::ExportNode(sgNode& parent)
{
    ExportOne(parent, m_sName);
    ggDummy::ExportNode(parent);
}

// ---- Particle dummies ----

ggParticleDummy::~ggParticleDummy()
{
    if (m_pSystem && m_bRunning)
        m_pSystem->SetActive(false);
}

void ggParticleDummy::Update(sgNode& node)
{
    if (!m_pSystem)
        return;
    // The local matrix comes first and the owner's is multiplied on after it, so the dummy's
    // offset turns and moves with the owner.
    mmMatrix44 world(true);
    m_Transform.GetMatrix(world);
    world *= node.GetWorldMatrix();
    mmTransform placed;
    placed.SetFromMatrix(world);
    m_pSystem->SetTransform(placed);
}

// The flag keeps repeated calls from activating a running instance again; Hide mirrors it. Update
// only places the instance and never starts it.
void ggParticleDummy::Show(sgNode&)
{
    if (m_pSystem && !m_bRunning)
        m_pSystem->SetActive(true);
    m_bRunning = true;
}

void ggParticleDummy::Hide(sgNode&)
{
    if (m_pSystem && m_bRunning)
        m_pSystem->SetActive(false);
    m_bRunning = false;
}

void ggParticleDummy::ExportNode(sgNode& parent)
{
    ExportOne(parent, oxString(("ps+" + std::string(m_sSystem.c_str())).c_str()));
    ggDummy::ExportNode(parent);
}

// ---- Light dummies ----

namespace
{
// A node that is not a graphic has no hidden state and counts as visible; the class test has to
// come before the cast.
bool DummyNodeHidden(sgNode& node)
{
    return node.IsClassCompatible(sgEObjectClassID_GRAPHIC) && static_cast<sgGraphic&>(node).IsHidden();
}
} // namespace

// The system is shared with other lights, so only this dummy's own particle is removed and the
// system is left running.
ggLightDummy::~ggLightDummy()
{
    if (m_pSystem && m_iInstance >= 0)
        m_pSystem->RemoveParticle(m_sEmitter.c_str(), (u32)m_iInstance);
}

void ggLightDummy::Update(sgNode& node)
{
    const P3f p = WorldPosition(node);
    // Stored before the early return below, so GetLightPosition has a current answer even when the
    // emitter is missing.
    m_LastPosition = p;
    const psEmitterInstancePtr emitter =
        m_pSystem ? m_pSystem->FindEmitterInstance(m_sEmitter.c_str()) : psEmitterInstancePtr();
    if (!emitter)
        return;
    if (m_iInstance < 0)
    {
        // A negative result means that no particle was added; the index stays negative and the
        // next Update tries again.
        m_iInstance = m_pSystem->AddParticle(m_sEmitter.c_str(), p);
        // Show is virtual: for a car rear light the override runs, but its red instance does not
        // exist yet, so only this particle is affected.
        if (m_iInstance >= 0 && !DummyNodeHidden(node))
            Show(node);
    }
    else if (!DummyNodeHidden(node))
        m_pSystem->SetParticlePosition(m_sEmitter.c_str(), (u32)m_iInstance, p);
    // An oriented light faces the emitter's spray direction turned with the owner.
    const psEmission* emission = emitter->GetEmitter() ? emitter->GetEmitter()->GetEmission() : nullptr;
    // The direction is read through psEmissionSpray for all three types, so a type added to this
    // test must derive from that class.
    if (m_iInstance >= 0 && emitter->GetKind() == psEmitterInstance::k_KindOrientable && emission &&
        (emission->GetType() == psEEmissionType_SPRAY || emission->GetType() == psEEmissionType_CUBE ||
         emission->GetType() == psEEmissionType_SPHERE))
    {
        P3f facing;
        mmMatrix44::TransformNormal(facing, node.GetWorldMatrix(),
                                    static_cast<const psEmissionSpray*>(emission)->GetDirection());
        m_pSystem->SetParticleDirection(m_sEmitter.c_str(), (u32)m_iInstance, facing);
    }
}

// Before the first Update there is no particle and the call has no effect; Update itself shows the
// particle when it adds it to a visible owner.
void ggLightDummy::Show(sgNode&)
{
    if (m_pSystem && m_iInstance >= 0)
        m_pSystem->SetParticleVisible(m_sEmitter.c_str(), (u32)m_iInstance, true);
}

void ggLightDummy::Hide(sgNode&)
{
    if (m_pSystem && m_iInstance >= 0)
        m_pSystem->SetParticleVisible(m_sEmitter.c_str(), (u32)m_iInstance, false);
}

void ggLightDummy::ExportNode(sgNode& parent)
{
    ExportOne(parent,
              oxString(("ps+" + std::string(m_sSystem.c_str()) + "+" + std::string(m_sEmitter.c_str())).c_str()));
    ggDummy::ExportNode(parent);
}

P3f ggLightDummy::GetLightPosition() const
{
    if (m_pSystem && m_iInstance >= 0)
        return m_pSystem->GetParticlePosition(m_sEmitter.c_str(), (u32)m_iInstance);
    return m_LastPosition;
}

// ---- Street lights ----

void ggStreetLightDummy::UpdateAll(sgNode& node)
{
    // All dummies are updated before any position is read, so the mean below uses this pass's
    // positions. Two lamps at x = 0 and x = 10 register one night light at x = 5.
    for (ggDummy* dummy = this; dummy; dummy = dummy->GetNext())
        dummy->Update(node);
    oxVector<ggDummy*> lights;
    CollectKind(ggEDummyKind_STREET_LIGHT, lights);
    P3f position = GetLightPosition();
    if (lights.size() >= 2)
    {
        P3f sum(0.f, 0.f, 0.f);
        for (ggDummy* light : lights)
            sum += static_cast<ggLightDummy*>(light)->GetLightPosition();
        position = sum * (1.f / (f32)lights.size());
    }
    if (!m_pNightDay)
        return;
    // A lamp that has not moved yields the same position again, so its registration is left alone.
    if (m_bRegistered && m_Registered == position)
        return;
    // Lights are unregistered by their coordinates, so the old ones must be given before they are
    // overwritten.
    if (m_bRegistered)
        m_pNightDay->UnregisterNightLight(m_Registered.x, m_Registered.y, m_Registered.z);
    m_pNightDay->RegisterNightLight(position.x, position.y, position.z);
    m_bRegistered = true;
    m_Registered = position;
}

// The manager is held as a plain pointer, so it has to outlive the dummies that registered with
// it.
ggStreetLightDummy::~ggStreetLightDummy()
{
    if (m_bRegistered && m_pNightDay)
        m_pNightDay->UnregisterNightLight(m_Registered.x, m_Registered.y, m_Registered.z);
}

// ---- Car rear lights ----

ggCarRedLightDummy::~ggCarRedLightDummy()
{
    if (m_pRedSystem && m_iRedInstance >= 0)
        m_pRedSystem->RemoveParticle(m_sEmitter.c_str(), (u32)m_iRedInstance);
}

void ggCarRedLightDummy::Update(sgNode& node)
{
    // The base goes first because it places the light whose position the red particle copies.
    ggLightDummy::Update(node);
    if (!m_pRedSystem || !m_pRedSystem->FindEmitterInstance(m_sEmitter.c_str()))
        return;
    const P3f p = GetLightPosition();
    if (m_iRedInstance < 0)
    {
        m_iRedInstance = m_pRedSystem->AddParticle(m_sEmitter.c_str(), p);
        // As with the base light, a failed add is tried again on the next Update.
        if (m_iRedInstance < 0)
            return;
        // The glow starts as the brake stands: released until the car brakes.
        m_pRedSystem->SetParticleBrake(m_sEmitter.c_str(), (u32)m_iRedInstance, m_bBrake);
        if (!DummyNodeHidden(node))
            m_pRedSystem->SetParticleVisible(m_sEmitter.c_str(), (u32)m_iRedInstance, true);
        return;
    }
    m_pRedSystem->SetParticlePosition(m_sEmitter.c_str(), (u32)m_iRedInstance, p);
}

void ggCarRedLightDummy::SetBrake(bool on)
{
    // Stored before the test, so a brake set too early still reaches the red particle when Update
    // creates it.
    m_bBrake = on;
    if (m_pRedSystem && m_iRedInstance >= 0 && m_pRedSystem->FindEmitterInstance(m_sEmitter.c_str()))
        m_pRedSystem->SetParticleBrake(m_sEmitter.c_str(), (u32)m_iRedInstance, on);
}

// Visibility follows the owner and is separate from the brake: showing the red particle does not
// change its brake state.
void ggCarRedLightDummy::Show(sgNode& node)
{
    ggLightDummy::Show(node);
    if (m_pRedSystem && m_iRedInstance >= 0)
        m_pRedSystem->SetParticleVisible(m_sEmitter.c_str(), (u32)m_iRedInstance, true);
}

void ggCarRedLightDummy::Hide(sgNode& node)
{
    ggLightDummy::Hide(node);
    if (m_pRedSystem && m_iRedInstance >= 0)
        m_pRedSystem->SetParticleVisible(m_sEmitter.c_str(), (u32)m_iRedInstance, false);
}
