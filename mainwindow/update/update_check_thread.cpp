/*
 * Runs one fetch of the update information on the thread's own event loop and keeps the reply for
 * the window's thread.
 */
#include "mainwindow/update/update_check_thread.h"

#include "mainwindow/update/update_reply.h"

#include <QEventLoop>

UpdateCheckThread::UpdateCheckThread(QUrl info, UpdateNetwork network, QObject* parent)
    : QThread(parent), info_(std::move(info)), network_(std::move(network)) {}

UpdateCheckThread::~UpdateCheckThread() {
    // Leaving the thread's event loop abandons the fetch.
    quit();
    wait();
}

void UpdateCheckThread::run() {
    HttpsFetch fetch(network_);
    QEventLoop loop;
    // The fetch and the loop both live on this thread, so the reply is stored before the loop ends
    // and run returns.
    connect(&fetch, &HttpsFetch::finished, &loop, [this, &loop](const FetchResult& result) {
        result_ = result;
        loop.quit();
    });
    fetch.Get(info_, kMaxUpdateReplyBytes, false);
    loop.exec();
}
