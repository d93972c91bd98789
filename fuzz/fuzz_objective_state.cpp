// The objective state chunk on raw bytes, read under the tree of an AND_S objective over three
// sub-objectives: at most one sub-chunk is read per sub-objective; a chunk that fails (damaged,
// a state outside 0-2, a status outside 0-3, a running objective never started) leaves every
// state and status as it was. One that reads is written, read into a fresh tree and written
// again to the same bytes, and the tree then runs a few checks without a Lua state.
#include <memory>
#include <vector>

#include "cbSave.h"
#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lsmBlocDefinition_Objective.h"
#include "lsmBloc_Objective.h"
#include "mpPropertyManager.h"
#include "oxStreamBin.h"
#include "tfFuzzSupport.h"

namespace
{
lsmBlocDefinition_Objective* MakeObjective(lsmEObjectiveRealisation rule)
{
    auto* objective =
        static_cast<lsmBlocDefinition_Objective*>(lenBlocDefinition::s_Create(lenEBlocType_OBJECTIVE, nullptr));
    objective->SetRealisation(rule);
    return objective;
}

// The and_s tree of the mission tests.
lsmBlocDefinition_Objective* MakeAndSTree()
{
    lsmBlocDefinition_Objective* root = MakeObjective(lsmEObjectiveRealisation_AND_S);
    for (int i = 0; i < 3; ++i)
        root->AddChild(MakeObjective(lsmEObjectiveRealisation_AND_R));
    return root;
}

lsmBloc_Objective* Run(const lsmBlocDefinition_Objective& definition)
{
    auto* bloc = static_cast<lsmBloc_Objective*>(lenBloc::s_Create(lenEBlocType_OBJECTIVE, &definition));
    bloc->Start(nullptr);
    return bloc;
}

std::vector<u32> Snapshot(const lenBloc& bloc)
{
    std::vector<u32> out{static_cast<const lsmBloc_Objective&>(bloc).GetObjectiveState(), (u32)bloc.GetStatus()};
    for (u32 i = 0; i < bloc.GetChildCount(); ++i)
    {
        const std::vector<u32> sub = Snapshot(*bloc.GetChild(i));
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

std::vector<u8> Write(lsmBloc_Objective& bloc)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(bloc.SerializeState(out));
    const u8* bytes = static_cast<const u8*>(out.GetBuffer());
    return std::vector<u8>(bytes, bytes + out.GetSize());
}

bool Read(lsmBloc_Objective& bloc, const void* data, size_t size)
{
    auto stream = tfFuzzReadStream(data, size);
    return bloc.SerializeState(*stream);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    static lsmBlocDefinition_Objective* s_pTree = [] {
        if (!mpPropertyManager::s_GetInstance())
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        return MakeAndSTree();
    }();
    lsmBloc_Objective* bloc = Run(*s_pTree);
    // Half of the runs read into a tree that has run a check already.
    if (size && (data[0] & 1))
        bloc->Update(cglTimeDesc());
    const std::vector<u32> before = Snapshot(*bloc);
    if (!Read(*bloc, data, size))
        TF_FUZZ_CHECK(Snapshot(*bloc) == before);
    else
    {
        for (u32 value : Snapshot(*bloc))
            TF_FUZZ_CHECK(value <= 3);
        const std::vector<u8> written = Write(*bloc);
        lsmBloc_Objective* fresh = Run(*s_pTree);
        TF_FUZZ_CHECK(Read(*fresh, written.data(), written.size()));
        TF_FUZZ_CHECK(Snapshot(*fresh) == Snapshot(*bloc));
        TF_FUZZ_CHECK(Write(*fresh) == written);
        lenBloc::s_Destroy(fresh);
        const cglTimeDesc time;
        for (int check = 0; check < 3; ++check)
            bloc->Update(time);
    }
    lenBloc::s_Destroy(bloc);
    return 0;
}
