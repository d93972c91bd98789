#include "v3CursorCameraEV.h"

v3CursorCameraEV::v3CursorCameraEV() = default;

v3CursorCameraEV::~v3CursorCameraEV() = default;
