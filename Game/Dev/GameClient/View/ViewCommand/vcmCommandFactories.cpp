#include "vcmCommandFactories.h"

#include "oxMem.h"
#include "vcmCommandBase.h"
#include "vcmCommandChangeState.h"
#include "vcmCommandConsole.h"
#include "vcmCommandCursorBuildingEditor.h"
#include "vcmCommandCursorPlacement.h"
#include "vcmCommandCursorPlay.h"
#include "vcmCommandDisplaySimInfo.h"
#include "vcmCommandOpenPlacement.h"
#include "vcmCommandScene.h"
#include "vcmCommandTime.h"
#include "vcmCommandUIMouseClick.h"
#include "vcmECommandType.h"

namespace
{
template <class Command>
ccmCommand* vcmMakePrototype(ccmCommandDesc* desc)
{
    return OX_NEW(vcmCommandBase::E_POOL) Command(desc);
}

vcmCommandFactories::Factory* vcmFactoryTable()
{
    static vcmCommandFactories::Factory s_Table[vcmECommandType_COUNT] = {
        &vcmMakePrototype<vcmCommandOpenPlacement>,
        &vcmMakePrototype<vcmCommandCursorPlacement>,
        &vcmMakePrototype<vcmCommandCursorPlay>,
        &vcmMakePrototype<vcmCommandChangeState>,
        &vcmMakePrototype<vcmCommandScene>,
        &vcmMakePrototype<vcmCommandConsole>,
        &vcmMakePrototype<vcmCommandTime>,
        &vcmMakePrototype<vcmCommandDisplaySimInfo>,
        &vcmMakePrototype<vcmCommandCursorBuildingEditor>,
    };
    static const bool s_bLateSlots = [] {
        s_Table[vcmECommandType_UIMOUSECLICK] = &vcmMakePrototype<vcmCommandUIMouseClick>;
        return true;
    }();
    (void)s_bLateSlots;
    return s_Table;
}
} // namespace

vcmCommandFactories::Factory vcmCommandFactories::s_Get(u32 typeId)
{
    return typeId < (u32)vcmECommandType_COUNT ? vcmFactoryTable()[typeId] : nullptr;
}

void vcmCommandFactories::s_Set(u32 typeId, Factory factory)
{
    if (typeId < (u32)vcmECommandType_COUNT)
        vcmFactoryTable()[typeId] = factory;
}
