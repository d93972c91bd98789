// The tourists' day cycle: the process step, the new day, check-out and spending.
#include "pesManagerTourist.h"

void pesManagerTourist::ComputeTouristProcess() {}

void pesManagerTourist::OnNewDay(bool) {}

u32 pesManagerTourist::CheckOutAllLeavingTourists() { return 0; }

void pesManagerTourist::CountDeparture(stoCoTourist*) {}

void pesManagerTourist::UpdateSpendingByHour() {}

void pesManagerTourist::UpdateBuildingsForTurn() {}
