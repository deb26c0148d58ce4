#pragma once
// The trace editor: the traces of one recording side by side as tall charts,
// which the user reorders by dragging one onto another, reverses, removes and
// brings back through the trashed-traces window, with an unlimited undo. It
// never touches a recording: after the modal show the caller reads the new
// order from channels(). Behind ViewerSwitches::kTraceEditorEnabled.

#include "ClassString.h"
#include "TraceEditorModel.h"

#include <QDialog>
#include <functional>
#include <vector>

class ClassGraphic;
class QAction;
class QMenu;
class QMenuBar;
class TraceStrip;

class FormModifyWaveform : public QDialog {
    Q_OBJECT
public:
    explicit FormModifyWaveform(QWidget *parent = nullptr);
    ~FormModifyWaveform() override;

    // The charts of traces 1..N (chart n - 1 is trace n; the caller keeps them)
    // and the language; every call starts a fresh list and history.
    void initialize(const std::vector<ClassGraphic *> &graphic, int language);
    const TraceEditorModel::TraceList &channels() const { return m_model.channels(); }
    const TraceEditorModel &model() const { return m_model; }
    TraceStrip *strip() const { return m_strip; }
    int selectedTrace() const { return m_selected; }

    // How the trashed-traces window is shown (tests replace it): it gets the
    // charts, the removed traces and the language, and gives back the traces
    // brought back in the order chosen.
    using TrashedWindow = std::function<TraceEditorModel::TraceList(
        const std::vector<ClassGraphic *> &, const TraceEditorModel::TraceList &, int)>;
    void setTrashedWindow(TrashedWindow window) { m_trashedWindow = std::move(window); }
    // How the trace popup menu is shown (tests replace it).
    void setPopupPresenter(std::function<void(QMenu *)> presenter) { m_popup = std::move(presenter); }

    QMenuBar *menuBar;
    QMenu *mnuEdit;
    QAction *mnuUndo;
    QAction *mnuReplace;
    QMenu *mnuTool;
    QAction *mnuInvert;
    QMenu *mnuWaveform;
    QAction *mnuKill;

public slots:
    void mnuEdit_Click();
    void mnuUndo_Click();
    void mnuReplace_Click();
    void mnuInvert_Click();
    void mnuKill_Click();
    void pctTrace_MouseDown(int trace, Qt::MouseButton button);
    void pctTrace_DragDrop(int dragged, int target, double x);
    void draw();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setLanguage();
    void buildStrip();

    ClassString m_language;
    TraceEditorModel m_model;
    std::vector<ClassGraphic *> m_graphic;
    QWidget *m_client;
    TraceStrip *m_strip = nullptr;
    int m_selected = 0;
    TrashedWindow m_trashedWindow;
    std::function<void(QMenu *)> m_popup;
};
