#pragma once
// Readers of written SWF movies that share nothing with the writer: the tag walker beside this
// file (swf_walk.py) and ffmpeg.

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolRun Run(const QString& program, const QStringList& args) {
    ToolRun r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline bool HaveFfmpeg() {
    return QFileInfo(QStringLiteral("/usr/bin/ffmpeg")).isExecutable() &&
           QFileInfo(QStringLiteral("/usr/bin/ffprobe")).isExecutable();
}

// The movie as the tag walker reads it; an empty object when it cannot.
inline QJsonObject Walk(const QString& path) {
    const ToolRun r = Run(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral(OMBRIX_SOURCE_DIR "/tests/tools/swf_walk.py"), path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

inline std::vector<int> Ints(const QJsonValue& array) {
    std::vector<int> v;
    for (const QJsonValue& x : array.toArray()) {
        v.push_back(x.toInt());
    }
    return v;
}

// ffmpeg's SWF reader drops what its last inflate call gives (all of a small movie): it is handed
// the movie uncompressed ("FWS"), unpacked by Python's zlib. Other files pass as they are.
inline QString ForFfmpeg(const QString& path) {
    if (!path.endsWith(QStringLiteral(".swf"))) {
        return path;
    }
    const QString plain = path + QStringLiteral(".fws");
    const ToolRun r =
        Run(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zlib\n"
                            "d = open(sys.argv[1], 'rb').read()\n"
                            "assert d[:3] == b'CWS'\n"
                            "open(sys.argv[2], 'wb').write(b'FWS' + d[3:8] + zlib.decompress(d[8:]))"),
             path, plain});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return plain;
}

// The movie's sound decoded by ffmpeg as 16-bit samples; `err` gets what ffmpeg complained of.
inline QByteArray DecodeSound(const QString& path, QByteArray* err = nullptr) {
    const ToolRun r = Run(QStringLiteral("/usr/bin/ffmpeg"),
                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                           ForFfmpeg(path), QStringLiteral("-map"), QStringLiteral("0:a"),
                           QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    if (err != nullptr) {
        *err = r.err;
    }
    return r.out;
}

// The movie's bitmaps decoded by ffmpeg, one RGB picture each, in file order.
inline std::vector<QImage> DecodePictures(const QString& path, int w, int h) {
    const ToolRun r =
        Run(QStringLiteral("/usr/bin/ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), ForFfmpeg(path),
             QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-vsync"),
             QStringLiteral("passthrough"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
             QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    std::vector<QImage> pictures;
    const qsizetype size = qsizetype(w) * h * 3;
    for (qsizetype at = 0; at + size <= r.out.size(); at += size) {
        QImage img(reinterpret_cast<const uchar*>(r.out.constData() + at), w, h, w * 3,
                   QImage::Format_RGB888);
        pictures.push_back(img.copy());
    }
    return pictures;
}
