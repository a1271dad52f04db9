#pragma once
// "路径设置": gives the first selected element a motion path from one of the document's path
// elements, absolute or relative, from a chosen start point. The work is ApplyPathSettings.

#include "document/designer_state.h"

#include <QDialog>

class QComboBox;
class QRadioButton;

class PathSettingsWindow : public QDialog {
    Q_OBJECT
public:
    explicit PathSettingsWindow(DesignerState& state, QWidget* parent = nullptr);

    void PathChosen();
    void PathSettingsOkClicked();

    QComboBox* PathBox() const { return paths_; }
    QComboBox* StartBox() const { return start_; }
    QRadioButton* AbsoluteButton() const { return absolute_; }
    QRadioButton* RelativeButton() const { return relative_; }

private:
    DesignerState& state_;
    QComboBox* paths_ = nullptr;
    QComboBox* start_ = nullptr;
    QRadioButton* absolute_ = nullptr;
    QRadioButton* relative_ = nullptr;
};
