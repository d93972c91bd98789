-- The script manager's globals and queues, and the engine's calls into Lua.

case("log_error_text", function()
	eq("a1.000000 <<incorrect argument>> ", log.expect("a1", function() LOG_ERROR("a", 1, true) end))
end)

case("log_error_without_arguments", function()
	local texts = log.during(function() LOG_ERROR() end)
	eq(1, #texts)
	eq("", texts[1])
end)

case("log_wide_text", function()
	local texts = log.during(function() LOG_ERROR(Test.WString("w"), 2) end)
	eq("w2.000000", texts[1])
end)

case("warning_and_info_log_nothing", function()
	eq(0, #log.during(function() LOG_WARNING("w") LOG_INFO("i") end))
end)

case("log_custom_checks_its_arguments", function()
	ScriptManager:LOG_CUSTOM("text", 1)
	raises("bad argument #2 to 'LOG_CUSTOM' (bad argument)", function() ScriptManager:LOG_CUSTOM("text", "1") end)
end)

case("chunk_queued_while_processing_runs_in_the_same_pass", function()
	order = ""
	Test:Queue("order = order .. 'a' Test:Queue(\"order = order .. 'c'\")")
	Test:Queue("order = order .. 'b'")
	Test:Process()
	eq("abc", order)
end)

case("failing_chunk_is_reported_and_the_next_runs", function()
	after = false
	Test:Queue("error('first')")
	Test:Queue("after = true")
	log.expect("LUA_ERRRUN : runtime error (", function() Test:Process() end)
	eq(true, after)
end)

case("saynete_entity_outside_a_saynete", function()
	local e = GetCurrentSayneteEntity()
	eq("userdata", type(e))
	eq(Test:NullHandle(), e)
end)

case("modules_are_open", function()
	eq("table", type(netapi))
	eq("function", type(lxp.new))
end)

case("path_with_lua_text_arrives_as_one_string", function()
	local seen
	SCENESERIALIZE = { BeginSaving = function(self, path) seen = path end }
	local path = "Data/Save/a\")..os.exit()--.city"
	Test:Notify(22, 0, path)
	eq(path, seen)
end)

case("landscape_notification_with_a_parameter_runs_nothing", function()
	local ran = false
	SCENESERIALIZE = { LoadLandscape = function() ran = true end }
	Test:Notify(16, 1, "")
	eq(false, ran)
	Test:Notify(16, 0, "")
	eq(true, ran)
end)

case("missing_scene_table_is_reported", function()
	SCENESERIALIZE = nil
	log.expect("attempt to index global 'SCENESERIALIZE' (a nil value)", function() Test:Notify(4, 0, "") end)
end)
