#pragma once
// SIGTERM and SIGINT end the player as closing its window does: the program leaves through its
// event loop, so the temporary MP3 file and its folder are removed on the way out. A handler
// may do next to nothing, so it only writes a byte into a pipe; the event loop hears the pipe
// and reports the request on the user-interface thread.

#include <QObject>

#include <memory>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one watcher at a time. Without a pipe the signals keep their
    // default action (Installed() is false).
    explicit TerminationSignals(QObject* parent = nullptr);
    // Gives the signals their previous handlers back.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    bool Installed() const { return notifier_ != nullptr; }

signals:
    // SIGTERM or SIGINT arrived (once for any number that arrived together).
    void Requested();

private:
    void Drain();

    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};
