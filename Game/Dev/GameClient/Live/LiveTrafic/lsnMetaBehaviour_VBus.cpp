#include "lsnMetaBehaviour_VBus.h"

bool lsnMetaBehaviour_VBus::GetRouteSpan(f32&, f32&) const { return false; }
