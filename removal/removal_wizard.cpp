#include "removal/removal_wizard.h"

RemovalWizard::RemovalWizard(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("卸载向导"));
}
