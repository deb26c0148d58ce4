#pragma once
// The traces removed in the trace editor, drawn as the editor draws them. The
// user brings back one trace (popup "Replace") or all of them; after the modal
// show the caller reads replaced(), in the order chosen.

#include "ClassString.h"
#include "TrashedTracesModel.h"

#include <QDialog>
#include <functional>
#include <vector>

class ClassGraphic;
class QAction;
class QMenu;
class QMenuBar;
class TraceStrip;

class FormTrashedWaveform : public QDialog {
    Q_OBJECT
public:
    explicit FormTrashedWaveform(QWidget *parent = nullptr);
    ~FormTrashedWaveform() override;

    // The charts of traces 1..N (chart n - 1 is trace n), the traces to show in
    // their order, and the language.
    void initialize(const std::vector<ClassGraphic *> &graphic,
                    const TrashedTracesModel::TraceList &graphicsToShow, int language);
    const TrashedTracesModel::TraceList &replaced() const { return m_model.replaced(); }
    const TrashedTracesModel &model() const { return m_model; }
    TraceStrip *strip() const { return m_strip; }
    void setPopupPresenter(std::function<void(QMenu *)> presenter) { m_popup = std::move(presenter); }

    QMenuBar *menuBar;
    QMenu *mnuEdit;
    QAction *mnuReplaceAll;
    QMenu *mnuWaveform;
    QAction *mnuReplace;

public slots:
    void mnuEdit_Click();
    void mnuReplace_Click();
    void mnuReplaceAll_Click();
    void pctTrace_MouseDown(int trace, Qt::MouseButton button);
    void draw();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ClassString m_language;
    TrashedTracesModel m_model;
    std::vector<ClassGraphic *> m_graphic;
    QWidget *m_client;
    TraceStrip *m_strip = nullptr;
    int m_selected = 0;
    std::function<void(QMenu *)> m_popup;
};
