-- The Main and PluginMgr tables on the running test city. The only programs started
-- are /bin/true and /bin/sleep, and every case ends the sleeps it started.
fixture{ level = "city" }

-- Runs fn, then ends whatever sleep the case started, even when fn failed.
local function with_cleanup(fn)
	local ok, err = pcall(fn)
	Main:ProcessKill("sleep")
	if not ok then error(err, 0) end
end

case("the_configuration_and_the_version_are_fixed", function()
	eq("SHIPPING", Main:GetConfiguration())
	eq(406, Main:GetBuildVersion())
	local t = { "kept" }
	Main:GetVersion(t)
	eq("kept 1 0 406", table.concat(t, " "))
	Main:GetVersion(t)
	eq(7, #t, "appended again")
end)

case("exit_is_requested_with_its_code", function()
	local quit = Test:ExitRequest()
	eq(false, quit)
	Main:RequestExitApp(3)
	local code
	quit, code = Test:ExitRequest()
	eq(true, quit)
	eq(3, code)
end)

case("a_started_program_answers_false_and_a_failed_start_true", function()
	with_cleanup(function()
		eq(false, Main:ProcessExec("true", "", 0), "started: the answer is false")
		eq(false, Main:ProcessExec("/bin/sleep 0.05", "", 5000), "waited for to its end")
		local rows = {
			{ "tf-no-such-program-320", "", "Cmd: tf-no-such-program-320 ERROR msg:<No such file or directory>" },
			-- No shell reads the line: the separator is part of the program's name.
			{ "/bin/true; /bin/false", "", "Cmd: /bin/true; /bin/false ERROR msg:<No such file or directory>" },
			{ "/bin/true", "no-such-folder-320", "Cmd: /bin/true ERROR msg:<No such file or directory>" },
		}
		for _, r in ipairs(rows) do
			log.expect(r[3], function() eq(true, Main:ProcessExec(r[1], r[2], 1000), r[1]) end, 1)
		end
	end)
end)

case("a_running_program_is_found_without_case_and_only_the_game_s_own_are_ended", function()
	with_cleanup(function()
		eq(false, Main:ProcessExec("/bin/sleep 30", "", 0))
		eq(true, Main:IsProcessRunning("SLEEP"), "the child, named in capitals")
		eq(true, Main:ProcessKill("Sleep"), "the child the game started is ended")
		eq(false, Main:ProcessKill("sleep"), "nothing of that name left that the game started")
		eq(false, Main:IsProcessRunning("tf-no-such-module-320"))
		eq(false, Main:ProcessKill("tf-no-such-module-320"))
		-- The game's own process matches its name and is never ended.
		eq(true, Main:IsProcessRunning("SCRIPT_TESTS"))
		eq(false, Main:ProcessKill("script_tests"))
	end)
end)

case("a_plugin_module_is_created_once", function()
	local module = Test:AddProbePlugin()
	eq(true, PluginMgr:CreatePluginDll(module), "loaded and started")
	eq(false, PluginMgr:CreatePluginDll(string.lower(module)), "started already, found without case")
end)
