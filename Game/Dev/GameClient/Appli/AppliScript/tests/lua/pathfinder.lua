-- The Pathfinder table on the game running the test city: fixed answers of the
-- queries, the entity the path finder draws and a forced rebuild of the roads.
fixture{ level = "city", turns = 1 }

local function road()
	return Entity:GetEntityByID(Test:FindEntityOfType("ROADLINE"))
end

case("find_job_answers_the_null_handle", function()
	local h = road()
	local job = Pathfinder:FindJob(h, h, 1)
	eq("userdata", type(job), "a light userdata, not nil")
	eq(Test:NullHandle(), job, "of address 0")
	raises("bad argument", function() Pathfinder:FindJob("road", h, 1) end)
	raises("bad argument", function() Pathfinder:FindJob(h, h) end)
end)

cases("queries_answer_fixed_values", { { "road" }, { "null" }, { "forged" } }, function(row)
	local h = row[1] == "road" and road() or (row[1] == "null" and Test:NullHandle() or Test:Forged())
	eq(false, Pathfinder:ValidateTravelTime(h))
	eq(true, Pathfinder:IsEmptyPath(h))
end)

case("the_drawn_entity_is_set_and_cleared", function()
	local h = road()
	Pathfinder:_SetRenderPathEntity(h)
	eq(h, Test:RenderPathEntity())
	Pathfinder:_SetRenderPathEntity(Test:NullHandle())
	eq(Test:NullHandle(), Test:RenderPathEntity(), "null clears")
	Pathfinder:_SetRenderPathEntity(h)
	Pathfinder:_SetRenderPathEntity(Test:Forged())
	eq(Test:NullHandle(), Test:RenderPathEntity(), "a handle of no entity clears")
end)

case("forcing_the_roads_keeps_the_network", function()
	local lines, junctions = Test:NetworkCounts()
	eq(true, lines >= 1, "the city has roads")
	eq(0, #log.during(function() Pathfinder:ForceComputeRoads() end), "no report")
	local after_lines, after_junctions = Test:NetworkCounts()
	eq(lines, after_lines)
	eq(junctions, after_junctions)
	eq(0, select("#", Pathfinder:ForceComputeRoads()), "nothing returned")
end)
