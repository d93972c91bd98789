// Tourist arrivals: counts by richness, hotel choice and the newcomers' profiles.
#include "pesManagerTourist.h"

void pesManagerTourist::ComputeTouristImmigration() {}

void pesManagerTourist::PreGenerateTouristProfile() {}

s32 pesManagerTourist::ComputeNbIncomingTourists(u32, u32& stayDays)
{
    stayDays = 0;
    return 0;
}

stoCoTouristHotel* pesManagerTourist::ChooseHotel(u32) { return nullptr; }

void pesManagerTourist::AddNewTourist(u32, stoCoTouristHotel*, u32) {}

void pesManagerTourist::GenerateProfileValues() {}
