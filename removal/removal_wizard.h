#pragma once

#include <QDialog>

// The removal program's only window.
class RemovalWizard : public QDialog {
    Q_OBJECT
public:
    explicit RemovalWizard(QWidget* parent = nullptr);
};
