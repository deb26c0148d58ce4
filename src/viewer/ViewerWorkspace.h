#pragma once
// What the seismogram viewer needs of the workspace frame that hosts its child
// windows. The workspace implements it and registers itself with
// ModuleGrafica::environment(); without one, child windows stand on their own
// and the arrangement calls do nothing.

class FormGraphic;

class ViewerWorkspace {
public:
    virtual ~ViewerWorkspace() = default;

    // Takes a new child window and shows it (modeless).
    virtual void showChildForm(FormGraphic *child) = 0;
    // Brings one of its children to the front (the Window menu's list).
    virtual void activateChildForm(FormGraphic *child) = 0;
    // Arranges the children: 0 cascade, 1 tile horizontally, 2 tile vertically,
    // 3 arrange icons. Unless doArrangeWithLastMode, the mode is remembered
    // first; the remembered mode is then applied.
    virtual void arrangeChildForms(int arrangementMode, bool doArrangeWithLastMode) = 0;
    // A child ended: with no child left the workspace re-offers its file chooser
    // or closes.
    virtual void checkForAutomaticFileOpening() = 0;
    // While on, the workspace keeps the focus; children switch it off around
    // their own modal dialogs.
    virtual bool modale() const = 0;
    virtual void setModale(bool on) = 0;
};
