#pragma once
// The PDF writer of the reports: a document of A4 landscape pages built only
// from images, each drawn into a box given in millimetres from the page's top
// left corner. The operations are the ones the report builders call, in the
// order they first call them; each returns a 32-bit result (only loadImage*,
// getPageCount and the handles mean anything) and a failure is a run-time
// error (ModuleError::RuntimeError).
//
// Pages are collected in memory and written at saveToFile, so that the page
// headers and footers can be drawn on earlier pages at the end. Images are
// kept as they were loaded and embedded without loss; an image drawn several
// times is embedded once. The file is written to a temporary file that
// replaces the target only when complete; a target that cannot be written (a
// read-only file, for the administrator too, or a folder that takes no files)
// is refused before anything is written, as every other file of the program:
// run-time error 75 naming the path.

#include <QImage>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <vector>

class PdfWriter {
public:
    PdfWriter();
    virtual ~PdfWriter();

    int32_t initializeDocument();
    int32_t setFirstOption(int32_t value);
    int32_t setSecondOption(int32_t value);
    // Only "A4 Landscape" is known.
    int32_t setPageFormat(const QString &format);
    // Page numbers from 1; page 1 exists from the start.
    int32_t goToPage(int32_t page);
    int32_t addPage();
    int32_t getPageCount() const;
    // Reads the image file now (whatever its extension says, by its content), so
    // the file may be overwritten right after. Returns a new handle.
    int32_t loadImageFile(const QString &fileName, int32_t options);
    // The same for an image already in memory.
    int32_t loadImage(const QImage &image);
    int32_t selectImage(int32_t handle);
    // The selected image scaled into the box on the current page.
    int32_t drawImage(double x, double y, double width, double height);
    int32_t saveToFile(const QString &fileName);

    // What has been placed, for checks: per page, the handle and box of each image.
    struct Placement {
        int32_t handle;
        QRectF box;
    };
    const std::vector<std::vector<Placement>> &pages() const { return m_pages; }
    const QImage &image(int32_t handle) const;

private:
    void requireDocument() const;

    bool m_initialized = false;
    bool m_formatSet = false;
    int32_t m_currentPage = 1;
    int32_t m_selected = 0;
    std::vector<QImage> m_images;
    std::vector<std::vector<Placement>> m_pages;
};
