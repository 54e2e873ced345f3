/*
 * Runs parec as a child process and collects its raw samples from a pipe on a reader thread. That
 * thread appends to the sample buffer under the mutex and keeps tightening the estimate of when
 * frame 0 was played. Ending the child ends the stream, which in turn lets the thread finish.
 */
#include "monitor_recorder.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "console/run_clock.hpp"

namespace zelvoria {

MonitorRecorder::MonitorRecorder(const std::string& sink) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    child_ = fork();
    if (child_ == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        const std::string device = "--device=" + sink + ".monitor";
        execlp("parec", "parec", device.c_str(), "--raw", "--format=float32le", "--rate=48000",
               "--channels=1", "--latency-msec=10", static_cast<char*>(nullptr));
        // Reached only if exec fails; the pipe then closes and the reader sees the end of the
        // stream.
        _exit(127);
    }
    // While the parent held this end open, read would never report the end and Stop would hang in
    // join.
    close(pipeFds[1]);
    reader_ = std::thread([this, fd = pipeFds[0]] { Read(fd); });
}

MonitorRecorder::~MonitorRecorder() { Stop(); }

void MonitorRecorder::Read(int fd) {
    std::vector<char> pending;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        const std::int64_t arrivedNs = RunClock::MonotonicNanoseconds();
        pending.insert(pending.end(), buffer, buffer + got);
        // A read may split a sample: 10 bytes give 2 floats, and 2 bytes wait for the next block.
        const std::size_t whole = pending.size() / sizeof(float);
        std::lock_guard lock(mutex_);
        const std::size_t before = samples_.size();
        samples_.resize(before + whole);
        std::memcpy(samples_.data() + before, pending.data(), whole * sizeof(float));
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(whole * sizeof(float)));
        // Every frame recorded so far had reached the sink by the time it arrived here.
        const std::int64_t bound = arrivedNs - static_cast<std::int64_t>(samples_.size()) * 1'000'000'000 / kRate;
        // Late arrival only raises the bound, so the smallest is nearest: 480 frames arriving at T
        // give T - 10 ms.
        firstFrameNs_ = std::min(firstFrameNs_, bound);
    }
    close(fd);
    done_ = true;
}

bool MonitorRecorder::WaitForFrames(std::size_t frames) {
    // Gives up after about 5 s.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard lock(mutex_);
            if (samples_.size() >= frames) return true;
        }
        if (done_) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<float> MonitorRecorder::Stop() {
    if (child_ > 0) {
        kill(child_, SIGTERM);
        waitpid(child_, nullptr, 0);
        // Keeps a second call, such as the destructor's, from signalling a PID already reaped.
        child_ = -1;
    }
    if (reader_.joinable()) reader_.join();
    std::lock_guard lock(mutex_);
    return samples_;
}

}  // namespace zelvoria
