-- The resource rules' Lua side: the calls the resource manager makes, answered quietly.
Resources = {}

function Resources:OnResourcesInit() end
function Resources:OnEndPostLoad() end
function Resources:OnPostSimUpdate() end
function Resources:NotifyRessourceHealthStateChange(...) end
function Resources:OnResourceProblem(...) end
function Resources:OnSetHasProblemPrivateFirm(...) end
