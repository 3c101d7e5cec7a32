// scripts/setup.sh run against stand-ins for dpkg-query, apt-get and id, in a copy of the
// repository's layout so its log lands in the copy's build/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/repo_files.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

using test::ReadText;

using ::testing::HasSubstr;
using ::testing::Not;

// Each test gets its own directory tree, so the log, the recorded calls and the captured output
// start out absent.
class SetupScript : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "scripts");
    std::filesystem::create_directories(dir_ / "deps");
    std::filesystem::create_directories(dir_ / "bin");
    std::filesystem::copy_file(std::filesystem::path(ROPEWRAP_SOURCE_DIR) / "scripts/setup.sh",
                               dir_ / "scripts/setup.sh");
    // Covers what the parser must cope with: a comment line, indentation, a trailing note and a
    // blank line. Three names remain: alpha, beta and gamma.
    std::ofstream(dir_ / "deps/debian-packages.txt")
        << "# the list\nalpha\n  beta   # with a note\n\ngamma\n";
    // Looks up the last argument in INSTALLED. The spaces around both make it match whole names,
    // so "beta" is not found in "betamax".
    Tool("dpkg-query",
         "case \" $INSTALLED \" in *\" ${@: -1} \"*) echo -n 'install ok installed';;"
         " *) exit 1;; esac");
    Tool("id", "echo \"$UID_IS\"");
    // Records each call before anything can fail. With FAIL set, install exits with 100 while
    // update still succeeds, so the failure falls on the second step.
    Tool("apt-get",
         "echo \"apt-get $*\" >> \"$CALLS\"; echo 'Reading package lists... noise'; "
         "if [ \"$1\" = install ] && [ -n \"$FAIL\" ]; then echo 'E: no such package'; exit 100; "
         "fi");
  }

  void Tool(const std::string& name, const std::string& body) {
    const auto path = dir_ / "bin" / name;
    std::ofstream(path) << "#!/usr/bin/env bash\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
  }

  struct Outcome {
    int exitCode;
    std::string terminal;
  };
  Outcome Run(const std::string& env) {
    const std::string command = "cd '" + dir_.Path().string() + "' && PATH='" +
                                (dir_ / "bin").string() + "':\"$PATH\" CALLS=calls.txt " + env +
                                " bash scripts/setup.sh > out.txt 2>&1";
    const int status = std::system(command.c_str());
    // A run that did not exit normally, such as one ended by a signal, gives -1, which matches no
    // expected code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir_ / "out.txt")};
  }

  test::TempDir dir_;
};

TEST_F(SetupScript, InstallsOnlyTheMissingListedPackagesWithOneLinePerStep) {
  const Outcome o = Run("UID_IS=0 INSTALLED=beta");
  EXPECT_EQ(o.exitCode, 0) << o.terminal;
  // Compared whole, so any apt output leaking to the terminal fails the test; the noise must turn
  // up in the log instead.
  EXPECT_EQ(o.terminal,
            "setup: updating the package lists\n"
            "setup: installing alpha gamma\n"
            "setup: done (apt's output is in " +
                (dir_ / "build/setup.log").string() + ")\n");
  EXPECT_EQ(ReadText(dir_ / "calls.txt"),
            "apt-get update\napt-get install -y --no-install-recommends alpha gamma\n");
  EXPECT_THAT(ReadText(dir_ / "build/setup.log"), HasSubstr("noise"));
}

TEST_F(SetupScript, AFailedStepPrintsTheWholeLogAndFails) {
  const Outcome o = Run("UID_IS=0 INSTALLED= FAIL=1");
  // The script's own code, not the 100 that apt-get ended with.
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_THAT(o.terminal, HasSubstr("setup: failed while installing alpha beta gamma"));
  EXPECT_THAT(o.terminal, HasSubstr("Reading package lists... noise"));
  EXPECT_THAT(o.terminal, HasSubstr("E: no such package"));
}

TEST_F(SetupScript, NothingMissingOrNoRootInstallsNothing) {
  Outcome o = Run("UID_IS=0 INSTALLED='alpha beta gamma'");
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.terminal, "setup: all 3 listed packages are installed\n");

  // Without root the script prints the command for the user to run, naming just the missing
  // packages.
  o = Run("UID_IS=1000 INSTALLED=alpha");
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_THAT(o.terminal, HasSubstr("sudo apt-get install -y --no-install-recommends beta gamma"));
  // Both runs share this directory, so the absent file shows that neither of them called apt-get,
  // not even for an update.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "calls.txt"));
  EXPECT_THAT(o.terminal, Not(HasSubstr("noise")));
}

}  // namespace
}  // namespace rw
