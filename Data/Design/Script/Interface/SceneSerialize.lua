-- Receivers of the engine's scene and view-state events. The interface panels
-- override the functions they need; the defaults do nothing.
SCENESERIALIZE = SCENESERIALIZE or {}
STATEMANAGER = STATEMANAGER or {}

local function default(table, name)
	if table[name] == nil then
		table[name] = function() end
	end
end

for _, name in ipairs({ "SceneCreate", "SceneDestroyPre", "SceneDestroyPost", "BeginLoading", "EndLoading",
	"LoadLandscape", "LoadingProgress", "LoadingSubProgress", "BeginSaving", "SavingProgress", "EndSaving" }) do
	default(SCENESERIALIZE, name)
end
default(STATEMANAGER, "OpenState")
default(STATEMANAGER, "ChangeState")
