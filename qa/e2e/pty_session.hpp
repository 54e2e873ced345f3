#pragma once
// A program started in a pseudo-terminal of its own, as a user's shell would start it: the
// terminal is its controlling terminal, its window has a size, and the test keeps the other end.
// Standard input, output and error can each be a pipe instead, to run the program off a terminal.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvoria::e2e {

struct LaunchOptions {
    std::string program;
    std::vector<std::string> arguments;
    // Added to (or replacing entries of) the base environment: TERM=xterm-256color, LANG=C.UTF-8,
    // PATH, HOME and the sanitizers' options. Nothing else of the test's own environment reaches
    // the program.
    std::vector<std::pair<std::string, std::string>> environment;
    int rows = 25;
    int columns = 80;
    bool stdinIsPipe = false;   // an empty pipe, already at end of file
    bool stdoutIsPipe = false;  // captured in StdoutPipeText()
    bool stderrIsPipe = false;  // captured in StderrPipeText()
    std::string stdoutPath;     // when set, standard output is this file instead (/dev/full, say)
    // Bytes already in the terminal's input when the program starts, as if typed during its start.
    std::string typedAhead;
};

struct ExitStatus {
    bool exited = false;  // false: ended by a signal
    int code = 0;         // exit code, or the signal number
    // What a shell reports as $?: the exit code, or 128 plus the signal.
    int ShellStatus() const { return exited ? code : 128 + code; }
    std::string Describe() const;
};

class PtySession {
public:
    explicit PtySession(const LaunchOptions& options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    pid_t Pid() const { return pid_; }

    // Waits up to `timeout` for something to happen (output on the terminal or the pipes, or the
    // end of the process), then returns the terminal output that arrived, without waiting more.
    std::string Pump(std::chrono::milliseconds timeout);
    // The exit status once the process has ended (and was reaped by Pump).
    const std::optional<ExitStatus>& Exit() const { return exit_; }

    void Write(std::string_view bytes);
    // Sets the window size; the kernel and this call both signal SIGWINCH.
    void Resize(int rows, int columns);
    void Signal(int signalNumber);

    // The terminal's modes in the form of `stty -g`: now, and as they were before the start.
    std::string TerminalModes() const;
    const std::string& InitialTerminalModes() const { return initialModes_; }

    const std::string& StdoutPipeText() const { return stdoutText_; }
    const std::string& StderrPipeText() const { return stderrText_; }

private:
    void Reap(bool block);
    static void DrainInto(int& fd, std::string& text);

    pid_t pid_ = -1;
    int master_ = -1;
    int slave_ = -1;  // kept open so the terminal and its modes outlive the program
    int exitFd_ = -1;  // a pidfd, readable when the process ends; -1 where unsupported
    int stdoutPipe_ = -1;
    int stderrPipe_ = -1;
    std::string stdoutText_;
    std::string stderrText_;
    std::string initialModes_;
    std::optional<ExitStatus> exit_;
};

}  // namespace zelvoria::e2e
