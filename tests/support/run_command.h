#pragma once
// Runs a program of the build (by its file name in the bin folder) and captures its output.

#include <string>
#include <vector>

namespace zelmora::test {

struct CommandResult {
    int status = -1;  // exit status
    std::string out, err;
};

// args are passed without a shell; input is fed to standard input. With outputPath, standard
// output goes to that file (opened for writing) instead of out.
CommandResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = "", const std::string& outputPath = "");

// A program of the build running in the background, its standard input a pipe held open
// until Wait (or CloseInput), its output captured; killed if still running at the end.
class RunningProgram {
  public:
    RunningProgram(const std::string& program, const std::vector<std::string>& args);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const { return pid_ > 0; }
    void Signal(int signal) const;
    // Writes bytes to the program's standard input (blocking until it has taken them).
    void Feed(const std::string& bytes) const;
    void CloseInput();
    // Waits for the end; status is 128 + the signal's number for a program ended by one.
    CommandResult Wait();

  private:
    std::string io_;
    int input_ = -1;
    int pid_ = -1;
};

}  // namespace zelmora::test
