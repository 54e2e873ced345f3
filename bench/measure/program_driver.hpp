#pragma once
// A program in a pseudo-terminal (the end-to-end suite's session), with every piece of its output
// stamped with the instant it was read, and the quiet that tells that a screen is finished.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.hpp"

namespace zelvoria::bench {

using std::chrono::milliseconds;

struct OutputChunk {
    std::int64_t atNs;  // CLOCK_MONOTONIC when it was read
    std::string bytes;
};

std::size_t TotalBytes(const std::vector<OutputChunk>& chunks);
// Chunks read less than `gap` apart joined: the pieces of one screen update.
std::vector<OutputChunk> GroupUpdates(const std::vector<OutputChunk>& chunks, milliseconds gap);

class ProgramDriver {
public:
    explicit ProgramDriver(const e2e::LaunchOptions& options);

    e2e::PtySession& Session() { return session_; }
    pid_t Pid() const { return session_.Pid(); }
    // CLOCK_MONOTONIC just before the process was started.
    std::int64_t StartedNs() const { return startedNs_; }

    // Writes `bytes` to the program's input; the instant just before the write.
    std::int64_t Send(std::string_view bytes);
    // The output until nothing has come for `quiet` (or the program ended, or `limit` passed).
    std::vector<OutputChunk> ReadUntilQuiet(milliseconds quiet, milliseconds limit = milliseconds(5000));
    // The first output within `limit`, read as soon as it comes.
    std::optional<OutputChunk> FirstOutput(milliseconds limit);
    // The output that comes within `span`.
    std::vector<OutputChunk> ReadFor(milliseconds span);
    // Reads and drops output for `span`, returning the bytes that came meanwhile.
    std::size_t Idle(milliseconds span);
    // Waits for the end of the process, reading its output, up to `limit`.
    bool WaitForExit(milliseconds limit);

private:
    std::int64_t startedNs_;
    e2e::PtySession session_;
};

}  // namespace zelvoria::bench
