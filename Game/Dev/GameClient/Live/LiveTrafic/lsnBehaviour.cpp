#include "lsnBehaviour.h"

lsnBehaviour::lsnBehaviour() = default;

lsnBehaviour::~lsnBehaviour() = default;
