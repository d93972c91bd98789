#include "v3CursorParticles.h"

v3CursorParticles::v3CursorParticles() = default;

v3CursorParticles::~v3CursorParticles() = default;

bool v3CursorParticles::Init() { return true; }

bool v3CursorParticles::Exit() { return true; }

bool v3CursorParticles::Ignite() { return true; }

bool v3CursorParticles::Stop() { return true; }

void v3CursorParticles::Update(const cglTimeDesc&) {}

void v3CursorParticles::Activate(bool) {}

bool v3CursorParticles::OnCursorArrow(const camEvent&) { return false; }

void v3CursorParticles::OnCursorSuppr(const camEvent&) {}

void v3CursorParticles::OnMouseMove(const camEvent&) {}

void v3CursorParticles::OnMouseDownLeft(const camEvent&) {}

void v3CursorParticles::OnMouseUpLeft(const camEvent&) {}

void v3CursorParticles::OnMouseDownRight(const camEvent&) {}
