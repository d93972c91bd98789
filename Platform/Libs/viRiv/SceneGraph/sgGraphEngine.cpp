// The scene-graph engine.
#include "sgGraphEngine.h"

sgGraphEngine::sgGraphEngine() : m_pRoot(sgNode::s_Create()) {}

sgGraphEngine::~sgGraphEngine() = default;

void sgGraphEngine::ResetRoot() { m_pRoot = sgNode::s_Create(); }
