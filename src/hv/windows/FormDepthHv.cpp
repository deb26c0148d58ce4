/*
 * Shows one H/V curve from a caller-given ClassGraphic in the pctHV picture, with a frequency
 * label column beside it and a status bar that reads the curve under the mouse. The curve is drawn
 * only inside a vertical band, m_topBorder to m_bottomBorder, in picture scale units. Each button
 * shifts or stretches that band by one unit and calls bandChanged, which redraws the curve and
 * hands the same band to the label column so both stay aligned. A resize resets the band to the
 * full height. The chart and labels are held through QPointer, and their signals are rewired
 * whenever either is replaced.
 */
#include "FormDepthHv.h"

#include "ClassGraphic.h"
#include "ClassLabels.h"
#include "ClassStatusBar.h"
#include "ClassString.h"
#include "ModuleError.h"
#include "ModuleHV.h"
#include "PictureBox.h"

#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <cmath>
#include <vector>

namespace {

const QString kObject = QStringLiteral("Form - FrmDepthHv");
// The 16-colour palette: 1 dark blue, 9 blue.
const QColor kDarkBlue(0, 0, 128), kBlue(0, 0, 255);

// Positions are given in twips and turned into pixels by integer division by 15, so 630 becomes 42
// and any remainder is dropped.
void place(QWidget *w, int left, int top, int width, int height) {
    w->setGeometry(left / 15, top / 15, width / 15, height / 15);
}

// The tick frequencies of a logarithmic axis, m x 10^e for e = -1..2 and m = 1..9,
// each computed as 10^e times m.
std::vector<double> logarithmicTicks() {
    // Four decades times nine multipliers gives 36 ticks, running from 0.1 up to 900.
    std::vector<double> ticks;
    for (int e = -1; e <= 2; ++e)
        for (int m = 1; m <= 9; ++m)
            ticks.push_back(std::pow(10.0, e) * m);
    return ticks;
}

} // namespace

// Widgets are created and wired first; the status bar is set up last, because it needs sbrHv to
// exist.
FormDepthHv::FormDepthHv(QWidget *parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Form4"));
    m_statusBar = std::make_unique<ClassStatusBar>();
    pctFrequencyLabels = new PictureBox(this);
    place(pctFrequencyLabels, 0, 0, 510, 3840);
    pctHV = new PictureBox(this);
    place(pctHV, 630, 0, 1590, 3840);
    pctHV->setScaleMode(PictureBox::vbPixels);
    pctHV->setAutoRedraw(true);
    sbrHv = new StatusBarControl(this);
    place(sbrHv, 630, 3915, 1590, 285);
    const auto button = [this](const QString &caption, int top) {
        auto *b = new QPushButton(caption, this);
        place(b, 630, top, 1590, 330);
        return b;
    };
    cmdMoveUp = button(QStringLiteral("Move &up"), 4320);
    cmdIncrease = button(QStringLiteral("&Increase"), 4770);
    cmdDecrease = button(QStringLiteral("&Decrease"), 5220);
    cmdMoveDown = button(QStringLiteral("Move do&wn"), 5670);
    cmdNormal = button(QStringLiteral("&Normal"), 6120);
    lblHv = new QLabel(QStringLiteral("HV"), this);
    lblHv->setAlignment(Qt::AlignHCenter);
    place(lblHv, 3015, 0, 1590, 195);
    resize(10110 / 15, 6495 / 15);

    connect(cmdMoveUp, &QPushButton::clicked, this, &FormDepthHv::moveUpHvBorder);
    connect(cmdIncrease, &QPushButton::clicked, this, &FormDepthHv::increaseHVBorder);
    connect(cmdDecrease, &QPushButton::clicked, this, &FormDepthHv::decreaseHVBorder);
    connect(cmdMoveDown, &QPushButton::clicked, this, &FormDepthHv::moveDownHvBorder);
    connect(cmdNormal, &QPushButton::clicked, this, &FormDepthHv::setHVBorderAsFull);
    connect(pctHV, &PictureBox::mouseMove, this, &FormDepthHv::pctHV_MouseMove);

    // Load: the status bar and its two panels.
    m_statusBar->initialize(sbrHv, this);
    m_statusBar->initializePanel(QStringLiteral("Frequency: "));
    m_statusBar->initializePanel(QStringLiteral("Module: "));
    // The band starts out as the full picture height, until the first resize sets it again.
    m_bottomBorder = pctHV->scaleHeight();
}

