// End-to-end tests of the script demo: the real program, started without a display in a
// scratch tree (<tmp>/a/b/ as working directory, so that its script is <tmp>/media/script.lua).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../common/program_command.h"
#include "../common/scratch_dir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Outcome {
  std::string out, err;
  int status = -1;  // the exit status, or -1 when the program did not end by itself
  int signal = 0;
};

// Runs the program in dir with stdout and stderr captured, DISPLAY removed from the
// environment and the extra variables set (replacing any of the same name).
Outcome RunScriptDemo(const std::string& dir, const std::vector<std::string>& extraEnv = {}) {
  ScratchDir logs;
  const std::string outPath = logs / "out.txt", errPath = logs / "err.txt";
  auto nameOf = [](const std::string& var) { return var.substr(0, var.find('=') + 1); };
  std::set<std::string> dropped = {"DISPLAY="};
  for (const std::string& var : extraEnv) dropped.insert(nameOf(var));
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!dropped.count(nameOf(*e))) env.push_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    FILE* out = fopen(outPath.c_str(), "w");
    FILE* err = fopen(errPath.c_str(), "w");
    if (!out || !err || chdir(dir.c_str()) != 0) _exit(127);
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    std::vector<std::string> command = ProgramCommand(SCRIPTDEMO_EXE);
    std::vector<char*> argv;
    for (std::string& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  Outcome r;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return r;
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  r.out = ReadText(outPath);
  r.err = ReadText(errPath);
  return r;
}

// <tmp>/a/b/ to run in, with the script (when there is one) at <tmp>/media/script.lua.
class ScratchTree {
 public:
  explicit ScratchTree(const std::optional<std::string>& script) {
    fs::create_directories(m_dir / "a/b");
    if (script) {
      fs::create_directories(m_dir / "media");
      WriteBytes(m_dir / "media/script.lua", script->data(), script->size());
    }
  }
  std::string RunDir() const { return m_dir / "a/b"; }

 private:
  ScratchDir m_dir;
};

