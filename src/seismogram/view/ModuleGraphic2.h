#pragma once
// Drawing a recording through a view (ClassOrvanoGraphic) onto picture boxes and
// controls. The procedures keep no state: each takes the recording, the view and
// the target controls it works on. A missing recording, view or control (null)
// makes an operation do nothing beyond what it says; nothing here shows a message.
//
// A host redraws a seismogram with setRange, drawWaveform2, then
// drawLabelsOfChannels and drawLabelsOfTime on its label pictures. Every picture
// property that a procedure changes for its own drawing (fore colour, fill style
// and colour, draw style and width) has its previous value again when it returns.
//
// Colours: palette n is entry n of the 16-colour palette (VbColor::qbColor).
//
// The variable-area fill (wiggle, wiggleAlongY, graphicFill) and the channel
// labels (drawLabelsOfChannels) are shared with the chart plots and live with
// them (ChartDrawing.h).

#include "ChartDrawing.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

class ClassFileOrvano;
class ClassGraficaOrvano;
class ClassOrvanoGraphic;
class ImageControl;
class OverlayLine;
class OverlayShape;
class PictureBox;
class QAction;
class QLabel;
class ClassStatusBar;
class QWidget;
class StatusBarControl;

// What a view takes over from a first-generation seismogram renderer: the fields
// of the renderer that the copy reads, under the renderer's own names.
struct GraficaOrvanoViewState {
    bool visualizzazioneGriglia = true; // grid shown
    bool canaliSuAsseX = true;          // channels along X
    int16_t blackArea = 0;              // fill mode
    int16_t canaliVisualizzati = 0;     // channels shown at once
    int16_t primoCanale = 1;            // first shown channel
    const ClassFileOrvano *fileOrvano = nullptr;
};

