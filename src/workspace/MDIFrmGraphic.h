#pragma once
// The "Seismograms" workspace: a frame of child windows, one per recording,
// where "F1 - Start" runs its series of acquisitions and "F3 - Seismograms"
// opens chosen recordings side by side. The frame has no menus of its own: the
// active child's menus make up its menu bar. Its decisions live in
// WorkspaceModel; the frame carries them out on its QMdiArea.
//
// There is one frame per run (instance()); closing it destroys the window, but
// the model, and with it the remembered arrangement and the openers' fields,
// lives on for the next opening.

#include "ViewerWorkspace.h"
#include "WorkspaceModel.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QMdiArea;
class QMdiSubWindow;

class MDIFrmGraphic : public QMainWindow, public ViewerWorkspace, private WorkspaceHost {
    Q_OBJECT
public:
    // What the frame uses of the rest of the program; the application fills it.
    struct Environment {
        // Opens recordings (CR LF list) in child windows of the frame.
        std::function<void(const QString &fileNames, const QString &workFolder, int language)> openChildren;
        // One acquisition of the series; unset, the acquisition sequence itself runs.
        std::function<int32_t(const SeriesAcquisition &request, QString &newFileName)> acquire;
        // The "Window" display setting: 0 normal, otherwise maximised.
        std::function<int()> windowSetting;
    };
    static Environment &environment();
    // The series' acquisition through the acquisition sequence with the
    // program's instrument, link and "Booster enabled" setting.
    static int32_t callAcquisition(const SeriesAcquisition &request, QString &newFileName);

    // The program-wide state of the workspace.
    static WorkspaceModel &model();
    // The open frame; with create, a new one is made (not shown) when none is open.
    static MDIFrmGraphic *instance(bool create);

    // Keeps the language of the frame's texts; every opener calls it first.
    void initialize(int language);
    // The series' configuration (the caller's object itself).
    void setConfiguration(ClassConfiguration *configuration);

    // Takes a new child window (a top-level widget) into the frame and shows it.
    QMdiSubWindow *addChild(QWidget *child);
    void activateChild(QWidget *child);
    void arrangeChildForms(int arrangementMode, bool doArrangeWithLastMode) override;
    void checkForAutomaticFileOpening() override;
    bool modale() const override { return model().modale(); }
    void setModale(bool on) override { model().setModale(on); }
    // The seismogram viewer's side.
    void showChildForm(FormGraphic *child) override;
    void activateChildForm(FormGraphic *child) override;

    QMdiArea *area() const { return m_area; }
    // The open children, in the order they were opened.
    QList<QWidget *> children() const;
    int countOpenedChildren() const;
    // The files of the open children, in the order they were opened.
    QStringList childFileNames() const override;
    // The file a child shows: a seismogram window's file, else the caption.
    static QString fileNameOf(const QWidget *child);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MDIFrmGraphic(QWidget *parent = nullptr);
    void MDIForm_Load();
    void MDIForm_Activate();
    void MDIForm_Deactivate();
    void takeFocusBack();
    void takeActivation();
    void SetLingua();
    void showMenusOf(QMdiSubWindow *sub);
    QList<QMdiSubWindow *> openSubWindows() const;

    // WorkspaceHost
    void closeChild(const QString &fileName) override;
    void openChildren(const QString &fileNames, const QString &workFolder, int language) override;
    void arrange(int mode) override;
    QString chooseFiles(const QString &workFolder, int language) override;
    int32_t acquire(const SeriesAcquisition &request, QString &newFileName) override;
    void closeFrame() override;
    void setOpenerEnabled(const QString &sender, bool enabled, bool focus) override;

    QMdiArea *m_area = nullptr;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_stepWindowsShown = false;
    bool m_arranging = false;
};
