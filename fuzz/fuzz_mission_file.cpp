// The mission definition reader on raw XML bytes, read as a ".mission" document: a document
// without a "mission" element is refused (an Error, never an end of the game); one that reads
// keeps only real view states and numbers in its state list, is written (its version one
// higher) and read back to the same enumerations and objective tree shape, and its root
// objective's runtime tree starts, runs a few checks without a Lua state and is destroyed.
#include <string>

#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lsmBlocDefinition_Objective.h"
#include "lsmBloc_Objective.h"
#include "lsmMissionDefinition.h"
#include "mpPropertyManager.h"
#include "oxXML.h"
#include "tfFuzzSupport.h"
#include "vbEStateType.h"

namespace
{
// An enumeration value as its text reads back: names and non-negative numbers only (a
// negative number is written in its unsigned form).
std::string EnumText(s32 value) { return value >= 0 ? std::to_string(value) : std::string("-"); }

// Types and rules with their subtrees, in order.
std::string Shape(const lenBlocDefinition& definition)
{
    std::string out = std::to_string((int)definition.GetType());
    if (const auto* objective = dynamic_cast<const lsmBlocDefinition_Objective*>(&definition))
        out += "#" + EnumText((s32)objective->GetRealisation());
    out += "(";
    for (u32 i = 0; i < definition.GetChildCount(); ++i)
        out += Shape(*definition.GetChild(i)) + ",";
    return out + ")";
}

std::string Values(const lsmMissionDefinition& definition)
{
    return EnumText((s32)definition.GetSynchronisation()) + "|" + EnumText((s32)definition.GetScene()) + "|" +
           Shape(*definition.GetObjectiveDefinition());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    static bool s_bReady = [] {
        if (!mpPropertyManager::s_GetInstance())
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        return true;
    }();
    (void)s_bReady;
    const std::string text(reinterpret_cast<const char*>(data), size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return 0;
    lsmMissionDefinition definition;
    if (!definition.SerializeXML(&document, 0))
    {
        TF_FUZZ_CHECK(document.FindPath("mission") == nullptr);
        return 0;
    }
    for (vbEStateType state : definition.GetStateTypes())
        TF_FUZZ_CHECK(state >= 0);
    const u32 version = definition.GetVersion();

    oxXML written;
    TF_FUZZ_CHECK(definition.SerializeXML(&written, 1));
    TF_FUZZ_CHECK(definition.GetVersion() == version + 1);
    lsmMissionDefinition again;
    TF_FUZZ_CHECK(again.SerializeXML(&written, 0));
    TF_FUZZ_CHECK(again.GetVersion() == version + 1);
    TF_FUZZ_CHECK(Values(again) == Values(definition));

    const lsmBlocDefinition_Objective* root = definition.GetObjectiveDefinition();
    lenBloc* bloc = lenBloc::s_Create(root->GetType(), root);
    TF_FUZZ_CHECK(bloc != nullptr);
    bloc->Start(nullptr);
    const cglTimeDesc time;
    for (int check = 0; check < 3; ++check)
        TF_FUZZ_CHECK(bloc->Update(time) == lenEBlocStatus_RUNNING);
    TF_FUZZ_CHECK(static_cast<lsmBloc_Objective*>(bloc)->GetObjectiveState() != lsmBloc_Objective::E_STATE_NOT_STARTED);
    lenBloc::s_Destroy(bloc);
    return 0;
}
