#pragma once
// The player's style: the application's own, except for the icons of the controller's tool bar,
// which it draws. The standard icons come from picture files, and the first picture file a
// process reads makes Qt load every image-format plugin (some twenty libraries) to ask each
// whether it reads PNG; a player start has no other use for them.

#include <QProxyStyle>

class PlayerStyle : public QProxyStyle {
public:
    PlayerStyle();
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
