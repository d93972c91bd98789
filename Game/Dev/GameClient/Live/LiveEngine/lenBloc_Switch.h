#pragma once
// SWITCH: of its children it runs one, the current case, starting from the definition's
// "case". While it updates that case it is on the switch stack, so code running inside the
// case (a script, a traffic bloc, a nested switch) can ask for another case with
// s_SwitchCase; the change takes effect when the case's update returns.
#include "lenBloc.h"
#include "oxString.h"
#include "oxVector.h"

class lenBloc_Switch : public lenBloc
{
public:
    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;

    // "case", "switch:case" or ":case", the delimiters being any of ":;,./"; a case is a
    // child's definition name (no case) or "#" and a decimal index.
    static void s_SwitchCase(oxString expression);

    // The switch stack, made (room for 8) and deleted by the saynete manager.
    static void s_CreateSwitchStack();
    static void s_DestroySwitchStack();
    static const oxVector<lenBloc_Switch*>* s_GetSwitchStack() { return ms_pCtSwitchStack; }

    u32 GetCurrentCase() const { return m_uCurrentCase; }
    s32 GetPendingCase() const { return m_iPendingCase; }

private:
    // The child index a case token names: the "#" number (out of 32 bits counts as past
    // every child), else the first child of that name, else the child count.
    u64 FindCase(const oxString& token) const;

    u32 m_uCurrentCase = 0;
    s32 m_iPendingCase = -1;

    static oxVector<lenBloc_Switch*>* ms_pCtSwitchStack;
};
