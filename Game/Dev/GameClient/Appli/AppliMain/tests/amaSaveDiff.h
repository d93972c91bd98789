#pragma once
// The save tests compare city saves with the save tool's comparison (tools/savediff):
// the first byte where two saves' scene streams part, with the chain of chunks around it.
#include "amaSaveCompare.h"
