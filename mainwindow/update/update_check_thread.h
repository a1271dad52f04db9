#pragma once
// UpdateCheckThread: asks the update server on a worker thread of its own, so that a slow or
// silent server never holds up the window. It only fetches; the reply is read on the window's
// thread once the thread has finished.

#include "mainwindow/update/https_fetch.h"

#include <QThread>
#include <QUrl>

class UpdateCheckThread : public QThread {
    Q_OBJECT
public:
    UpdateCheckThread(QUrl info, UpdateNetwork network, QObject* parent = nullptr);
    ~UpdateCheckThread() override; // ends a fetch still running and waits for the thread

    // The answer; read it after `finished`.
    const FetchResult& Result() const { return result_; }

protected:
    void run() override;

private:
    QUrl info_;
    UpdateNetwork network_;
    FetchResult result_;
};
