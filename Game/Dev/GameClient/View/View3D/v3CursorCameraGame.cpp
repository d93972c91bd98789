#include "v3CursorCameraGame.h"

v3CursorCameraGame::v3CursorCameraGame() = default;

v3CursorCameraGame::~v3CursorCameraGame() = default;
