#pragma once
// The seismogram panel: a control that host windows place like any other to show
// one recording through one view. It holds
//  - the trace picture, the channel labels above it and the time labels to its
//    left;
//  - the time-zoom line and two arrows that scroll a channel group;
//  - the host's overlay lines and shapes, laid over the traces;
//  - two status bars with the readouts of the channel under the mouse;
//  - a menu button and two popup menus (the view menu and the channel menu),
//    to which the host may add entries of its own.
//
// How a host uses it:
//  1. initialize(recording, view, language, overlays, channel-menu captions,
//     view-menu captions) once, when its window is set up. The panel keeps the
//     recording, the view and the overlay collection themselves, not copies: a
//     change the host makes shows at the next draw(). The panel does not listen
//     to the view's signals.
//  2. draw() after every change it makes and after every resize (the panel never
//     redraws on a resize by itself); drawZoom() places the zoom line alone.
//     Neither raises a signal. Both draw at the panel's present size, also
//     while it is hidden (on a tab that is not chosen).
//  3. The panel's own redraws (zoom clicks, menus, scroll arrows) end with
//     zoomPlaced and then redrawn. A window with several panels keeps them in
//     step from those two: on redrawn it copies the time window into the other
//     panels' views (setSamplesRange) and calls their draw(); on zoomPlaced it
//     copies the first zoom point (setSampleOfZoom) and calls their drawZoom().
//     As draw() and drawZoom() are silent, no handler runs twice.
//  4. The mouse signals pass a point of the trace picture in its pixels with the
//     picture's size; the view's getChannel and getSample turn it into the
//     channel and the sample under the pointer.
//
// Host menu entries: the captions given to initialize follow the panel's own
// entries after a separator; choosing the n-th (from 1) raises menuClick(n, ...)
// (channel menu, opened by the right button on the traces) or
// menuClickOnGlobal(n) (view menu, opened by the menu button), and redraws
// nothing.
//
// Overlays: ClassGraphicObject lines and shapes at channel/sample coordinates.
// Objects in the collection given to initialize get their controls there; later
// ones go through addToCollectionGraphicObject. Placing an object
// (drawGraphicObject, or every draw) moves its control only: the traces are
// never drawn again for it. ModuleGraphicObject has the helpers hosts call.
//
// Without a recording or a view the panel draws nothing and its mouse and menu
// handlers do nothing (a mouse-down point is still stored).

#include "ClassFileOrvano.h"
#include "ClassGraphicObject.h"
#include "ClassOrvanoGraphic.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class ClassStatusBar;
class ImageControl;
class OverlayLine;
class OverlayShape;
class PictureBox;
class QAction;
class QMenu;
class StatusBarControl;

class UserSismogram : public QWidget {
    Q_OBJECT
public:
    explicit UserSismogram(QWidget *parent = nullptr);
    ~UserSismogram() override;

    // ---- Public members, in their declared order --------------------------------
    // The view given to initialize.
    ClassOrvanoGraphic *orvanoGraphic() const { return m_graphic; }
    // Binds the panel and sizes the view's amplitude-zoom levels from the
    // recording's channels; draws nothing. A missing overlay collection is made
    // by the first addToCollectionGraphicObject; empty caption lists add no
    // host entries.
    void initialize(ClassFileOrvano *fileOrvano, ClassOrvanoGraphic *graphicOrvano, int16_t language,
                    std::shared_ptr<GraphicObjectCollection> lines = nullptr,
                    const QStringList &menusOnChannel = {}, const QStringList &menusOnGlobal = {});
    // Full redraw: ranges, traces, labels, overlays, zoom line. Raises nothing.
    void draw();
    // Places the controls of the objects with that code.
    void drawGraphicObject(const QString &codeOfObject);
    // Places the zoom line. Raises nothing.
    void drawZoom();
    // The first object with that code (exact comparison), or null.
    std::shared_ptr<ClassGraphicObject> getGraphicObject(const QString &graphicObjectCode) const;
    // Gives the object its control (the lowest free slot of its kind) and appends
    // it to the collection; draws nothing.
    void addToCollectionGraphicObject(std::shared_ptr<ClassGraphicObject> newGraphicObject);
    // Removes the first object with that code and its control.
    void removeFromCollectionGraphicObject(const QString &graphicObjectCode);

