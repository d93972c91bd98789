-- Network script: the engine calls NETWORK_Update() every frame and
-- NETWORK:Disconnect() when it stops. Without a network service there is
-- nothing to poll or close; a fuller script may replace these.
NETWORK = NETWORK or {}

if NETWORK.Disconnect == nil then
	function NETWORK:Disconnect()
	end
end

if NETWORK_Update == nil then
	function NETWORK_Update()
	end
end
