#pragma once
// What the "Seismograms" workspace decides, apart from its widgets: the
// automatic series of "F1 - Start", the file chooser offered when there is
// nothing to show, the reaction to a closed child window, the remembered
// arrangement and the modal-focus flag. The frame window (MDIFrmGraphic) drives
// it and carries out its requests through WorkspaceHost, which tests replace.

#include <QString>
#include <QStringList>
#include <cstdint>

class ClassConfiguration;

// One acquisition of a series, as the series asks for it.
struct SeriesAcquisition {
    ClassConfiguration *configuration = nullptr;
    QString workFolder;
    int language = 0;
    bool askFileName = false;
    int16_t index = 0;
    int16_t count = 0;
    QString previousFileName; // the last successful recording of the series, or empty
};

class WorkspaceHost {
public:
    virtual ~WorkspaceHost() = default;
    // The file names of the open child windows, in window order.
    virtual QStringList childFileNames() const = 0;
    // Closes the child window of that file (the first one with exactly that name).
    virtual void closeChild(const QString &fileName) = 0;
    // Opens recordings (full names joined by CR LF) as child windows; a file a
    // child already shows is not opened again.
    virtual void openChildren(const QString &fileNames, const QString &workFolder, int language) = 0;
    // Lays out the children: 0 cascade, 1 tile horizontally, 2 tile vertically, 3 icons.
    virtual void arrange(int mode) = 0;
    // The file-management window, modal: the chosen recordings joined by CR LF, or "".
    virtual QString chooseFiles(const QString &workFolder, int language) = 0;
    // One acquisition; its result code, and the new recording's full name on success.
    virtual int32_t acquire(const SeriesAcquisition &request, QString &newFileName) = 0;
    // Closes the frame.
    virtual void closeFrame() = 0;
    // The opener window (by its name) is enabled or disabled; with focus, it gets the focus.
    virtual void setOpenerEnabled(const QString &sender, bool enabled, bool focus) = 0;
};

class WorkspaceModel {
public:
    // Opener fields. They live as long as the model: an opener sets them before
    // each opening.
    bool autoStartSampling = false;
    QString sender2;
    QString workFolder;
    ClassConfiguration *configuration = nullptr;
    int language = 0;
    // The program-wide acquisition counter ("F1 - Start" sets it to 0).
    int *acquisitionCounter = nullptr;

    bool modale() const { return m_modale; }
    void setModale(bool on) { m_modale = on; }
    bool samplingInProgress() const { return m_samplingInProgress; }
    int lastArrangementMode() const { return m_lastArrangementMode; }
    bool closing() const { return m_closing; }

    // The frame's load: disables the main window when it is the opener, takes
    // the focus, clears the run flags.
    void load(WorkspaceHost &host);
    // The frame became active: the file chooser when there is nothing to show,
    // or the series once per "F1 - Start".
    void activate(WorkspaceHost &host);
    // A close was asked; byUser: the frame's own close box or menu.
    void queryUnload(bool byUser);
    // The frame closed.
    void unload(WorkspaceHost &host);
    // Arranges the children; unless withLastMode the mode is remembered first.
    void arrangeChildForms(WorkspaceHost &host, int arrangementMode, bool withLastMode);
    // A child window ended.
    void checkForAutomaticFileOpening(WorkspaceHost &host);
    // The file chooser and the opening of what was chosen.
    void openFile(WorkspaceHost &host);

private:
    void runSeries(WorkspaceHost &host);

    bool m_modale = false;
    bool m_samplingInProgress = false;
    bool m_closingByUser = false;
    bool m_closing = false;
    bool m_choosing = false;
    int m_lastArrangementMode = 0;
};
