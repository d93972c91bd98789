// The billboard functions of the Display table are registered with their final
// signatures; the game does not serve them yet, so each call raises "not built".
#include "ascDisplayAPI.h"

void ascDisplayAPI::CreateBillboard(const char*, void*, const char*, const char*, f32, bool) { RaiseNotBuilt(); }
void ascDisplayAPI::DestroyBillboard(const char*) { RaiseNotBuilt(); }
void ascDisplayAPI::DestroyAllBillboards() { RaiseNotBuilt(); }
bool ascDisplayAPI::HasBillboard(const char*) { RaiseNotBuilt(); }
void ascDisplayAPI::SetBillboardUpDownEffect(const char*, f32) { RaiseNotBuilt(); }
