/*
 * Defines the constructor and destructor out of line, with default behaviour.
 */
#include "clManagerBase.h"

clManagerBase::clManagerBase() = default;

clManagerBase::~clManagerBase() = default;
