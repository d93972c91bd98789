-- TinyCity fixture: the resource rules' Lua side, with its calls logged.
Resources = {}

function Resources:OnResourcesInit() end
function Resources:OnEndPostLoad() end
function Resources:OnPostSimUpdate() end
function Resources:NotifyRessourceHealthStateChange(...) end
function Resources:OnResourceProblem(...) end
function Resources:OnSetHasProblemPrivateFirm(...) end

TinyCityWrap(Resources, "Resources", { "OnResourcesInit", "OnEndPostLoad", "OnPostSimUpdate",
	"NotifyRessourceHealthStateChange", "OnResourceProblem", "OnSetHasProblemPrivateFirm" })
