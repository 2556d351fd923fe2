-- The script that scriptdemo runs from build/bin. Running it defines Lua_MyApi, which the
-- program then calls; Lua_MyApi calls back into the program through LuaMyGlue, which prints
-- how many arguments it got and the first one as a whole number.
-- Written so that Lua 5.0 and Lua 5.4 read it alike.

function Lua_MyApi()
  LuaMyGlue(7, "seven")
end
