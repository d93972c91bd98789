#pragma once
// A named group of actions with the table from event code to action that the
// mapper's dispatch looks events up in. The map does not own its actions.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "camEvent.h"

class cglTimeDesc;

typedef std::function<bool(const camEvent&)> camActionCallback;

// One named action: its function, the events that trigger it, its name.
struct camAction
{
    camActionCallback m_fnCallback;
    std::vector<camEvent> m_vEvents;
    std::string m_sName;
};

class camActionMap
{
public:
    explicit camActionMap(const char* name); // dirty at creation
    ~camActionMap();
    camActionMap(const camActionMap&) = delete;
    camActionMap& operator=(const camActionMap&) = delete;

    const std::string& GetName() const { return m_sName; }

    // Refuses an action already in the map; marks the map dirty.
    bool AddAction(camAction* action);
    // Refuses a null or absent action; marks the map dirty.
    bool RemoveAction(camAction* action);
    bool HasAction(const camAction* action) const;
    const std::vector<camAction*>& GetActions() const { return m_vActions; }

    void SetDirty() { m_bBuildEventsMap = true; }
    bool IsDirty() const { return m_bBuildEventsMap; }
    // Rebuilds the event table from the actions' event codes: every code bound
    // twice (by two actions or twice by one) is reported, and the later binding
    // in map order keeps the code. The held codes are listed apart.
    void RebuildEvents();

    // Calls the action bound to the event's code; true when the map has the code.
    // A map marked dirty is rebuilt first, so a removed action is never reached.
    bool HandleEvent(const camEvent& event);
    // Calls the actions of held-event codes whose key or button is down with
    // exactly their modifiers, while the window is active; true when one matched
    // with the window active. Uses the table as it stands (no rebuild).
    bool PollHeld(const cglTimeDesc& timeDesc);
    // The held codes of the table, in the order they were first bound.
    const std::vector<u32>& GetContinuous() const { return m_vContinuous; }

private:
    std::string m_sName;
    std::vector<camAction*> m_vActions;
    std::unordered_map<u32, camAction*> m_hEvents;
    std::vector<u32> m_vContinuous; // the codes of m_hEvents with camEEventFlag_HELD
    bool m_bBuildEventsMap = true;
};