struct Case {
  const char* name;
  std::optional<std::string> script;  // none: no script file at all
  std::string out;
  std::string errStart;  // stderr is one line starting with this, or empty when this is
  int status;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string Glue(int args, int count) {
  return "Argument Count: " + std::to_string(args) + "\nCount: " + std::to_string(count) + "\n";
}

std::string Api(const std::string& body) { return "function Lua_MyApi()\n" + body + "\nend\n"; }

const char kCallError[] = "lua api call error\n";

const Case kCases[] = {
    {"NumberAndString", Api("LuaMyGlue(7, 'seven')"), Glue(2, 7), "", 0},
    {"FractionsTruncateTowardZero", Api("LuaMyGlue(3.9) LuaMyGlue(-3.9)"), Glue(1, 3) + Glue(1, -3),
     "", 0},
    {"NoArguments", Api("LuaMyGlue()"), Glue(0, 0), "", 0},
    {"NumericStringsConvertAsLuaDoes",
     Api("LuaMyGlue('42') LuaMyGlue(' 0x10 ') LuaMyGlue('1e3') LuaMyGlue('-2.5')"),
     Glue(1, 42) + Glue(1, 16) + Glue(1, 1000) + Glue(1, -2), "", 0},
    {"NonNumericStringsCountZero", Api("LuaMyGlue('abc') LuaMyGlue('12abc') LuaMyGlue('')"),
     Glue(1, 0) + Glue(1, 0) + Glue(1, 0), "", 0},
    {"TableOrNilFirstCountsZero", Api("LuaMyGlue({5, 6}, 3) LuaMyGlue(nil, 5)"),
     Glue(2, 0) + Glue(2, 0), "", 0},
    {"OutOfRangeClamps",
     Api("LuaMyGlue(1e10) LuaMyGlue(-1e10) LuaMyGlue(1/0) LuaMyGlue(-1/0)"
         " LuaMyGlue(2147483647.9) LuaMyGlue(-2147483648.9) LuaMyGlue(math.maxinteger)"),
     Glue(1, 2147483647) + Glue(1, -2147483647 - 1) + Glue(1, 2147483647) +
         Glue(1, -2147483647 - 1) + Glue(1, 2147483647) + Glue(1, -2147483647 - 1) +
         Glue(1, 2147483647),
     "", 0},
    {"RunsWithoutDisplay", Api("print(os.getenv('DISPLAY'))"), "nil\n", "", 0},
    {"NaNCountsZero", Api("LuaMyGlue(0/0)"), Glue(1, 0), "", 0},
    {"GlueGivesNoResults", Api("print(select('#', LuaMyGlue(1)))"), Glue(1, 1) + "0\n", "", 0},
    {"NoLuaMyApi", std::string("x = 1\n"), kCallError, "", 255},
    {"ErrorInLuaMyApi", Api("LuaMyGlue(1) error('boom')"), Glue(1, 1) + kCallError, "", 255},
    {"NoScriptFile", std::nullopt, kCallError, "cannot open ../../media/script.lua", 255},
    {"SyntaxError", std::string("Lua_MyApi = = 1\n"), kCallError, "../../media/script.lua:1:", 255},
    {"DefinedThenFailingChunkStillCalls", Api("LuaMyGlue(5)") + "error('late')\n", Glue(1, 5),
     "../../media/script.lua:4: late", 0},
    {"NonStringErrorOfChunk", Api("") + "error({})\n", "", "(error object is a table value)", 0},
    // What a Lua 5.0 script saw, coroutine and os included, and none of the later libraries.
    {"Libraries",
     Api("print(type(print), type(coroutine), type(io), type(os), type(math), type(string),"
         " type(table), type(LuaMyGlue))"
         " print(type(debug), type(utf8), type(package), type(require))"),
     "function\ttable\ttable\ttable\ttable\ttable\ttable\tfunction\nnil\tnil\tnil\tnil\n", "", 0},
};

class ScriptDemo : public testing::TestWithParam<Case> {};

TEST_P(ScriptDemo, PrintsAndEnds) {
  const Case& c = GetParam();
  ScratchTree tree(c.script);
  const Outcome r = RunScriptDemo(tree.RunDir());
  EXPECT_EQ(r.signal, 0) << r.err;
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(r.out, c.out);
  if (c.errStart.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_EQ(r.err.rfind(c.errStart, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "not one line: " << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptDemo, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return i.param.name; });

// build/bin/scriptdemo run where it was built, with the repository's own script.
TEST(ScriptDemoRepository, RunsTheRepositoryScript) {
  const fs::path bin = fs::path(SCRIPTDEMO_EXE).parent_path();
  std::error_code ec;
  if (!fs::equivalent(bin / "../../media/script.lua", fs::path(ZMR_SOURCE_DIR) / "media/script.lua",
                      ec))
    GTEST_SKIP() << "the build folder " << bin << " is not two levels below the repository";
  const Outcome r = RunScriptDemo(bin);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Glue(2, 7));
  EXPECT_EQ(r.err, "");
}

// Runs the program out of memory at every allocation in turn, from the first to the last:
// each time it must end by itself with -1 and its error line, never through a signal (an
// abort from Lua's panic, a crash), until the run in which no allocation fails.
TEST(ScriptDemoMemory, EveryFailedAllocationEndsCleanly) {
  ScratchTree tree(Api("LuaMyGlue(7, 'seven')"));
  std::vector<std::string> env = {PreloadVariable(FAILREALLOC_LIB)};
  // Under the sanitizers the preloaded library comes before their run time, which it calls
  // through; a program built without them ignores the setting.
  const char* asan = getenv("ASAN_OPTIONS");
  env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0");
  bool sawNoState = false, sawSetUpError = false;
  for (int n = 0;; ++n) {
    ASSERT_LT(n, 100000) << "the program never ran to its end";
    std::vector<std::string> runEnv = env;
    runEnv.push_back("ZMR_FAIL_REALLOC_FROM=" + std::to_string(n));
    const Outcome r = RunScriptDemo(tree.RunDir(), runEnv);
    ASSERT_EQ(r.signal, 0) << "failing from allocation " << n << ":\n" << r.out << r.err;
    if (r.status == 0) {
      EXPECT_EQ(r.out, Glue(2, 7));
      break;
    }
    ASSERT_EQ(r.status, 255) << "failing from allocation " << n << ":\n" << r.out << r.err;
    if (r.out == "lua state open error\n") {
      sawNoState = true;
      continue;
    }
    ASSERT_GE(r.out.size(), strlen(kCallError)) << n;
    ASSERT_EQ(r.out.substr(r.out.size() - strlen(kCallError)), kCallError) << n;
    sawSetUpError |= r.err == "not enough memory\n";
  }
  EXPECT_TRUE(sawNoState);
  EXPECT_TRUE(sawSetUpError);
}

}  // namespace
