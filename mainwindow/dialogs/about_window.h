#pragma once
// AboutWindow "关于": the version, the author, and two links (contact and homepage) that open in
// the desktop's web browser through `openUrl`.

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;

// Opens a web address (the desktop's browser in the program, a recorder in tests).
using UrlOpener = std::function<void(const QUrl&)>;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(UrlOpener openUrl, QWidget* parent = nullptr);

    void AboutWindowCreated();
    void OpenLinkContact();
    void OpenLinkHome();

    QLabel* VersionLabel() const { return version_; }
    QLabel* AuthorLabel() const { return author_; }
    QLabel* ContactLink() const { return contact_; }
    QLabel* HomeLink() const { return home_; }
    QPushButton* OkButton() const { return ok_; }

private:
    UrlOpener openUrl_;
    QLabel* version_ = nullptr; // 标签_版本
    QLabel* author_ = nullptr;  // 标签_作者
    QLabel* contact_ = nullptr; // 超链接框_QQ
    QLabel* home_ = nullptr;    // 超链接框_主页
    QPushButton* ok_ = nullptr; // 按钮1
};