    // ---- What hosts and tests read --------------------------------------------------
    ClassFileOrvano *fileOrvano() const { return m_file; }
    int16_t language() const { return m_language; }
    std::shared_ptr<GraphicObjectCollection> lines() const { return m_lines; }
    PictureBox *tracePicture() const { return Picture1; }
    PictureBox *channelLabelsPicture() const { return pctXLabels; }
    PictureBox *timeLabelsPicture() const { return pctYLabels; }
    PictureBox *menuButton() const { return pctMenu; }
    StatusBarControl *channelStatusBar() const { return sbrChannel; }
    StatusBarControl *geometryStatusBar() const { return sbrGeometry; }
    QMenu *channelMenu() const { return mnuGraphic; }
    QMenu *viewMenu() const { return mnuViewMode; }
    ImageControl *leftArrow() const { return imgLeft; }
    ImageControl *rightArrow() const { return imgRight; }
    const OverlayLine *zoomLine() const { return lneZoom.get(); }
    // Overlay slots from 1; null for a slot that holds no control.
    int genericLineSlots() const { return static_cast<int>(lneGeneric.size()) - 1; }
    const OverlayLine *genericLine(int index) const;
    int genericShapeSlots() const { return static_cast<int>(shpGeneric.size()) - 1; }
    const OverlayShape *genericShape(int index) const;
    // The point of the last mouse-down on the traces, in pixels.
    QPointF lastMouseDownPoint() const { return QPointF(m_mouseDownX, m_mouseDownY); }

    // How a popup menu is shown. The default runs it modally at the given screen
    // point; a test installs one that picks an entry.
    using PopupPresenter = std::function<void(QMenu *menu, const QPoint &globalPosition)>;
    void setPopupPresenter(PopupPresenter presenter);

signals:
    // Host entry n of the channel menu, with the last mouse-down point and the
    // trace picture's size.
    void menuClick(int menuIndex, double graphicX, double graphicY, double pictureWidth,
                   double pictureHeight);
    // Host entry n of the view menu.
    void menuClickOnGlobal(int menuIndex);
    // The left button went down on the traces (before the panel's zoom handling).
    void pictureMouseDown(int mouseButton, int keyShift, float graphicX, float graphicY, double pictureWidth,
                          double pictureHeight);
    // The mouse moved over the traces (after the readouts).
    void pictureMouseMove(int mouseButton, int keyShift, float graphicX, float graphicY, double pictureWidth,
                          double pictureHeight);
    // The panel redrew itself.
    void redrawn();
    // The panel placed its zoom line itself.
    void zoomPlaced();

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void Picture1_MouseDown(int button, int shift, double x, double y);
    void Picture1_MouseMove(int button, int shift, double x, double y);
    void pctMenu_Click();
    void imgLeft_Click();
    void imgRight_Click();
    void mnuZoomfromstart_Click();
    void mnuGroup_Click();
    void mnuIncreaseChannel_Click();
    void mnuDecreaseChannel_Click();
    void mnuOtherOnChannel_Click(int index);
    void mnuTraceMaximum_Click();
    void mnuGlobalMaximum_Click();
    void mnuIncreaseZoom_Click();
    void mnuDecreaseZoom_Click();
    void mnuClipMode_Click();
    void mnuPositiveFill_Click();
    void mnuNegativeFill_Click();
    void mnuAllChannels_Click();
    void mnuOtherOnGlobal_Click(int index);

private:
    void buildMenus();
    void layoutChildren(const QSize &size);
    // Lays the children out for the panel's present size when they are not
    // yet. Qt holds back the resize event of a hidden widget until it shows,
    // so a panel on a tab page that is not chosen still has the pictures of its
    // former size when its host resizes and draws it.
    void layoutForPresentSize();
    void lDraw(bool isCalledByHost);
    void lDrawZoom(bool isCalledByHost);
    void lDrawGraphicObject(const QString &code);
    void loadGraphicObjectControls();
    // Returns the slot the control went to.
    size_t loadControlFor(const ClassGraphicObject &object, bool reuseFreeSlot);
    // The index of the overlays by code, made again from the collection and the controls.
    void rebuildCodeIndex();
    void indexObject(const std::shared_ptr<ClassGraphicObject> &object, size_t slot);
    // The entry of one code made again, as rebuildCodeIndex would make it.
    void reindexCode(const QString &code);
    // Unloads the control in a slot; the arrays end at their highest loaded element.
    template <class Control>
    void unloadSlot(std::vector<std::unique_ptr<Control>> &controls, std::set<size_t> &freeSlots,
                    size_t slot);
    void updateMenuFlags();
    void setLanguage();
    void loadHostEntries(QMenu *menu, QAction *separator, std::vector<QAction *> &entries,
                         const QStringList &captions, void (UserSismogram::*handler)(int));
    void showPopup(QMenu *menu);
    // A view entry or arrow: the command on the view, then a redraw of the panel's own.
    void viewCommand(const char *handler, const std::function<void(ClassOrvanoGraphic &)> &command);
    bool bound() const { return m_file && m_graphic; }
    double pictureWidth() const;
    double pictureHeight() const;
    // The channel and the sample under the last mouse-down point.
    int channelAtMouseDown() const;
    int32_t sampleAtMouseDown() const;
    void writeReadouts(int channel);
    // Panel `panel` (from 1) of the channel bar or the geometry bar shows `value`,
    // which is kept to be shown again at the bar's next width.
    void setReadout(bool geometryBar, int panel, const QString &value);
    void showReadouts();

