#pragma once

// Root of the per-run temporary folder (HOME and XDG folders live under it).
const char* tfTestTempRoot();
