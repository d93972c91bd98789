#pragma once
// The definition of a mission, read from the "mission" element of its ".mission" file: the
// view states it may run in ("statetypes", names or numbers separated by ; , blank : . or /),
// the free "filter" text flushes select it by, its "synchronisation", the "period" between two
// checks of a time-based mission, the "scene" whose saves carry it (default COUNT, no scene),
// its "version" (one higher on each write) and, in its "bloc" element, the root objective whose
// sub-objectives are the mission's objectives. Its name is the database key, the file path
// without its extension. Shared by every mission made from it and not changed once read.
#include "mpPropertySet.h"
#include "oxEnumText.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "sbScene.h"
#include "vbEStateType.h"

class lsmBlocDefinition_Objective;
class mpIterator;
class mpProperty;
class oxXMLElement;

// What drives the checks of a mission: its period of live time, or the turns.
OX_ENUM(lsmEMissionSynchronisation, lsmEMissionSynchronisation_TIME_BASED = 0, lsmEMissionSynchronisation_TURN_BASED)

class lsmMissionDefinition
{
    MP_DECLARE_PROPERTY_SET(lsmMissionDefinition)

public:
    lsmMissionDefinition();
    virtual ~lsmMissionDefinition();
    lsmMissionDefinition(const lsmMissionDefinition&) = delete;
    lsmMissionDefinition& operator=(const lsmMissionDefinition&) = delete;

    // The class property set bound to this definition.
    virtual mpIterator& GetProperties(mpIterator& out);
    // The property at the path bound to this definition, or null.
    virtual mpProperty* GetProperty(const char* path);

    // Mode 0 reads the definition from the document's "mission" element: the values (a missing
    // one keeps its default; an enumeration text that is neither a value name nor a number
    // keeps it too and is logged as an Error), the state list, and the root objective from the
    // first "bloc" child when there is one. Mode 1 writes the version one higher, the values
    // and the root objective in place of the document's "mission" element. No "mission"
    // element: the Error "[lsmMissionDefinition] SerializeXML : cannot find <mission> root
    // node." and false; another mode: false.
    bool SerializeXML(oxXMLElement* document, s32 mode);
    // The "statetypes" text parsed again into the state list: each token a view state name
    // (without case) or a decimal number, in the order of the text, duplicates kept. Any
    // other token is logged as an Error naming it and dropped.
    void ParseStateTypes();

    const lsmBlocDefinition_Objective* GetObjectiveDefinition() const { return m_pObjectiveDefinition; }
    const oxString& GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name ? name : ""; }
    const oxString& GetFilter() const { return m_strFilter; }
    const oxString& GetStateTypesText() const { return m_strStateTypes; }
    const oxVector<vbEStateType>& GetStateTypes() const { return m_veStateTypes; }
    lsmEMissionSynchronisation GetSynchronisation() const { return m_eSynchronisation; }
    sbESceneType GetScene() const { return m_eScene; }
    f32 GetPeriod() const { return m_fPeriod; }
    u32 GetVersion() const { return m_uVersion; }

private:
    lsmBlocDefinition_Objective* m_pObjectiveDefinition;
    oxString m_strStateTypes;
    oxString m_strFilter;
    oxVector<vbEStateType> m_veStateTypes;
    lsmEMissionSynchronisation m_eSynchronisation = lsmEMissionSynchronisation_TIME_BASED;
    sbESceneType m_eScene = sbESceneType_COUNT;
    f32 m_fPeriod = 10.0f;
    oxString m_strName;
    u32 m_uVersion = 1;
};
