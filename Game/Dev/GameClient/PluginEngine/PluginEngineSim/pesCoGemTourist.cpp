/*
 * Binds each tourist component to its pool, by name, on construction.
 */
#include "pesCoGemTourist.h"

pesCoGemTourist::pesCoGemTourist() { BindPool(s_szPoolName); }

pesCoGemTourist::~pesCoGemTourist() = default;
