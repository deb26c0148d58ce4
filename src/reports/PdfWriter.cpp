/*
 * Collects a document in memory as pages of image placements and writes it as a PDF only in
 * saveToFile. initializeDocument must come first, because the other operations fail with run-time
 * error 5 until then. Loaded images get handles from 1, selectImage picks one, and drawImage
 * records it with a millimetre box on the current page. saveToFile paints each page at 1200 dots
 * per inch into an atomically written file.
 */
#include "PdfWriter.h"

#include "ModuleError.h"
#include "TextFile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <optional>

namespace {

// Usage and drawing failures are run-time error 5, with the reason after "PDF writer: ".
[[noreturn]] void fail(const QString &what) {
    throw ModuleError::RuntimeError(5, QStringLiteral("PDF writer: ") + what);
}

// The page geometry of every report page.
constexpr double kPageWidthMm = 297.0;
constexpr double kPageHeightMm = 210.0;
// At 1200 dots per inch one millimetre is about 47.24 device units.
constexpr int kResolution = 1200;

} // namespace

PdfWriter::PdfWriter() = default;
PdfWriter::~PdfWriter() = default;

void PdfWriter::requireDocument() const {
    if (!m_initialized)
        fail(QStringLiteral("the document was not started"));
}

// Starts afresh with one empty page, current page 1, no images, no selection and no format, so
// setPageFormat is needed again before saving.
int32_t PdfWriter::initializeDocument() {
    m_initialized = true;
    m_formatSet = false;
    m_currentPage = 1;
    m_selected = 0;
    m_images.clear();
    m_pages.assign(1, {});
    return 0;
}

// The value is ignored; only a started document is required.
int32_t PdfWriter::setFirstOption(int32_t) {
    requireDocument();
    return 0;
}

int32_t PdfWriter::setSecondOption(int32_t) {
    requireDocument();
    return 0;
}

int32_t PdfWriter::setPageFormat(const QString &format) {
    requireDocument();
    // The name must match exactly, case included.
    if (format != QLatin1String("A4 Landscape"))
        fail(QStringLiteral("unknown page format \"%1\"").arg(format));
    m_formatSet = true;
    return 0;
}

int32_t PdfWriter::goToPage(int32_t page) {
    requireDocument();
    if (page < 1 || page > getPageCount())
        fail(QStringLiteral("there is no page %1").arg(page));
    m_currentPage = page;
    return 0;
}

// Appends an empty page but leaves the current page unchanged; goToPage moves to the new one.
int32_t PdfWriter::addPage() {
    requireDocument();
    m_pages.emplace_back();
    return 0;
}

int32_t PdfWriter::getPageCount() const {
    return static_cast<int32_t>(m_pages.size());
}

int32_t PdfWriter::loadImageFile(const QString &fileName, int32_t) {
    requireDocument();
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        fail(QStringLiteral("cannot read the image \"%1\": %2").arg(fileName, reader.errorString()));
    return loadImage(image);
}

// Stores a 32-bit copy that keeps alpha when the source has it. The handle is the image's position
// from 1 and stays valid until initializeDocument clears the list.
int32_t PdfWriter::loadImage(const QImage &image) {
    requireDocument();
    if (image.isNull())
        fail(QStringLiteral("an empty image"));
    m_images.push_back(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                               : image.convertToFormat(QImage::Format_RGB32));
    return static_cast<int32_t>(m_images.size());
}

int32_t PdfWriter::selectImage(int32_t handle) {
    requireDocument();
    if (handle < 1 || handle > static_cast<int32_t>(m_images.size()))
        fail(QStringLiteral("no image with handle %1").arg(handle));
    m_selected = handle;
    return 0;
}

// An unknown handle gives a null image instead of failing.
const QImage &PdfWriter::image(int32_t handle) const {
    static const QImage none;
    if (handle < 1 || handle > static_cast<int32_t>(m_images.size()))
        return none;
    return m_images[static_cast<size_t>(handle - 1)];
}

int32_t PdfWriter::drawImage(double x, double y, double width, double height) {
    requireDocument();
    if (m_selected == 0)
        fail(QStringLiteral("no image selected"));
    m_pages[static_cast<size_t>(m_currentPage - 1)].push_back({m_selected, QRectF(x, y, width, height)});
    return 0;
}

int32_t PdfWriter::saveToFile(const QString &fileName) {
    requireDocument();
    if (!m_formatSet)
        fail(QStringLiteral("no page format"));
    // Like every other file the program writes: a read-only target or a folder
    // that takes no files is refused before anything is written (the
    // administrator too), and the document replaces an old file only when it is
    // whole.
    std::optional<QString> drawingFault;
    QString why;
    const bool written = TextFile::writeAtomically(
        fileName,
        [&](QIODevice &file) {
            QPdfWriter pdf(&file);
            pdf.setResolution(kResolution);
            pdf.setCreator(QStringLiteral("Orvano"));
            pdf.setTitle(QFileInfo(fileName).completeBaseName());
            // A 210 by 297 mm A4 size turned landscape gives a 297 by 210 mm page with no margins,
            // so a box at 0,0 starts at the paper's corner.
            pdf.setPageLayout(
                QPageLayout(QPageSize(QSizeF(kPageHeightMm, kPageWidthMm), QPageSize::Millimeter,
                                      QStringLiteral("A4"), QPageSize::ExactMatch),
                            QPageLayout::Landscape, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
            QPainter painter;
            if (!painter.begin(&pdf)) {
                drawingFault = QStringLiteral("cannot start the document \"%1\"").arg(fileName);
                return false;
            }
            painter.setRenderHint(QPainter::LosslessImageRendering);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            const double unitsPerMm = kResolution / 25.4;
            for (size_t p = 0; p < m_pages.size(); ++p) {
                if (p > 0 && !pdf.newPage()) {
                    drawingFault = QStringLiteral("cannot add page %1").arg(p + 1);
                    return false;
                }
                // The transform is reset and rescaled on each page, so the millimetre scale is
                // applied once per page.
                painter.resetTransform();
                painter.scale(unitsPerMm, unitsPerMm);
                for (const Placement &placed : m_pages[p])
                    painter.drawImage(placed.box, m_images[static_cast<size_t>(placed.handle - 1)]);
            }
            return painter.end();
        },
        false, &why);
    // A drawing failure is reported as error 5 before the write result is checked; only a failed
    // write is error 75, naming the absolute path.
    if (drawingFault)
        fail(*drawingFault);
    if (!written)
        throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error: cannot write \"%1\": %2")
                                                .arg(QFileInfo(fileName).absoluteFilePath(), why));
    return 0;
}
