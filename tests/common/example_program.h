// The device examples run as real programs by their end-to-end tests.
#ifndef EXAMPLE_PROGRAM_H
#define EXAMPLE_PROGRAM_H

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <thread>

#include "program_command.h"
#include "scratch_dir.h"

// The lines of a console that hold the text, for a failure message where the whole console
// would be too long to read.
inline std::string LinesWith(const std::string& console, const std::string& text) {
  std::string lines;
  for (size_t at = console.find(text); at != std::string::npos; at = console.find(text, at + 1)) {
    const size_t begin = console.rfind('\n', at) + 1;  // npos + 1 is 0: the first line
    const size_t end = console.find('\n', at);
    lines += console.substr(begin, end == std::string::npos ? end : end + 1 - begin);
    at = end == std::string::npos ? console.size() : end;
  }
  return lines;
}

// One of the example programs, started in a folder of its own with its console in a file
// there, under a UTF-8 locale. Its cache folder (XDG_CACHE_HOME, where Mesa keeps its shader
// cache) is in that folder too: under `unshare -r` a normal user maps to uid 0, whose home
// Mesa would try and fail to write, with a "Failed" line on the console. With nStdout, its
// standard output goes to that descriptor instead (standard error still to the file).
class Program {
 public:
  Program(const char* sExe, const std::string& sDir, int nStdout = -1)
      : m_sLog(sDir + "/console.txt") {
    m_pid = fork();
    if (m_pid == 0) {
      // Close-on-exec ("e"): the program holds only its standard descriptors.
      FILE* f = fopen(m_sLog.c_str(), "we");
      if (!f || chdir(sDir.c_str()) != 0) _exit(127);
      dup2(nStdout >= 0 ? nStdout : fileno(f), 1);
      dup2(fileno(f), 2);
      if (nStdout > 2) close(nStdout);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("XDG_CACHE_HOME", (sDir + "/cache").c_str(), 1);
      std::vector<std::string> command = ProgramCommand(sExe);
      std::vector<char*> argv;
      for (std::string& a : command) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Program() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  std::string Console() const { return ReadText(m_sLog); }
  pid_t Pid() const { return m_pid; }

  // Waits until the console holds the text; false if the program ended or time ran out.
  bool WaitFor(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (Console().find(text) != std::string::npos) return true;
      if (m_pid > 0 && waitpid(m_pid, &m_nStatus, WNOHANG) == m_pid) {
        m_pid = -1;
        return Console().find(text) != std::string::npos;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // The wait status once the program has ended, -1 after the time limit.
  int WaitExit(std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (m_pid > 0 && std::chrono::steady_clock::now() < end) {
      if (waitpid(m_pid, &m_nStatus, WNOHANG) == m_pid) m_pid = -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_pid > 0 ? -1 : m_nStatus;
  }

  // The program's window: both examples' windows are titled "ZMR_Tutorial", so it is found
  // by the process that owns it. Empty when none shows up.
  std::string Window() const {
    for (int i = 0; i < 100; ++i) {
      const std::string cmd =
          "xdotool search --onlyvisible --pid " + std::to_string(m_pid) + " 2>/dev/null";
      if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[64] = {};
        const bool got = fgets(buf, sizeof buf, f) != nullptr;
        pclose(f);
        if (got) return std::to_string(atol(buf));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }

  // The title of a window, as xdotool reads it.
  static std::string WindowName(const std::string& win) {
    std::string name;
    if (FILE* f = popen(("xdotool getwindowname " + win + " 2>/dev/null").c_str(), "r")) {
      char buf[64] = {};
      if (fgets(buf, sizeof buf, f)) name = buf;
      pclose(f);
    }
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }

 private:
  std::string m_sLog;
  pid_t m_pid = -1;
  int m_nStatus = 0;
};

#endif
