#pragma once
// A small HTTPS server on the loopback interface for the update tests. Its certificate is made
// when the test runs (a P-256 key, self-signed for 127.0.0.1); only the fetches that are handed
// that certificate as an extra authority trust it. Each path answers with a fixed status and
// body; a response may announce more bytes than it sends (a transfer cut short), hold the
// connection open after its body (a transfer still running), redirect, or ask for a login.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace loopback {

struct Credentials {
    QSslCertificate Certificate;
    QSslKey Key;
};

inline QByteArray BioBytes(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

inline void AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A fresh key and a self-signed certificate for 127.0.0.1, valid for a day.
inline Credentials MakeCredentials() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    // Each server its own name: two authorities of one name would be taken for each other.
    static int made = 0;
    const std::string organisation = "loopback " + std::to_string(++made);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(organisation.c_str()), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    AddExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate, NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    X509_sign(certificate, key, EVP_sha256());

    BIO* certificateBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certificateBio, certificate);
    BIO* keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    Credentials credentials{QSslCertificate(BioBytes(certificateBio), QSsl::Pem),
                            QSslKey(BioBytes(keyBio), QSsl::Ec, QSsl::Pem)};
    BIO_free(certificateBio);
    BIO_free(keyBio);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return credentials;
}

struct Response {
    Response(int status = 200, std::string body = {}, qint64 announcedLength = -1)
        : Status(status), Body(std::move(body)), AnnouncedLength(announcedLength) {}

    int Status = 200;
    std::string Body;
    qint64 AnnouncedLength = -1; // -1: the body's own length
    std::string Location;        // with a 3xx status: where to go instead
    bool AskLogin = false;       // 401 until a request brings an Authorization header
    bool Hold = false;           // the connection stays open after the body
};

class Server : public QObject {
public:
    Server() : credentials_(MakeCredentials()) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(credentials_.Certificate);
        configuration.setPrivateKey(credentials_.Key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_.setSslConfiguration(configuration);
        connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] { Accept(); });
        server_.listen(QHostAddress::LocalHost, 0);
    }

    const QSslCertificate& Certificate() const { return credentials_.Certificate; }
    QString Base() const { return QStringLiteral("https://127.0.0.1:%1/").arg(server_.serverPort()); }
    bool Listening() const { return server_.isListening(); }

    void Route(const std::string& path, Response response) { routes_[path] = std::move(response); }
    int Requests(const std::string& path) const {
        const auto it = requests_.find(path);
        return it == requests_.end() ? 0 : it->second;
    }
    // The Authorization headers the requests for `path` brought, in order (empty when none).
    std::vector<std::string> Logins(const std::string& path) const {
        const auto it = logins_.find(path);
        return it == logins_.end() ? std::vector<std::string>() : it->second;
    }
    int TotalRequests() const {
        int total = 0;
        for (const auto& [path, count] : requests_) {
            total += count;
        }
        return total;
    }

private:
    void Accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                if (!buffer->contains("\r\n\r\n")) {
                    return;
                }
                const QList<QByteArray> lines = buffer->left(buffer->indexOf("\r\n\r\n")).split('\n');
                buffer->clear();
                const QList<QByteArray> line = lines.front().trimmed().split(' ');
                std::string login;
                for (const QByteArray& header : lines) {
                    if (header.toLower().startsWith("authorization:")) {
                        login = header.mid(header.indexOf(':') + 1).trimmed().toStdString();
                    }
                }
                Answer(socket, line.size() >= 2 ? line[1].toStdString() : std::string(), login);
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void Answer(QTcpSocket* socket, const std::string& path, const std::string& login) {
        ++requests_[path];
        logins_[path].push_back(login);
        const auto it = routes_.find(path);
        Response response = it == routes_.end() ? Response{404, "not found", -1} : it->second;
        QByteArray extra;
        if (response.AskLogin && login.empty()) {
            response = Response{401, "login", -1};
            extra = "\r\nWWW-Authenticate: Basic realm=\"update\"";
        } else if (!response.Location.empty()) {
            extra = QByteArray("\r\nLocation: ") + response.Location.c_str();
        }
        const qint64 length = response.AnnouncedLength >= 0 ? response.AnnouncedLength
                                                            : static_cast<qint64>(response.Body.size());
        QByteArray head =
            QByteArray("HTTP/1.1 ") + QByteArray::number(response.Status) +
            (response.Status == 200 ? " OK" : " Other") + "\r\nContent-Type: application/octet-stream" +
            extra + "\r\nContent-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
        socket->write(head);
        socket->write(response.Body.data(), static_cast<qint64>(response.Body.size()));
        if (!response.Hold) {
            socket->disconnectFromHost();
        }
    }

    Credentials credentials_;
    QSslServer server_;
    std::map<std::string, Response> routes_;
    std::map<std::string, int> requests_;
    std::map<std::string, std::vector<std::string>> logins_;
};

} // namespace loopback
