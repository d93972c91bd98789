/*
 * Puts variables made from text into a caller's property tree and takes them out again.
 * AddProperty turns the type number into a type name, has EnsureVariable find or make the variable
 * at the path, then sets flags and text on it. Both entry points that take a tree pointer report a
 * null tree and give up.
 */
#include "cbPropertyUtil.h"

#include <cstring>

#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpVariable.h"
#include "oxLog.h"

namespace
{
const char* TypeNameOfNumber(s32 typeNumber)
{
    // A number without a name gives null, which makes EnsureVariable skip CreateVariable and start
    // at the fallback creator.
    switch (typeNumber)
    {
    case 2:
        return "u32";
    case 3:
        return "s32";
    case 8:
        return "oxBool";
    case 9:
        return "f32";
    case 11:
        return "Enum";
    case 12:
        return "oxString";
    case 25:
        return "oxFixedString";
    default:
        return nullptr;
    }
}

bool ReportNullSet(const mpPropertyTree* _pSet)
{
    if (_pSet)
        return false;
    static bool s_bSite = true;
    oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "( NULL != _pSet )", "[cbPropertyUtil] NULL pointer.");
    return true;
}
} // namespace

bool cbPropertyUtil::IsNumericText(const char* text)
{
    // Null counts as empty and so as numeric. Only the characters are tested: "-1.5" passes, "1e5"
    // does not because of the 'e'.
    for (const char* c = text ? text : ""; *c; ++c)
        if (!((*c >= '0' && *c <= '9') || *c == '+' || *c == '-' || *c == '.'))
            return false;
    return true;
}

mpBaseVariable* cbPropertyUtil::EnsureVariable(mpPropertyTree& set, const char* path, const char* typeName,
                                               const char* text)
{
    mpProperty* node = set.CreatePath(path);
    if (!node)
        return nullptr;
    // A variable already there keeps its type; the type name and the text's form matter only for a
    // new one.
    if (mpBaseVariable* existing = node->GetRawVariable())
        return existing;
    mpPropertyManager* manager = mpPropertyManager::s_GetInstance();
    mpBaseVariable* variable = nullptr;
    if (manager && typeName && *typeName)
        variable = manager->CreateVariable(typeName);
    if (!variable && manager && manager->GetFallbackCreator())
        variable = manager->GetFallbackCreator()(set.GetPathComponents());
    if (!variable)
    {
        if (IsNumericText(text))
            variable = mpNewObject<mpDynVariable<f32>>(MP_SOURCE_LINE, 0u);
        else
            variable = mpNewObject<mpDynVariable<oxString>>(MP_SOURCE_LINE, 0u);
    }
    if (!variable)
        return nullptr;
    // SetVariable hands back the variable it displaced, which is deleted here.
    mpBaseVariable* previous = node->SetVariable(variable, &set.GetPathComponents());
    OX_DELETE(previous);
    return variable;
}

mpBaseVariable* cbPropertyUtil::AddProperty(mpPropertyTree* _pSet, const char* path, const char* value, s32 typeNumber,
                                            u32 flags)
{
    if (ReportNullSet(_pSet))
        return nullptr;
    mpBaseVariable* variable = EnsureVariable(*_pSet, path, TypeNameOfNumber(typeNumber), value);
    if (!variable)
        return nullptr;
    variable->SetFlag(flags);
    variable->FromString(oxString(value ? value : ""));
    return variable;
}

bool cbPropertyUtil::RemoveProperty(mpPropertyTree* _pSet, const char* path)
{
    if (ReportNullSet(_pSet))
        return false;
    return _pSet->RemovePath(path);
}
