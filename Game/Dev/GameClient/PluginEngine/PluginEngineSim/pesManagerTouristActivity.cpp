// Activity choice and visit: scoring, booking and the visit's satisfaction.
#include "pesManagerTourist.h"

// The answer is null for every tourist, so a caller has to accept having no activity.
stoActivity* pesManagerTourist::ChooseActivity(stoCoTourist*, u32) { return nullptr; }

stoCoTouristActivity* pesManagerTourist::FindBestActivity(stoCoTourist*, stoDayHoliday&, u32, f64, stTimeSlot&,
                                                          s32& score)
{
    // The score is written even though no candidate is returned, so the caller never reads an
    // unset value; the time slot is left as passed in.
    score = 0;
    return nullptr;
}

bool pesManagerTourist::EvaluateActivity(stoCoTourist*, stoDayHoliday&, u32, f64, stoCoTouristActivity*, stTimeSlot&,
                                         s32& score)
{
    // A refusal scores -1, which sorts below the 0 that FindBestActivity reports with its null
    // result.
    score = -1;
    return false;
}

bool pesManagerTourist::KeepBestCandidate(const stoDayHoliday&, stoCoTouristActivity*, const stTimeSlot&, s32,
                                          stoCoTouristActivity*&, stTimeSlot&, s32&)
{
    // False means the best candidate, slot and score held by the caller are unchanged.
    return false;
}

// Gives -1, the same score as a refused activity, whereas the legacy score below is a neutral 0.
s32 pesManagerTourist::ComputeProfileScore(stoCoTourist*, stoCoTouristActivity*) { return -1; }

s32 pesManagerTourist::ComputeLegacyProfileScore(stoCoTourist*, const stoPsTouristActivity*) { return 0; }

u32 pesManagerTourist::ComputeRedundancy(stoCoTourist*, const stoPsTouristActivity*) { return 0; }

f64 pesManagerTourist::ComputeDailyBudget(stoCoTourist*, u32) { return 0.0; }

f32 pesManagerTourist::ComputePriceTerm(s32, f32, f32) { return 0.0f; }

stoActivity* pesManagerTourist::BookActivity(stoCoTourist*, stoDayHoliday&, stoCoTouristActivity*, const stTimeSlot&)
{
    return nullptr;
}

void pesManagerTourist::ProcessActivity(stoCoTourist*, stoActivity*) {}

void pesManagerTourist::ComputeVisitSatisfaction(stoCoTourist*, stoActivity*) {}
