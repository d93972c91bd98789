#include "sltCoLayouts.h"

sltCoLayouts::sltCoLayouts() { BindPool("SLTCOLAYOUTS"); }

sltCoLayouts::~sltCoLayouts() = default;

bool sltCoLayouts::OnDestroy()
{
    DropLayouts();
    return true;
}
