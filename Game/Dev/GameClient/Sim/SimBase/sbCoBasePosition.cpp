#include "sbCoBasePosition.h"

sbCoBasePosition::sbCoBasePosition() = default;
sbCoBasePosition::~sbCoBasePosition() = default;
