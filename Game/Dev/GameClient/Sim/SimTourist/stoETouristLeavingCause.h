/*
 * Declares two enumerations through OX_ENUM, both numbered from 0, so each closing COUNT entry
 * equals the number of values before it: 6 causes and 6 gauges.
 */
#pragma once
// Why a tourist left, and the gauges of its day.
#include "oxEnumText.h"

OX_ENUM(stoETouristLeavingCause, stoETouristLeavingCause_Unknown = 0, stoETouristLeavingCause_IsCorrupted,
        stoETouristLeavingCause_EndOfStay, stoETouristLeavingCause_NoHotel, stoETouristLeavingCause_NoMoney,
        stoETouristLeavingCause_LowSatisfaction, stoETouristLeavingCause_COUNT)

OX_ENUM(stoETouristGauge, stoETouristGauge_Fun = 0, stoETouristGauge_Security, stoETouristGauge_WC,
        stoETouristGauge_TemperatureComfort, stoETouristGauge_Satiety, stoETouristGauge_Energy, stoETouristGauge_COUNT)