FormDepthHv::~FormDepthHv() = default;

// The old chart's connections to this window are cut, so a replaced chart no longer drives the
// labels. Passing null only detaches; nothing is redrawn here.
void FormDepthHv::setHvSpectra(ClassGraphic *chart) {
    if (m_hvSpectra)
        disconnect(m_hvSpectra, nullptr, this, nullptr);
    m_hvSpectra = chart;
    if (chart)
        connect(chart, &ClassGraphic::valueScaleChanged, this, &FormDepthHv::hvSpectra_valueScaleChanged);
}

void FormDepthHv::setFrequencyLabels(ClassLabels *labels) {
    if (m_frequencyLabels)
        disconnect(m_frequencyLabels, nullptr, this, nullptr);
    m_frequencyLabels = labels;
    if (labels)
        connect(labels, &ClassLabels::scaleChanged, this, &FormDepthHv::frequencyLabels_scaleChanged);
}

// The curve is drawn with the old band, then setHVBorderAsFull draws it again over the full
// height. After that, the labels are rescaled to the label picture's own height.
void FormDepthHv::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    drawHvsr(pctHV);
    setHVBorderAsFull();
    if (m_frequencyLabels)
        m_frequencyLabels->setGraphicScale(0, pctFrequencyLabels->scaleHeight());
    m_statusBar->resizePanelsOfStatusBar(sbrHv);
}

void FormDepthHv::bandChanged() {
    drawHvsr(pctHV);
    if (m_frequencyLabels)
        m_frequencyLabels->setGraphicScale(m_topBorder, m_bottomBorder);
}

void FormDepthHv::setHVBorderAsFull() {
    ModuleError::Trace trace(kObject, QStringLiteral("setHVBorderAsFull"));
    m_topBorder = 0;
    m_bottomBorder = pctHV->scaleHeight();
    bandChanged();
}

// No limit is applied: repeated clicks push the borders past the picture's edges, and
// decreaseHVBorder can carry the top past the bottom.
void FormDepthHv::increaseHVBorder() {
    ModuleError::Trace trace(kObject, QStringLiteral("increaseHVBorder"));
    m_topBorder -= 1;
    m_bottomBorder += 1;
    bandChanged();
}

void FormDepthHv::decreaseHVBorder() {
    ModuleError::Trace trace(kObject, QStringLiteral("decreaseHVBorder"));
    m_topBorder += 1;
    m_bottomBorder -= 1;
    bandChanged();
}

void FormDepthHv::moveUpHvBorder() {
    ModuleError::Trace trace(kObject, QStringLiteral("moveUpHvBorder"));
    m_topBorder -= 1;
    m_bottomBorder -= 1;
    bandChanged();
}

void FormDepthHv::moveDownHvBorder() {
    ModuleError::Trace trace(kObject, QStringLiteral("moveDownHvBorder"));
    m_topBorder += 1;
    m_bottomBorder += 1;
    bandChanged();
}

// Panel 1 gets the frequency and panel 2 the module, both with one decimal in US number format.
void FormDepthHv::updateHvPanel(double module, double frequency) {
    ModuleError::Trace trace(kObject, QStringLiteral("updateHvPanel"));
    const ClassString text;
    m_statusBar->setValue(1, text.getFormatInUsa(frequency, QStringLiteral("0.0")));
    m_statusBar->setValue(2, text.getFormatInUsa(module, QStringLiteral("0.0")));
}

