/*
 * Builds the fixed-size about dialog by hand: two plain labels, two clickable link labels and a
 * default OK button, all at fixed pixel positions. AboutWindowCreated fills in the texts from
 * stored GBK texts converted to QString. The links open addresses taken from the same store,
 * through the UrlOpener passed in, which may be empty.
 */
#include "mainwindow/dialogs/about_window.h"

#include "document/program/text_unscrambler.h"
#include "mainwindow/program_version.h"
#include "platform/text/gbk.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// A hyperlink box: a label that acts on the left button going down.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& text, std::function<void()> pressed, QWidget* parent)
        : QLabel(text, parent), pressed_(std::move(pressed)) {
        setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The callback runs on a left press, before the base class handles the event; other buttons
    // pass straight through.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            pressed_();
        }
        QLabel::mousePressEvent(event);
    }

private:
    std::function<void()> pressed_;
};

// The stored texts are GBK bytes, converted each time they are asked for.
QString Stored(StoredText which) {
    return platform::GbkToQString(StoredTextValue(which));
}

} // namespace

AboutWindow::AboutWindow(UrlOpener openUrl, QWidget* parent) : QDialog(parent), openUrl_(std::move(openUrl)) {
    setWindowTitle(QStringLiteral("关于"));
    setFixedSize(345, 141);
    version_ = new QLabel(this);
    version_->setGeometry(20, 14, 300, 20);
    author_ = new QLabel(this);
    author_->setGeometry(20, 38, 300, 20);
    contact_ = new LinkLabel(
        QString(), [this] { OpenLinkContact(); }, this);
    contact_->setGeometry(20, 62, 300, 20);
    home_ = new LinkLabel(
        QString(), [this] { OpenLinkHome(); }, this);
    home_->setGeometry(20, 86, 300, 20);
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setGeometry(255, 106, 78, 28);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    // The texts are set only after every label exists, since AboutWindowCreated writes into all
    // four.
    AboutWindowCreated();
}

void AboutWindow::AboutWindowCreated() {
    version_->setText(QStringLiteral("Ombrix动画设计 版本 ") + QString::fromLatin1(kProgramVersion));
    author_->setText(Stored(StoredText::AboutAuthor));
    contact_->setText(Stored(StoredText::AboutContact));
    home_->setText(Stored(StoredText::AboutHomepage));
}

void AboutWindow::OpenLinkContact() {
    // With an empty opener, the link does nothing.
    if (openUrl_) {
        openUrl_(QUrl(Stored(StoredText::ContactUrl)));
    }
}

void AboutWindow::OpenLinkHome() {
    if (openUrl_) {
        openUrl_(QUrl(Stored(StoredText::HomepageUrl)));
    }
}
