// Child process of the log tests: writes lines to a log file that flushes only when it must,
// then ends as told.
//   ropewrap_log_child FILE exit   returns from main
//   ropewrap_log_child FILE abort  aborts
//   ropewrap_log_child FILE segv   raises a segmentation fault
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/log/log.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE exit | abort | segv\n", argv[0]);
    return 2;
  }
  rw::log::SetTerminal(false);
  rw::log::FileOptions options;
  options.flushEvery = std::chrono::hours(1);
  if (!rw::log::OpenFile(argv[1], options)) return 2;
  rw::log::InstallCrashHandler();
  rw::log::Info("child line 1");
  rw::log::Info("child line 2");
  const std::string how = argv[2];
  if (how == "abort") std::abort();
  if (how == "segv") std::raise(SIGSEGV);
  return 0;
}
