// The bloc definition reader on raw XML bytes: every element of the document is read as a
// bloc tree. What reads is written and read back to the same types and switch cases in the
// same order, and the runtime tree made from it starts, runs a few updates and is destroyed
// (it never has more children than its definition). LUA blocs run
// under a small instruction budget.
#include <cstdlib>
#include <string>

#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lenBloc_Lua.h"
#include "lenBloc_Switch.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "oxXML.h"
#include "tfFuzzSupport.h"

namespace
{
// Types and cases with their subtrees, in order.
std::string Shape(const lenBlocDefinition& definition)
{
    std::string out = std::to_string((int)definition.GetType());
    if (const auto* sw = dynamic_cast<const lenBlocDefinition_Switch*>(&definition))
        out += "#" + std::to_string(sw->GetCase());
    out += "(";
    for (u32 i = 0; i < definition.GetChildCount(); ++i)
        out += Shape(*definition.GetChild(i)) + ",";
    return out + ")";
}

void CheckRuntime(const lenBloc& bloc, const lenBlocDefinition& definition)
{
    TF_FUZZ_CHECK(bloc.GetDefinition() == &definition);
    TF_FUZZ_CHECK(bloc.GetChildCount() <= definition.GetChildCount());
    for (u32 i = 0; i < bloc.GetChildCount(); ++i)
        TF_FUZZ_CHECK(bloc.GetChild(i)->GetParent() == &bloc);
}

void ReadTree(oxXMLElement* element)
{
    lenBlocDefinition root(lenEBlocType_DEFINITION);
    TF_FUZZ_CHECK(root.SerializeXML(element, false));
    TF_FUZZ_CHECK(root.GetType() == lenEBlocType_DEFINITION);

    oxXML written;
    oxXMLElement* copy = written.AddChild("code");
    TF_FUZZ_CHECK(root.SerializeXML(copy, true));
    lenBlocDefinition again(lenEBlocType_DEFINITION);
    TF_FUZZ_CHECK(again.SerializeXML(copy, false));
    TF_FUZZ_CHECK(Shape(again) == Shape(root));

    lenBloc_Serial* runtime = OX_NEW(E_POOL_LIVE) lenBloc_Serial();
    if (runtime->Init(&root))
    {
        CheckRuntime(*runtime, root);
        runtime->Start(nullptr);
        cglTimeDesc time;
        for (int frame = 0; frame < 3; ++frame)
        {
            const lenEBlocStatus status = runtime->Update(time);
            TF_FUZZ_CHECK(status == lenEBlocStatus_RUNNING || status == lenEBlocStatus_DONE);
        }
        runtime->Reset();
        runtime->Update(time);
        TF_FUZZ_CHECK(lenBloc_Switch::s_GetSwitchStack()->empty());
    }
    lenBloc::s_Destroy(runtime);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    static bool s_bReady = [] {
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            // The class property sets (and the restrictions their variables hold) go with it.
            std::atexit(&mpPropertyManager::Destroy);
        }
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        // A LUA bloc's chunk stops at a small instruction budget: an endless chunk ends its
        // run quickly instead of spending the game's budget on every call.
        if (!cbGlobalSettings::s_GetInstanceIfAny())
            cbGlobalSettings::Create();
        cbGlobalSettings::s_GetInstance()->GetUIntOrAddUnsigned(kLenInstructionLimitSetting, 20000);
        lenBloc_Switch::s_CreateSwitchStack();
        return true;
    }();
    (void)s_bReady;
    const std::string text(reinterpret_cast<const char*>(data), size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return 0;
    for (oxXMLElement* element = document.GetFirstChild(); element; element = element->GetNextSibling())
        ReadTree(element);
    return 0;
}
