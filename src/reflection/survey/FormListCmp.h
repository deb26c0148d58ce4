#pragma once
// "List CMP": the CMPs of a survey with their fold, one row each; the user
// chooses the one to gather. The header row is current when the dialog opens,
// so that no CMP is chosen until a row is clicked.

#include "ClassCmpPoint.h"
#include "ClassString.h"
#include "ModuleReflection.h"
#include "ReflectionSurvey.h"

#include <QDialog>
#include <memory>

class ClassGrid;
class FlexGrid;
class QCheckBox;
class QLabel;
class QPushButton;

class FormListCmp : public QDialog {
    Q_OBJECT
public:
    explicit FormListCmp(QWidget *parent = nullptr);
    ~FormListCmp() override;

    void initialize(const CmpPoints &cmpS, int language);
    bool areSelectedAll() const { return m_areSelectedAll; }
    QString selectedCmpCoordinate() const { return m_selectedCmpCoordinate; }
    // The chosen row of the fold table (from 0), -1 for none.
    int selectedRow() const { return m_selectedRow; }
    CmpChoice choice() const { return {m_areSelectedAll, m_selectedRow}; }
    // Shows the dialog modally over the points and gives the choice.
    static CmpChoice choose(const CmpPoints &points, int language, QWidget *parent);

    QLabel *Label1 = nullptr;
    FlexGrid *grdCmp = nullptr;
    QCheckBox *chkAll = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

private slots:
    void cmdOk_Click();
    void cmdCancel_Click();

private:
    void setLanguage();

    ClassString languageStrings;
    std::vector<ModuleReflection::FoldRow> m_rows;
    std::unique_ptr<ClassGrid> cmpGrid;
    bool m_areSelectedAll = false;
    QString m_selectedCmpCoordinate;
    int m_selectedRow = -1;
};
