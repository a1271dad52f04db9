#pragma once
// Bytes as a device for Qt's image readers whose reads fail once a stop is asked, so that the
// libraries under the readers (PNG, TIFF, icons) give up within a row or a strip: Qt's
// QImageReader::read cannot be interrupted otherwise. (JPEGs and run-length BMPs, which Qt's
// readers would go on making rows of from no data, are decoded by our own code.) It is no QBuffer:
// some of Qt's readers take a QBuffer's bytes whole, past their reads, and would never see the stop.

#include <QByteArray>
#include <QIODevice>

#include <stop_token>

namespace platform {

class StoppableBytesDevice : public QIODevice {
public:
    // Open for reading, unbuffered: each read the library makes reaches readData as it asked for
    // it, and the first after the stop fails.
    StoppableBytesDevice(QByteArray bytes, std::stop_token stop);

    const QByteArray& Bytes() const { return bytes_; }
    // Reopens the device at the bytes' start.
    void Reopen();

    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size(); }
    // As a read-only QBuffer: no position past the end.
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* out, qint64 most) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    std::stop_token stop_;
};

} // namespace platform
