// Console output that never blocks the frame loop. A console nobody reads (a pipe into a
// paused pager, a terminal stopped with Ctrl-S) would otherwise stop the program in its
// next printf. Text goes out as far as the output takes it at once; the rest waits in a
// bounded backlog, written out again every frame; when the backlog is full, text is dropped
// and one line later says how many bytes went.
#ifndef CONSOLE_OUT_H
#define CONSOLE_OUT_H

#include "ZMR_Type.h"

class CConsoleOut {
 public:
  CConsoleOut() = default;
  ~CConsoleOut();
  CConsoleOut(const CConsoleOut&) = delete;
  CConsoleOut& operator=(const CConsoleOut&) = delete;

  // Writes to descriptor fd (kept open by the caller) with a backlog of nCap bytes; false
  // when the backlog cannot be allocated. A pipe or terminal is written through a
  // non-blocking descriptor of its own, so that the mode of the one the shell shares stays.
  bool Open(int fd, INT nCap);
  // Takes all of the text: written, kept in the backlog, or counted as dropped when it
  // does not fit whole (so that lines are dropped, not cut). Returns n.
  INT Write(const char* p, INT n);
  // Writes what the output takes now of the backlog, and the dropped-bytes line once there
  // is room for it.
  void Flush();
  // Flushes, waiting at most nWaitMs in all for the output to take the rest.
  void Drain(INT nWaitMs);
  INT Backlog() const { return m_nEnd - m_nBgn; }

 private:
  INT Put(const char* p, INT n);  // what the output takes now; -1 once it is gone
  void Append(const char* p, INT n);
  void NoteDropped();

  int m_fd = -1;
  bool m_bOwnFd = false;  // m_fd is the non-blocking descriptor opened here
  bool m_bPoll = false;   // no descriptor of its own: each write waits for poll's word
  bool m_bGone = false;   // the output failed for good (its reader has gone)
  char* m_pBuf = nullptr;
  INT m_nCap = 0, m_nBgn = 0, m_nEnd = 0;
  long long m_nDropped = 0;
};

enum { CONSOLE_BACKLOG = 256 * 1024 };  // console bytes a program keeps waiting at most

// Sends the program's standard output (printf, puts, the libraries' "Err:" lines) through
// one CConsoleOut with a backlog of CONSOLE_BACKLOG bytes, line by line; at exit the rest
// gets at most a second. A reader that goes away no longer ends the program (SIGPIPE is
// ignored). Call before anything is printed.
void ConsoleOut_Install();
// Once a frame: writes what waits; nothing to do before ConsoleOut_Install.
void ConsoleOut_Flush();

#endif
