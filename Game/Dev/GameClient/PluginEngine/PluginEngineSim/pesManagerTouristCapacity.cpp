// Capacities, coverage, workers, expenses and the hotels' layer satisfaction.
#include "pesManagerTourist.h"

void pesManagerTourist::UpdateTouristHotelsCapacity() {}

void pesManagerTourist::UpdateTouristActivityCapacity() {}

void pesManagerTourist::UpdateWorkerPopulation() {}

void pesManagerTourist::UpdateCoverageRequirement() {}

void pesManagerTourist::UpdateExpenses() {}

void pesManagerTourist::UpdateLayerSatisfactions() {}

f32 pesManagerTourist::GetLayerValue(u32, ceEntity*) { return 0.0f; }
