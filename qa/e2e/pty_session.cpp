/*
 * Runs a program on a pseudo-terminal of its own and collects what it writes and how it ends. The
 * constructor opens the terminal, forks, and returns only when the exec has succeeded or failed.
 * After that the caller keeps calling Pump, which waits for output or the exit, empties the
 * descriptors and reaps the child. The session holds the slave side open as well, so the terminal
 * and its modes can still be read after the program is gone. The exit status is stored once and
 * tells the other methods whether the pid is still theirs to signal.
 */
#include "pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace zelvoria::e2e {

namespace {

[[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Without this flag the program would inherit the session's own descriptors. Copies made by dup2
// do not carry it, so the three standard streams survive the exec.
void SetCloseOnExec(int fd) { fcntl(fd, F_SETFD, FD_CLOEXEC); }
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Later sources win: a TERM in the options overwrites the default entry in place, so no name from
// the defaults appears twice.
std::vector<std::string> BuildEnvironment(const LaunchOptions& options) {
    const char* home = std::getenv("HOME");
    std::vector<std::pair<std::string, std::string>> entries{
        {"TERM", "xterm-256color"},
        {"LANG", "C.UTF-8"},
        {"PATH", "/usr/local/bin:/usr/bin:/bin"},
        {"HOME", home != nullptr ? home : "/"},
    };
    // A sanitizer build reads its options from the environment the test suite was given.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) entries.emplace_back(name, value);
    }
    for (const auto& [name, value] : options.environment) {
        bool replaced = false;
        for (auto& entry : entries) {
            if (entry.first == name) {
                entry.second = value;
                replaced = true;
            }
        }
        if (!replaced) entries.emplace_back(name, value);
    }
    std::vector<std::string> environment;
    for (const auto& [name, value] : entries) environment.push_back(name + "=" + value);
    return environment;
}

// The pointers lead into the strings themselves, so the vector passed in must outlive them
// unchanged. execve finds the end of the list by the null.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// All flags and control characters go into one text, so two states of the terminal can be compared
// as strings.
std::string ModesText(int fd) {
    termios modes{};
    if (tcgetattr(fd, &modes) != 0) Fail("tcgetattr");
    char field[32];
    std::snprintf(field, sizeof field, "%x:%x:%x:%x", modes.c_iflag, modes.c_oflag,
                  modes.c_cflag, modes.c_lflag);
    std::string text = field;
    for (cc_t control : modes.c_cc) {
        std::snprintf(field, sizeof field, ":%x", control);
        text += field;
    }
    return text;
}

}  // namespace

std::string ExitStatus::Describe() const {
    return exited ? "exit code " + std::to_string(code)
                  : "killed by signal " + std::to_string(code) + " (" + strsignal(code) + ")";
}

PtySession::PtySession(const LaunchOptions& options) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    // The size is set as the terminal is opened, so the program finds it right from its first
    // look.
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) Fail("openpty");
    SetCloseOnExec(master_);
    SetCloseOnExec(slave_);
    SetNonBlocking(master_);
    // Read before the fork, while the program cannot have changed anything yet.
    initialModes_ = ModesText(slave_);

    int stdinPipe[2] = {-1, -1};
    int stdoutPipe[2] = {-1, -1};
    int stderrPipe[2] = {-1, -1};
    if (options.stdinIsPipe && pipe2(stdinPipe, O_CLOEXEC) != 0) Fail("pipe");
    if (options.stdoutIsPipe && pipe2(stdoutPipe, O_CLOEXEC) != 0) Fail("pipe");
    if (options.stderrIsPipe && pipe2(stderrPipe, O_CLOEXEC) != 0) Fail("pipe");
    // This pipe carries the child's errno if the exec fails. If it succeeds, close-on-exec shuts
    // the write end and the parent reads end of file.
    int execError[2];
    if (pipe2(execError, O_CLOEXEC) != 0) Fail("pipe");
    const int stdoutFile =
        options.stdoutPath.empty() ? -1 : open(options.stdoutPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (!options.stdoutPath.empty() && stdoutFile < 0) Fail(("open " + options.stdoutPath).c_str());
    // Written before the fork, so the keys are already waiting in the terminal when the program
    // starts.
    if (!options.typedAhead.empty() &&
        write(master_, options.typedAhead.data(), options.typedAhead.size()) !=
            static_cast<ssize_t>(options.typedAhead.size())) {
        Fail("typing ahead");
    }

    // Everything the child needs is built before fork: after it only async-signal-safe calls.
    std::vector<std::string> argumentTexts{options.program};
    argumentTexts.insert(argumentTexts.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environmentTexts = BuildEnvironment(options);
    std::vector<char*> argv = PointersTo(argumentTexts);
    std::vector<char*> envp = PointersTo(environmentTexts);

    pid_ = fork();
    if (pid_ < 0) Fail("fork");
    if (pid_ == 0) {
        // A fresh session whose controlling terminal is the pty, default signal handling.
        sigset_t none;
        sigemptyset(&none);
        // An exec keeps the signal mask and ignored signals, so the program would otherwise start
        // with those of the test suite.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction byDefault{};
        byDefault.sa_handler = SIG_DFL;
        for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
            // The calls for SIGKILL and SIGSTOP fail, which is harmless: those two always have
            // their default action.
            sigaction(signalNumber, &byDefault, nullptr);
        }
        // Only a session leader without a terminal can take one as its controlling terminal, so
        // setsid has to come first.
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(options.stdinIsPipe ? stdinPipe[0] : slave_, STDIN_FILENO);
        // A file named in the options goes before a pipe, and a pipe before the terminal.
        dup2(stdoutFile >= 0 ? stdoutFile : options.stdoutIsPipe ? stdoutPipe[1] : slave_, STDOUT_FILENO);
        dup2(options.stderrIsPipe ? stderrPipe[1] : slave_, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        const int error = errno;
        (void)!write(execError[1], &error, sizeof error);
        // _exit skips the exit handlers and stream buffers copied from the test suite, which exit
        // would run and flush a second time.
        _exit(127);
    }

    // The parent's copy of the write end must go first, or the read below would never see end of
    // file after a successful exec.
    close(execError[1]);
    if (stdoutFile >= 0) close(stdoutFile);
    int error = 0;
    const bool execFailed = read(execError[0], &error, sizeof error) == sizeof error;
    close(execError[0]);
    if (options.stdinIsPipe) {
        close(stdinPipe[0]);
        close(stdinPipe[1]);  // the program finds its input at end of file
    }
    if (options.stdoutIsPipe) {
        // With this copy closed, the pipe reaches end of file once the program and its children
        // have closed theirs.
        close(stdoutPipe[1]);
        stdoutPipe_ = stdoutPipe[0];
        SetNonBlocking(stdoutPipe_);
    }
    if (options.stderrIsPipe) {
        close(stderrPipe[1]);
        stderrPipe_ = stderrPipe[0];
        SetNonBlocking(stderrPipe_);
    }
    if (execFailed) {
        // The destructor does not run when a constructor throws, so the failed child is reaped
        // here.
        Reap(true);
        // Fail takes its message from errno, so the child's error is put back after the wait.
        errno = error;
        Fail(("cannot start " + options.program).c_str());
    }
    // Where the kernel has no pidfd this is -1, and Pump falls back to short waits.
    exitFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

PtySession::~PtySession() {
    if (!exit_) {
        // The child has not been reaped, so the pid is still its own. SIGKILL cannot be held off,
        // which lets the blocking wait end.
        kill(pid_, SIGKILL);
        Reap(true);
    }
    for (int fd : {master_, slave_, exitFd_, stdoutPipe_, stderrPipe_}) {
        if (fd >= 0) close(fd);
    }
}

void PtySession::Reap(bool block) {
    // A second wait would have no child to find, so the first status stands.
    if (exit_) return;
    int status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    // Zero means the child is still running; nothing is recorded then.
    if (reaped != pid_) return;
    exit_ = WIFEXITED(status) ? ExitStatus{true, WEXITSTATUS(status)}
                              : ExitStatus{false, WTERMSIG(status)};
}

// The descriptor is taken by reference: at end of file it becomes -1, and later calls and the
// destructor leave it alone.
void PtySession::DrainInto(int& fd, std::string& text) {
    if (fd < 0) return;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            close(fd);  // end of file: nobody holds the write end any more
            fd = -1;
            return;
        } else {
            return;
        }
    }
}

