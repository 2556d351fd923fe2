// The converter run as a user runs it, in a folder, with its output going to files or to
// a terminal: its exit status and what it printed.
#ifndef RUN_ZMRCONV_H
#define RUN_ZMRCONV_H

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../common/program_command.h"
#include "../common/scratch_dir.h"

struct Result {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string out;
  std::string err;
};

inline std::vector<std::string> Command(const std::vector<std::string>& args) {
  return ProgramCommand(ZMRCONV, args);
}

[[noreturn]] inline void Exec(const std::string& cwd, const std::vector<std::string>& args) {
  std::vector<std::string> argv = Command(args);
  std::vector<char*> p;
  for (std::string& a : argv) p.push_back(a.data());
  p.push_back(nullptr);
  if (chdir(cwd.c_str()) == 0) execvp(p[0], p.data());
  _exit(127);
}

inline int Wait(pid_t pid) {
  int st = 0;
  if (waitpid(pid, &st, 0) != pid || !WIFEXITED(st)) return -1;
  return WEXITSTATUS(st);
}

// Runs the converter in cwd with its output going to files.
inline Result RunConv(const std::string& cwd, const std::vector<std::string>& args) {
  ScratchDir logs;
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(logs.Path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(logs.Path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    Exec(cwd, args);
  }
  Result r;
  r.status = Wait(pid);
  r.out = ReadText(logs.Path("out"));
  r.err = ReadText(logs.Path("err"));
  return r;
}

// Runs the converter with a terminal as its output; what the terminal showed.
inline Result RunOnTerminal(const std::string& cwd, const std::vector<std::string>& args) {
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) Exec(cwd, args);
  Result r;
  char buf[4096];
  for (ssize_t n; (n = read(master, buf, sizeof(buf))) > 0;) r.out.append(buf, (size_t)n);
  close(master);
  r.status = Wait(pid);
  return r;
}

#endif
