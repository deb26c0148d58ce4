#pragma once
// The question after a second recording of the same depth and shot type:
// keep both (stacked into one), replace the earlier one, or leave the new one
// out of the survey. English only; closes only through its three buttons.

#include "DownholeStepDialog.h"

class QLabel;

class frmDownholeWizardDoubleFile : public DownholeStepDialog {
    Q_OBJECT
public:
    explicit frmDownholeWizardDoubleFile(QWidget *parent = nullptr);

    QLabel *Label1, *Label2;
    QPushButton *cmdKeep, *cmdReplace, *cmdNotAdd;

public slots:
    void cmdKeep_Click() { leave(1); }
    void cmdReplace_Click() { leave(-1); }
    void cmdNotAdd_Click() { leave(0); }
};
