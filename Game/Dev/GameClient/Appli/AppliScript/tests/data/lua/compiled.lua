-- Run by the Interface table test of LuaCompileFile.
LUA_COMPILE_FILE_RAN = (LUA_COMPILE_FILE_RAN or 0) + 1
