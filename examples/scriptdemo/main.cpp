// scriptdemo: a program and a Lua script calling each other. Run it from build/bin; it runs
// ../../media/script.lua, which calls back into the program through "LuaMyGlue", and then
// calls the script's "Lua_MyApi".
#include <climits>
#include <cstdio>

#include <lua.hpp>

lua_State* g_pLuaSt = nullptr;

int Lua_Glue(lua_State* L);

namespace {

const char kScript[] = "../../media/script.lua";

// Base, io, math, string and table, and with them what a Lua 5.0 script saw: 5.0's base
// library also made "coroutine" and its io library "os", so each opens beside its old host.
// luaL_openlibs is not used, as it would add debug, package and utf8.
const luaL_Reg kLibs[] = {
    {LUA_GNAME, luaopen_base},       {LUA_COLIBNAME, luaopen_coroutine},
    {LUA_IOLIBNAME, luaopen_io},     {LUA_OSLIBNAME, luaopen_os},
    {LUA_MATHLIBNAME, luaopen_math}, {LUA_STRLIBNAME, luaopen_string},
    {LUA_TABLIBNAME, luaopen_table},
};

// Truncation toward zero without the undefined cases of a plain cast: NaN gives 0, and what
// lies outside the int range after truncation gives the nearest end of it.
int TruncToInt(lua_Number n) {
  if (n != n) return 0;
  if (n <= INT_MIN) return INT_MIN;
  if (n >= INT_MAX) return INT_MAX;
  return (int)n;
}

// Prints the message that a failed load or run left on the stack and pops it, as Lua 5.0's
// lua_dofile did; without it a broken script looks like one that defines no "Lua_MyApi".
void PrintLuaError(lua_State* L) {
  if (const char* msg = lua_tostring(L, -1))
    fprintf(stderr, "%s\n", msg);
  else
    fprintf(stderr, "(error object is a %s value)\n", luaL_typename(L, -1));
  lua_pop(L, 1);
}

// Everything before the call, run in protected mode so that running out of memory here is
// an error to report rather than an abort through Lua's panic. Leaves "Lua_MyApi" (nil when
// the script did not define it) on the stack. A script that fails part way still counts:
// whatever it defined before the failure stays defined.
int SetUp(lua_State* L) {
  for (const luaL_Reg& lib : kLibs) {
    luaL_requiref(L, lib.name, lib.func, 1);
    lua_pop(L, 1);
  }
  lua_register(L, "LuaMyGlue", Lua_Glue);
  if (luaL_loadfile(L, kScript) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) PrintLuaError(L);
  lua_getglobal(L, "Lua_MyApi");
  return 1;
}

}  // namespace

// The native function offered to the script as "LuaMyGlue": prints how many arguments it
// got and the first one as a whole number (0 when it is absent or no number). It never
// raises a Lua error and gives the script no results.
int Lua_Glue(lua_State* L) {
  printf("Argument Count: %d\n", lua_gettop(L));
  printf("Count: %d\n", TruncToInt(lua_tonumber(L, 1)));
  return 0;
}

int main() {
  // Console lines show up in the order they are printed, also when stdout and stderr go to
  // one file or pipe.
  setvbuf(stdout, 0, _IOLBF, 0);

  g_pLuaSt = luaL_newstate();
  if (!g_pLuaSt) {
    printf("lua state open error\n");
    return -1;
  }

  // A set-up that ran out of memory is reported like a script that failed to load, and the
  // call counts as failed.
  lua_pushcfunction(g_pLuaSt, SetUp);
  bool ok = lua_pcall(g_pLuaSt, 0, 1, 0) == LUA_OK;
  if (!ok)
    PrintLuaError(g_pLuaSt);
  else
    ok = lua_pcall(g_pLuaSt, 0, 0, 0) == LUA_OK;  // Lua_MyApi, or nil, which fails
  if (!ok) printf("lua api call error\n");
  lua_close(g_pLuaSt);
  return ok ? 0 : -1;
}