namespace ModuleGraphic2 {

// ---- Ranges and seismogram -------------------------------------------------------

// Entries 1..numerocanali: each channel's band divided by 2 to the power of its
// amplitude-zoom level; with a global range every entry is the largest of them.
// Entry 0 is 0.
std::vector<double> calcChannelsRange(const ClassFileOrvano *fileOrvano, const ClassOrvanoGraphic *graphic);
// Stores the ranges in the view; with a second recording each channel takes the
// larger of its two ranges, so that both pictures share one amplitude scale.
void setRange(const ClassFileOrvano *fileOrvano, ClassOrvanoGraphic *graphic,
              const ClassFileOrvano *secondFileOrvano = nullptr);
// Clears the picture and draws every channel the view shows, with its fill, and
// the grid over them. Channel c is drawn in channelColors[c - 1] when there is
// such an item, else in the picture's fore colour. The picture must be in pixels.
// With clearFirst false the picture is not cleared: a second recording is drawn
// over the first one (two shots of one depth, overlaid).
void drawWaveform2(const ClassFileOrvano *fileOrvano, const ClassOrvanoGraphic *graphic, PictureBox *picture,
                   const std::vector<QColor> &channelColors = {}, bool clearFirst = true);
// One line in the fore colour with the given draw width.
void graphicLineWithWidth(PictureBox *picture, double x1, double y1, double x2, double y2, int16_t lineWidth);

// ---- Labels ---------------------------------------------------------------------

// Ten labels at tenths of the whole recording (none at 0), placed along the
// picture's height for the times firstTime..lastTime. With endLabelsInside the
// label at the picture's end is moved inside it rather than left out.
void drawLabelsOfTime(PictureBox *picture, double lengthOfRecording, double firstTime, double lastTime,
                      int16_t language, bool endLabelsInside = false);
// Measure 0, 1, 2: the X, Y, Z coordinate; 3: the distance from the shot;
// anything else: empty.
QString getCaptionOfCoordinateLabel(const ClassFileOrvano *fileOrvano, int channel, int16_t measureToShow);

// ---- Placing controls -------------------------------------------------------------

// The zoom line at the first zoom point of the view; hidden without a view.
void placeLineZoom2(OverlayLine *line, const ClassOrvanoGraphic *graphic, int32_t numberOfSamples,
                    double pictureWidth, double pictureHeight);
void placeLine(OverlayLine *line, bool visible, double x1, double y1, double x2, double y2);
void placeShape(OverlayShape *shape, bool visible, double left, double top);
// A position of -1 hides the image; any other shows it at (left, top).
void placeImage(ImageControl *image, double position, double left, double top);

// ---- Channel errors, readouts and status panels -------------------------------------

// "Disabled", or the heading ("Error", "Warning", "Ok") followed, when detailed,
// by one line per error and the QV results of a QV recording.
QString getChannelErrorMessage2(const ClassFileOrvano *fileOrvano, int channel, int16_t language,
                                bool detailed);
// "Channel:<n> <heading>".
QString getErrorToolTipText(int channel, int16_t language, const ClassFileOrvano *fileOrvano);
// One box per shown channel, coloured by its state, on the cleared strip.
void drawChannelsError(const ClassFileOrvano *fileOrvano, const ClassOrvanoGraphic *graphic,
                       PictureBox *errorPicture);
void showToolTipTextOnErrorPicture(PictureBox *errorPicture, double x, double y,
                                   const ClassOrvanoGraphic *graphic, const ClassFileOrvano *fileOrvano,
                                   int16_t language);
// The readout of a point strictly inside the trace picture: the time tooltip,
// the scroll arrows and, with a status bar, the channel panels.
void samplePictureMousemove(PictureBox *picture, double x, double y, const ClassOrvanoGraphic *graphic,
                            const ClassFileOrvano *fileOrvano, int16_t language, StatusBarControl *statusBar,
                            ImageControl *leftArrow, ImageControl *rightArrow, ImageControl *upArrow,
                            ImageControl *downArrow);
void arrows(ImageControl *leftArrow, ImageControl *upArrow, ImageControl *rightArrow, ImageControl *downArrow,
            double x, double y, double graphicWidth, double graphicHeight, int numberOfChannels,
            const ClassOrvanoGraphic *graphic);
// Panels 1 channel, 2 pick, 3 offset, 4 range, 5 peak, each with its text as
// its tooltip. The bar must have five panels.
void updatePanels2(StatusBarControl *statusBar, int16_t language, int channel, double peak, double offset,
                   double range, double pickTime);

// The channel bar of a seismogram picture as readouts that always fit their
// panels (ClassStatusBar::setReadout): panels 1 channel, 2 pick, 3 offset,
// 4 range, 5 peak, labelled in the language.
void initializeChannelReadouts(ClassStatusBar &bar, StatusBarControl *statusbarControl,
                               QWidget *formContainer, int16_t language);
// The values of a channel on that bar: its number, its pick time, its offset,
// its range in the view and its peak.
void writeChannelReadouts(ClassStatusBar &bar, const ClassFileOrvano *fileOrvano,
                          const ClassOrvanoGraphic *graphic, int channel, int16_t language);

// ---- View menus, view copy and memory gauge ------------------------------------------

// Check marks of a processing window's view menus from the view's state.
// Missing entries are skipped.
void updateMenuFlags(const ClassOrvanoGraphic *graphic, int numberOfChannels, QAction *clipMode,
                     QAction *positiveFill, QAction *negativeFill, QAction *globalMaximum,
                     QAction *traceMaximum, QAction *allChannels, QAction *xCoordinate, QAction *yCoordinate,
                     QAction *zCoordinate, QAction *distance, int16_t measureToShow);
// "Time zoom from start to here" enabled on the whole trace with no first zoom
// point; "Group" checked while a channel group is shown.
void setPopupMenuFlags(const ClassOrvanoGraphic *graphic, QAction *zoomFromStart, QAction *group);
// The view shows what the renderer shows: grid, layout, fill and channel group,
// with a global range, no clip, every level 0 and the whole recording. Without
// the renderer's recording only the display parameters are taken.
void copyClassGraficaOrvano2ClassOrvanoGraphic(const GraficaOrvanoViewState &renderer,
                                               ClassOrvanoGraphic *graphic);
// The same, read from a first-generation renderer.
void copyClassGraficaOrvano2ClassOrvanoGraphic(const ClassGraficaOrvano &renderer,
                                               ClassOrvanoGraphic *graphic);
// The gauge of the sampling memory one channel needs, on a scale of 30000 words:
// red with "out of memory" for -1, else a light blue bar from 0 to the value over
// light green, with "used memory".
void drawGraMemory(PictureBox *picture, QLabel *caption, int32_t value, int16_t language);

} // namespace ModuleGraphic2
