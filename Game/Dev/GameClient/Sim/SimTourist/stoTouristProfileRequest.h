#pragma once
// The tourism code's name for the tourist profile the player asks for.
#include "vcmTouristProfileParams.h"

using stoTouristProfileRequest = vcmTouristProfileParams;
