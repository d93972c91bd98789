-- The traffic table the traffic statistics fill.
CITYTRAFFIC = { TrafficStats = {} }

function CITYTRAFFIC:OnUpdateStats() end
