// Standard output sent to a file for the life of the object, so that tests read the console
// lines that the program's steps print. The test framework's failure messages land there
// too: when the test has failed, the whole capture is shown on standard error.
#ifndef CONSOLE_CAPTURE_H
#define CONSOLE_CAPTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../common/scratch_dir.h"

class ConsoleCapture {
 public:
  ConsoleCapture() {
    char tmpl[] = "/tmp/chatpeer-console-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0) return;
    m_sPath = tmpl;
    fflush(stdout);
    m_nSaved = dup(1);
    dup2(fd, 1);
    close(fd);
  }
  ~ConsoleCapture() {
    fflush(stdout);
    if (m_nSaved >= 0) {
      dup2(m_nSaved, 1);
      close(m_nSaved);
    }
    if (::testing::Test::HasFailure()) fprintf(stderr, "%s", Text().c_str());
    if (!m_sPath.empty()) unlink(m_sPath.c_str());
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // Everything printed so far.
  std::string Text() const {
    fflush(stdout);
    return ReadText(m_sPath);
  }

 private:
  std::string m_sPath;
  int m_nSaved = -1;
};

#endif
