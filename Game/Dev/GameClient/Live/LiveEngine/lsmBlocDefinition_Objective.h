#pragma once
// The missions' objective definition of LiveSimulation, kept with the bloc engine, which alone
// it builds on, so that the definition factory below the missions makes it.
// The definition of an objective bloc (type OBJECTIVE): a Lua check ("fncheck") telling whether
// the objective is met, a Lua chunk run when it becomes met ("fnrealize"), the rule combining
// its sub-objectives ("realisation") and its flag words ("flags"). The root bloc of every
// mission is one; its sub-blocs are the mission's objectives.
#include "lenBlocDefinition.h"
#include "mpPropertySet.h"
#include "oxEnumText.h"
#include "oxString.h"
#include "oxTypes.h"

class mpIterator;
class mpProperty;
class oxXMLElement;

// How the sub-objectives make their parent met: one of them (OR), all of them checked on each
// check (AND_R), or all of them in order, a later one checked only once the earlier ones are
// met (AND_S). UNDEFINED with sub-objectives is never met.
OX_ENUM(lsmEObjectiveRealisation, lsmEObjectiveRealisation_UNDEFINED = 0, lsmEObjectiveRealisation_OR,
        lsmEObjectiveRealisation_AND_R, lsmEObjectiveRealisation_AND_S)

class lsmBlocDefinition_Objective : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lsmBlocDefinition_Objective)

public:
    // The flag bits of the "flags" words.
    enum : u32
    {
        E_FLAG_HIDDEN = 0x1u,
        E_FLAG_VOLATILE = 0x2u, // checked again after it was met, realised again each time
        E_FLAG_AETHERAL = 0x4u,
        E_FLAG_INFINITE = 0x8u,
    };

    lsmBlocDefinition_Objective();

    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    // The base reading or writing; after a read that succeeded, the flag bits are parsed
    // again. A "realisation" text that reads as neither a value name nor a number keeps the
    // rule it had and is logged as an Error.
    bool SerializeXML(oxXMLElement* element, bool write) override;
    // The flag bits from the "flags" text: its words, without case and separated by any of
    // | ; , blank : . /, each naming one bit; other words are ignored.
    void ParseFlags();

    u32 GetObjectiveFlags() const { return m_uObjectiveFlags; }
    bool IsVolatile() const { return (m_uObjectiveFlags & E_FLAG_VOLATILE) != 0; }
    lsmEObjectiveRealisation GetRealisation() const { return m_eRealisation; }
    void SetRealisation(lsmEObjectiveRealisation realisation) { m_eRealisation = realisation; }
    const oxString& GetFlags() const { return m_strFlags; }
    // The flag text, its bits parsed again.
    void SetFlags(const char* flags);
    const oxString& GetFnCheck() const { return m_strFnCheck; }
    void SetFnCheck(const char* script) { m_strFnCheck = script ? script : ""; }
    const oxString& GetFnRealize() const { return m_strFnRealize; }
    void SetFnRealize(const char* script) { m_strFnRealize = script ? script : ""; }

private:
    u32 m_uObjectiveFlags = 0;
    lsmEObjectiveRealisation m_eRealisation = lsmEObjectiveRealisation_AND_R;
    oxString m_strFlags;
    oxString m_strFnCheck;
    oxString m_strFnRealize;
};
