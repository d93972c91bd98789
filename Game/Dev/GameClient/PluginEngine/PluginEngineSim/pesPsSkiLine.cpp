/*
 * Keeps the section's defaulted constructor and destructor out of the header.
 */
#include "pesPsSkiLine.h"

pesPsSkiLine::pesPsSkiLine() = default;

pesPsSkiLine::~pesPsSkiLine() = default;
