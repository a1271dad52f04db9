/*
 * Turns SIGTERM and SIGINT into a Qt signal. The constructor makes a nonblocking pipe, hands its
 * write end to the handler, watches its read end and installs the handler, keeping the old
 * actions. The handler writes one byte, and Drain empties the pipe and emits Requested once. The
 * destructor restores the old actions before it closes the pipe.
 */
#include "player/termination_signals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's write end for the handler: a signal handler reaches no object.
std::atomic<int> signalPipe{-1};

constexpr int kSignals[] = {SIGTERM, SIGINT};
struct sigaction previous[2];

extern "C" void OnTerminationSignal(int) {
    // write may change errno, and the interrupted code must find it as it was.
    const int saved = errno;
    const int fd = signalPipe.load();
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe already holds a request: nothing is lost by a failed write.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    int fds[2];
    // A second instance finds the pipe already taken and installs nothing.
    if (signalPipe.load() >= 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    readEnd_ = fds[0];
    writeEnd_ = fds[1];
    signalPipe.store(writeEnd_);
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Drain(); });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls restart rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &action, &previous[i]);
    }
}

TerminationSignals::~TerminationSignals() {
    if (notifier_ == nullptr) {
        return;
    }
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &previous[i], nullptr);
    }
    signalPipe.store(-1);
    notifier_.reset();
    ::close(readEnd_);
    ::close(writeEnd_);
}

void TerminationSignals::Drain() {
    char bytes[64];
    // The read end is nonblocking, so the loop stops once the pipe is empty.
    while (::read(readEnd_, bytes, sizeof bytes) > 0) {
    }
    emit Requested();
}
