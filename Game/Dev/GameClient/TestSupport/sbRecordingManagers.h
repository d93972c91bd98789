/*
 * Wraps simulation managers so that a test can see which calls reached them and in what order.
 * Each override adds an entry to the current sbCallJournal and then passes the call to the real
 * base class, so the manager behaves as usual apart from a forced Init failure.
 * sbMakeRecordingSimFactory fills a factory whose functions create these wrappers in place of the
 * plain managers. A test has to install its journal before the calls it wants to see, since
 * without one they go unrecorded.
 */
#pragma once
// Managers that write every call they receive into one shared journal, as
// "<call> <manager name>", and whose Init can be made to fail by name.
#include <set>
#include <string>
#include <vector>

#include "cbSave.h"
#include "ceComponentManager.h"
#include "oxMem.h"
#include "sbSimManager.h"
#include "saSimAlertManager.h"
#include "sbGridManager.h"
#include "sbSceneManager.h"
#include "sbSimMessenger.h"
#include "scCityManager.h"
#include "scnFeedbackManager.h"
#include "scuCultureManager.h"
#include "slaLayerManager.h"
#include "sltLayoutManager.h"
#include "slvLevelManager.h"
#include "spAreaManager.h"
#include "ssfSurfaceManager.h"
#include "stTransportManager.h"

struct sbCallJournal
{
    std::vector<std::string> m_vCalls;
    std::set<std::string> m_FailingInits;

    // Returns the one program-wide pointer by reference, so a test installs its journal by
    // assigning to Current(). The journal is not owned here: the pointer must be set to null
    // before the journal is destroyed, or the next recorded call would write to a dead object.
    static sbCallJournal*& Current()
    {
        static sbCallJournal* s_pJournal = nullptr;
        return s_pJournal;
    }
    static void Add(const std::string& call)
    {
        if (Current())
            Current()->m_vCalls.push_back(call);
    }
    // The calls of one kind, as manager names, in order.
    std::vector<std::string> Of(const std::string& kind) const
    {
        std::vector<std::string> names;
        // The space is part of the comparison, so asking for Scene does not pick up
        // SceneSerialize. For Init, the first 5 characters of an entry are compared and the
        // manager name is taken from position 5 on.
        for (const std::string& call : m_vCalls)
            if (call.compare(0, kind.size() + 1, kind + " ") == 0)
                names.push_back(call.substr(kind.size() + 1));
        return names;
    }
};

template <class Base>
class sbRecording : public Base
{
public:
    template <class... Args>
    explicit sbRecording(Args... args) : Base(args...)
    {}

    std::string Name() const { return this->GetName().c_str(); }
    // The name is read at every call, so an entry carries the name the manager has at that moment.
    void Log(const char* call) const { sbCallJournal::Add(std::string(call) + " " + Name()); }

    // The real Init runs even for a name listed in m_FailingInits; only its result is replaced by
    // false. Whatever the base set up is therefore in place after a forced failure. A genuine
    // false from the base is passed on with or without a journal.
    bool Init() override
    {
        Log("Init");
        const bool result = Base::Init();
        sbCallJournal* journal = sbCallJournal::Current();
        return journal && journal->m_FailingInits.count(Name()) ? false : result;
    }
    bool Exit() override
    {
        Log("Exit");
        return Base::Exit();
    }
    bool Ignite(const cmIgniteContext& context) override
    {
        Log("Ignite");
        return Base::Ignite(context);
    }
    bool Stop() override
    {
        Log("Stop");
        return Base::Stop();
    }
    bool Serialize(oxStreamIO& stream, cbSave& save) override
    {
        Log("Serialize");
        return Base::Serialize(stream, save);
    }
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override
    {
        Log("SceneSerialize");
        return Base::SceneSerialize(stream, save);
    }
    bool CanSave(s32 sceneType) override
    {
        Log("SceneCreate");
        return Base::CanSave(sceneType);
    }
    bool Reset(s32 sceneType) override
    {
        Log("SceneDestroy");
        return Base::Reset(sceneType);
    }
};

// Component managers also record the entity and component events.
template <class Base>
class sbRecordingComponents : public sbRecording<Base>
{
public:
    template <class... Args>
    explicit sbRecordingComponents(Args... args) : sbRecording<Base>(args...)
    {}
    // These overrides compile only if Base declares the four events as virtual, so this wrapper
    // fits component managers alone.
    void OnEntityAdded(ceEntity* entity) override
    {
        this->Log("EntityAdded");
        Base::OnEntityAdded(entity);
    }
    void OnEntityRemoved(ceEntity* entity) override
    {
        this->Log("EntityRemoved");
        Base::OnEntityRemoved(entity);
    }
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override
    {
        this->Log("ComponentAdded");
        Base::OnComponentAdded(entity, component);
    }
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override
    {
        this->Log("ComponentRemoved");
        Base::OnComponentRemoved(entity, component);
    }
};

namespace sbRecordingDetail
{
enum : u32
{
    E_POOL_SIM = 7,
};

// The result is typed as Real, but the object is the recorder, so virtual calls through that
// pointer reach the journal first. Each call allocates a new object and hands it over as a raw
// pointer.
template <class Real, class Recorder>
std::function<Real*()> Plain()
{
    return [] { return static_cast<Real*>(OX_NEW(E_POOL_SIM) Recorder()); };
}

// For managers constructed with the links, which are known only when the factory function is
// called.
template <class Real, class Recorder>
std::function<Real*(sbSimManagerLinks*)> Linked()
{
    return [](sbSimManagerLinks* links) { return static_cast<Real*>(OX_NEW(E_POOL_SIM) Recorder(links)); };
}
} // namespace sbRecordingDetail

// A simulation manager factory of recording sub-managers.
inline sbSimManagerFactory sbMakeRecordingSimFactory()
{
    sbSimManagerFactory f;
    f.m_fnMessenger = sbRecordingDetail::Plain<sbSimMessenger, sbRecording<sbSimMessenger>>();
    f.m_fnGrid = sbRecordingDetail::Linked<sbGridManager, sbRecordingComponents<sbGridManager>>();
    f.m_fnLayer = sbRecordingDetail::Linked<slaLayerManager, sbRecordingComponents<slaLayerManager>>();
    f.m_fnCulture = sbRecordingDetail::Linked<scuCultureManager, sbRecordingComponents<scuCultureManager>>();
    f.m_fnCity = sbRecordingDetail::Linked<scCityManager, sbRecording<scCityManager>>();
    f.m_fnLevel = sbRecordingDetail::Plain<slvLevelManager, sbRecording<slvLevelManager>>();
    f.m_fnScene = sbRecordingDetail::Plain<sbSceneManager, sbRecording<sbSceneManager>>();
    f.m_fnLayout = sbRecordingDetail::Plain<sltLayoutManager, sbRecordingComponents<sltLayoutManager>>();
    f.m_fnArea = sbRecordingDetail::Plain<spAreaManager, sbRecordingComponents<spAreaManager>>();
    f.m_fnTransport = sbRecordingDetail::Linked<stTransportManager, sbRecordingComponents<stTransportManager>>();
    f.m_fnSurface = sbRecordingDetail::Linked<ssfSurfaceManager, sbRecordingComponents<ssfSurfaceManager>>();
    f.m_fnFeedback = sbRecordingDetail::Plain<scnFeedbackManager, sbRecording<scnFeedbackManager>>();
    f.m_fnAlert = sbRecordingDetail::Plain<saSimAlertManager, sbRecording<saSimAlertManager>>();
    return f;
}
