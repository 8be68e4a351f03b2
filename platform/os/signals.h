#pragma once
// How the program meets the operating system's signals. Systems without them (Windows,
// the browser) give each of these an empty form: there is nothing there to answer.

// A hang-up (the terminal closed, the session ended) ends the run the way a request to
// terminate does, so the settings and the best score are still written. Left alone when
// hang-ups were ignored at start (nohup). Call once, early.
void EndOnHangUpAsOnTerminate();

// Holds back the requests to end (interrupt, terminate, hang-up) for as long as it lives,
// and lets them in only while WaitForInput waits. A program that looks for pending work
// and then waits would otherwise miss a request that comes between the two until the
// next input: here it ends the wait at once.
class QuitSignalGate {
 public:
  QuitSignalGate();
  ~QuitSignalGate();
  QuitSignalGate(const QuitSignalGate&) = delete;
  QuitSignalGate& operator=(const QuitSignalGate&) = delete;

  // Blocks until `descriptor` (a socket or pipe) has input, a request to end has come,
  // or `timeoutMs` has passed. False when the descriptor can no longer be waited on
  // (closed, failed), or the system has no such wait.
  bool WaitForInput(int descriptor, int timeoutMs);

 // Room for the signal mask from before, in the system's own form.
  struct SavedMask {
    alignas(8) unsigned char bytes[128];
  };

 private:
  SavedMask saved_{};
};
