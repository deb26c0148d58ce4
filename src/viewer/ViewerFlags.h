#pragma once
// The switches with which an opener shapes a seismogram viewer window: which
// menus it shows and what it does with its recording at loading and closing.

struct ViewerFlags {
    bool letViewingOfReflection = false;   // "Show ZUL" entries may be enabled
    bool showMenuFilePrint = false;        // File "Print"
    bool showMenuFileReload = false;       // File "Reload"
    bool showCursorShape = false;          // cursor shape, horizontal-channel entries
    bool computeReflection = false;        // energy-weighted samples right after loading
    bool computeHorizontalChannel = false; // the window chooses the downhole horizontal channel
    bool letTimeShift = false;             // "Time" menus and the Ctrl+I/J/U/H keys
    bool showMenuFileSaveConversions = false;
    bool showMenuFileSaveReflected = false;
    bool showMenuFileSaveOrvano = false;   // File "Save"
    bool showMenuFileOpen = false;         // File "Open"
    bool showMenuHeaderSetup = false;      // File "Properties"
    bool showMenuViewPick = false;         // "Pick select", "Show pick", the "Pick:" panel
    bool showMenuShowStratigraphy = false; // "Show stratigraphy"
    bool letSetOffset = false;             // "Auto offset" and "Set offset"
    bool letChannelInversion = false;      // popup "Invert"
    bool doCheckAutomaticOpening = false;  // the workspace re-offers its chooser when the window ends

    // What every window opened in the seismogram workspace receives.
    static ViewerFlags workspaceChild() {
        ViewerFlags f;
        f.letViewingOfReflection = true;
        f.showMenuFilePrint = true;
        f.showMenuFileReload = true;
        f.letTimeShift = true;
        f.showMenuFileSaveConversions = true;
        f.showMenuFileSaveOrvano = true;
        f.showMenuFileOpen = true;
        f.showMenuHeaderSetup = true;
        f.showMenuViewPick = true;
        f.showMenuShowStratigraphy = true;
        f.letSetOffset = true;
        f.letChannelInversion = true;
        f.doCheckAutomaticOpening = true;
        return f;
    }
};
