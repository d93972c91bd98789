#pragma once
// The definition of a mission, read from the "mission" element of its ".mission" file: the
// view states it may run in ("statetypes", names or numbers separated by ; , blank : . or /),
// the free "filter" text flushes select it by, its "synchronisation", "period", the "scene"
// whose saves carry it (default 5, no scene) and its "version". Its name is the database key,
// the file path without its extension.
#include <vector>

#include "oxString.h"
#include "oxTypes.h"

class oxXMLElement;

class lsmMissionDefinition
{
public:
    enum ESynchronisation : s32
    {
        ESynchronisation_TIME_BASED = 0,
        ESynchronisation_TURN_BASED = 1,
    };
    static constexpr s32 s_iNoScene = 5;

    lsmMissionDefinition();
    virtual ~lsmMissionDefinition();

    // Reads the values under the document's "mission" element (a value that is missing or does
    // not read keeps its default) and parses the state list. No "mission" element: an
    // ErrorBuild on "LIVE" and false.
    bool ReadXML(const oxXMLElement* document);
    // The "statetypes" text parsed again into the state list: each token a view state name
    // (without case) or a decimal number, unknown tokens dropped, duplicates kept.
    void ParseStateTypes();

    const oxString& GetName() const { return m_sName; }
    void SetName(const char* name) { m_sName = name ? name : ""; }
    const oxString& GetFilter() const { return m_sFilter; }
    const oxString& GetStateTypesText() const { return m_sStateTypes; }
    const std::vector<s32>& GetStateTypes() const { return m_vStateTypes; }
    s32 GetSynchronisation() const { return m_iSynchronisation; }
    f32 GetPeriod() const { return m_fPeriod; }
    s32 GetScene() const { return m_iScene; }
    u32 GetVersion() const { return m_uVersion; }

private:
    oxString m_sStateTypes;
    oxString m_sFilter;
    std::vector<s32> m_vStateTypes;
    s32 m_iSynchronisation = ESynchronisation_TIME_BASED;
    s32 m_iScene = s_iNoScene;
    f32 m_fPeriod = 10.0f;
    oxString m_sName;
    u32 m_uVersion = 1;
};
