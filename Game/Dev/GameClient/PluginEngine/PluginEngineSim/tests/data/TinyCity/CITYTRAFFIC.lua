-- TinyCity fixture: the traffic table the traffic statistics fill, with its calls logged.
CITYTRAFFIC = { TrafficStats = {} }

function CITYTRAFFIC:OnUpdateStats() end

TinyCityWrap(CITYTRAFFIC, "CITYTRAFFIC", { "OnUpdateStats" })