    // Child controls.
    PictureBox *pctMenu = nullptr;
    PictureBox *pctXLabels = nullptr;
    PictureBox *pctYLabels = nullptr;
    PictureBox *Picture1 = nullptr;
    StatusBarControl *sbrChannel = nullptr;
    StatusBarControl *sbrGeometry = nullptr;
    ImageControl *imgLeft = nullptr;
    ImageControl *imgRight = nullptr;
    std::unique_ptr<OverlayLine> lneZoom;
    std::vector<std::unique_ptr<OverlayLine>> lneGeneric;  // 0 is the template
    std::vector<std::unique_ptr<OverlayShape>> shpGeneric; // 0 is the template
    // The empty slots below the end of each array: a host that adds and removes
    // thousands of objects gets the lowest one without a walk of the array.
    std::set<size_t> m_freeLineSlots, m_freeShapeSlots;

    // Popup menus.
    QMenu *mnuGraphic = nullptr;
    QAction *mnuZoomFromStart = nullptr;
    QAction *mnuGroup = nullptr;
    QAction *mnuIncreaseChannel = nullptr;
    QAction *mnuDecreaseChannel = nullptr;
    QAction *mnuSeparatorOnChannel = nullptr;
    std::vector<QAction *> mnuOtherOnChannel; // 0 is the hidden placeholder
    QMenu *mnuViewMode = nullptr;
    QAction *mnuTraceMaximum = nullptr;
    QAction *mnuGlobalMaximum = nullptr;
    QAction *mnuIncreaseZoom = nullptr;
    QAction *mnuDecreaseZoom = nullptr;
    QAction *mnuClipMode = nullptr;
    QAction *mnuPositiveFill = nullptr;
    QAction *mnuNegativeFill = nullptr;
    QAction *mnuAllChannels = nullptr;
    QAction *mnuSeparatorOnGlobal = nullptr;
    std::vector<QAction *> mnuOtherOnGlobal; // 0 is the hidden placeholder

    // State.
    QPointer<ClassFileOrvano> m_file;
    QPointer<ClassOrvanoGraphic> m_graphic;
    int16_t m_language = 0;
    std::shared_ptr<GraphicObjectCollection> m_lines;
    float m_mouseDownX = 0;
    float m_mouseDownY = 0;
    std::unique_ptr<ClassStatusBar> m_channelBar;
    std::unique_ptr<ClassStatusBar> m_geometryBar;
    PopupPresenter m_popup;
    // Overlays by code: a host moves hundreds of them one by one, and a walk of
    // the list for each would cost the square of their number. A code held by
    // more than one object is placed by the walk, as before.
    struct CodeEntry {
        std::shared_ptr<ClassGraphicObject> object; // the first with the code
        size_t slot = 0;                            // its control, 0 when none
        int count = 0;                              // objects with the code
    };
    QHash<QString, CodeEntry> m_codeIndex;
    // The panel's size the children were last laid out for.
    QSize m_laidOutFor;
};