std::string PtySession::Pump(std::chrono::milliseconds timeout) {
    pollfd watched[4];
    nfds_t count = 0;
    watched[count++] = {master_, POLLIN, 0};
    if (stdoutPipe_ >= 0) watched[count++] = {stdoutPipe_, POLLIN, 0};
    if (stderrPipe_ >= 0) watched[count++] = {stderrPipe_, POLLIN, 0};
    // A pidfd stays readable once the process has ended, so watching it any longer would make
    // every poll return at once.
    if (exitFd_ >= 0 && !exit_) watched[count++] = {exitFd_, POLLIN, 0};
    // Without a pidfd the end of the process is noticed within a few milliseconds.
    const auto limit = (exitFd_ < 0 && !exit_) ? std::min(timeout, std::chrono::milliseconds(5))
                                                : timeout;
    // The result is not needed: the reads below do not block, and whatever is ready gets taken.
    poll(watched, count, static_cast<int>(limit.count()));

    std::string output;
    char buffer[8192];
    for (;;) {
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0) break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    DrainInto(stdoutPipe_, stdoutText_);
    DrainInto(stderrPipe_, stderrText_);
    // Reaping comes after the first reads, so the program may have written more and ended in
    // between; the second round picks that up.
    Reap(false);
    if (exit_) {
        // All the program wrote is in the buffers now; take the rest.
        for (;;) {
            const ssize_t got = read(master_, buffer, sizeof buffer);
            if (got <= 0) break;
            output.append(buffer, static_cast<std::size_t>(got));
        }
        DrainInto(stdoutPipe_, stdoutText_);
        DrainInto(stderrPipe_, stderrText_);
    }
    return output;
}

void PtySession::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        // The master does not block, so a write may take only part of the bytes; the loop sends
        // the rest.
        const ssize_t written = write(master_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
            Fail("write to the terminal");
        } else {
            // The program is not reading: the input buffer is full. Wait for room.
            pollfd room{master_, POLLOUT, 0};
            if (poll(&room, 1, 2000) <= 0) throw std::runtime_error("terminal input stays full");
        }
    }
}

void PtySession::Resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) Fail("TIOCSWINSZ");
    // The kernel raises SIGWINCH only if the size really changes; sending it here reaches the
    // program even when the size is the same.
    Signal(SIGWINCH);
}

void PtySession::Signal(int signalNumber) {
    // After reaping, the number may belong to another process.
    if (!exit_) kill(pid_, signalNumber);
}

std::string PtySession::TerminalModes() const { return ModesText(slave_); }

}  // namespace zelvoria::e2e
