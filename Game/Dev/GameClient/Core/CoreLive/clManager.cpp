/*
 * Defines the constructor and destructor out of line, with default behaviour.
 */
#include "clManager.h"

clManager::clManager() = default;

clManager::~clManager() = default;