// The chart maps its values into the band: x runs from 0 to the picture width, y from m_topBorder
// to m_bottomBorder. Dotted lines mark the band edges and the grid; the curve is then drawn solid,
// two pixels wide, and the previous draw width is restored afterwards.
void FormDepthHv::drawHvsr(PictureBox *picture) {
    ModuleError::Trace trace(kObject, QStringLiteral("drawHvsr"));
    picture->cls();
    if (!m_hvSpectra)
        return;
    ClassGraphic &chart = *m_hvSpectra;
    const double width = picture->scaleWidth();
    chart.setGraphicRanges2(0, width, m_topBorder, m_bottomBorder, false);
    const int previousWidth = picture->drawWidth();
    picture->setDrawStyle(PictureBox::vbDot);
    picture->line(0, m_topBorder, width, m_topBorder, kBlue);
    picture->line(0, m_bottomBorder, width, m_bottomBorder, kBlue);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (double tick : logarithmicTicks()) {
        // The y axis holds log10 of the frequency, so each tick is passed in as its logarithm.
        chart.drawGridY(ModuleHV::Log10(tick), x1, y1, x2, y2);
        picture->line(x1, y1, x2, y2, kDarkBlue);
    }
    const double lowest = chart.getValueRangeX1(), highest = chart.getValueRangeX2();
    // The amplitude grid step is a tenth of the x range, rounded down. For a range of 0 to 35 the
    // step is 3, giving lines at 3, 6 and so on up to 33; k starts at 1, so no line is drawn at 0.
    double step = ModuleHV::Floor((highest - lowest) / 10);
    // A range narrower than 10 gives a step of 0, which would make the loop below endless; the
    // step becomes 1 instead.
    if (step == 0)
        step = 1;
    for (int k = 1; k * step < highest; ++k) {
        chart.drawGridX(k * step, x1, y1, x2, y2);
        picture->line(x1, y1, x2, y2, kDarkBlue);
    }
    picture->setDrawStyle(PictureBox::vbSolid);
    std::vector<double> xs, ys;
    int count = 0;
    chart.draw(xs, ys, count);
    // An empty curve leaves only the grid, with the draw style already back to solid.
    if (count <= 0)
        return;
    std::vector<QPoint> points(static_cast<size_t>(count));
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = QPoint(static_cast<int>(std::nearbyint(xs[i])), static_cast<int>(std::nearbyint(ys[i])));
    picture->setDrawWidth(2);
    picture->polyline(points);
    picture->setDrawWidth(previousWidth);
}

bool FormDepthHv::getClassGraphicXYFromPicturebox(PictureBox *picture, ClassGraphic *chart, double graphicX,
                                                  double graphicY, double &valueX, double &valueY) const {
    ModuleError::Trace trace(kObject, QStringLiteral("getClassGraphicXYFromPicturebox"));
    // Both picture bounds are inclusive, so points on the edges still read a value.
    if (!chart || graphicX < 0 || graphicX > picture->scaleWidth() || graphicY < 0 ||
        graphicY > picture->scaleHeight())
        return false;
    valueX = chart->getXValue(graphicX);
    valueY = chart->getYValue(graphicY);
    return true;
}

void FormDepthHv::pctHV_MouseMove(int, int, double x, double y) {
    ModuleError::Trace trace(kObject, QStringLiteral("pctHV_MouseMove"));
    double module = 0, logFrequency = 0;
    // The chart's y value is the base-10 log of the frequency; a y of 1.5 is shown as about 31.6
    // Hz.
    if (getClassGraphicXYFromPicturebox(pctHV, m_hvSpectra, x, y, module, logFrequency))
        updateHvPanel(module, std::pow(10.0, logFrequency));
}

void FormDepthHv::hvSpectra_valueScaleChanged(double, double, double valueY1, double valueY2) {
    ModuleError::Trace trace(kObject, QStringLiteral("hvSpectra_valueScaleChanged"));
    // Only the y range, in log frequency, matters to the label column; the x values are ignored.
    if (m_frequencyLabels)
        m_frequencyLabels->setValueScale(valueY1, valueY2);
}

void FormDepthHv::frequencyLabels_scaleChanged() {
    ModuleError::Trace trace(kObject, QStringLiteral("frequencyLabels_scaleChanged"));
    // Called only through the connection made in setFrequencyLabels, so the labels exist whenever
    // this runs.
    m_frequencyLabels->drawOnPicturebox(true);
}
