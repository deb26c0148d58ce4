// The controls laid over a picture box: the shape's border and exclusive-or
// pen, and the image's place inside a bordered picture.

#include "ImageControl.h"
#include "OverlayShape.h"
#include "PictureBox.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Masks off the alpha byte so probes compare only red, green and blue; an opaque red pixel
// 0xFFFF0000 becomes 0xFF0000.
QRgb rgb(const QImage &image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

class PictureControlsTest : public ::testing::Test {
protected:
    // A 100 x 60 white picture in pixel units, with a black row that lets each test check a shape
    // over both white and black.
    PictureControlsTest() {
        picture.setScaleMode(PictureBox::vbPixels);
        picture.setPixelSize(100, 60);
        picture.setBackColor(Qt::white);
        // Draws the black row along y = 30 across the full width, from x 0 to x 99.
        picture.line(0, 30, 99, 30, Qt::black);
    }
    PictureBox picture;
};

} // namespace

TEST_F(PictureControlsTest, AWideBorderLiesInsideTheShape) {
    OverlayShape shape(&picture);
    shape.setLeft(10);
    shape.setTop(10);
    shape.setWidth(20);
    shape.setHeight(20);
    shape.setBorderColor(Qt::red);
    shape.setFillColor(Qt::blue);
    shape.setBorderWidth(3);
    EXPECT_EQ(shape.borderWidth(), 3);
    shape.setVisible(true);
    // The composed image holds the picture with the visible overlay drawn on it, while image()
    // keeps the picture's own pixels, as the last check shows.
    const QImage shown = picture.composedImage();
    struct Probe {
        int x, y;
        QRgb colour;
    };
    // The shape spans x and y 10 to 29. A 3-pixel border takes 10 to 12 and 27 to 29, and the fill
    // takes 13 to 26. Points 9 and 30 lie just outside, and (20, 30) is the black row just below
    // the bottom edge.
    const Probe probes[] = {
        {9, 15, 0xFFFFFF},  {10, 15, 0xFF0000}, {12, 15, 0xFF0000}, {13, 15, 0x0000FF},
        {26, 15, 0x0000FF}, {27, 15, 0xFF0000}, {29, 15, 0xFF0000}, {30, 15, 0xFFFFFF},
        {20, 10, 0xFF0000}, {20, 29, 0xFF0000}, {20, 30, 0x000000},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(rgb(shown, p.x, p.y), p.colour) << p.x << "," << p.y;
    // The image itself is untouched.
    EXPECT_EQ(rgb(picture.image(), 20, 20), 0xFFFFFFu);
}

// Each pixel is XORed with 0x800000 once: white gives 0x7FFFFF and black gives 0x800000. A pixel
// XORed by both border and fill would return to its own colour.
TEST_F(PictureControlsTest, TheExclusiveOrPenCombinesWithWhatIsBelow) {
    OverlayShape shape(&picture);
    shape.setLeft(40);
    shape.setTop(20);
    shape.setWidth(20);
    shape.setHeight(20);
    shape.setBorderColor(QColor(128, 0, 0));
    shape.setFillColor(QColor(128, 0, 0));
    shape.setBorderWidth(3);
    shape.setXorPen(true);
    EXPECT_TRUE(shape.xorPen());
    shape.setVisible(true);
    const QImage shown = picture.composedImage();
    // Over white, over the black line, in the border and in the fill: every
    // pixel once, never twice.
    EXPECT_EQ(rgb(shown, 41, 25), 0x7FFFFFu);
    EXPECT_EQ(rgb(shown, 50, 25), 0x7FFFFFu);
    // (50, 30) is fill over the black row, while (41, 30) is border over it. (39, 25) is just left
    // of the shape, and (60, 30) is one past its right edge at 40 + 20.
    EXPECT_EQ(rgb(shown, 50, 30), 0x800000u);
    EXPECT_EQ(rgb(shown, 41, 30), 0x800000u);
    EXPECT_EQ(rgb(shown, 39, 25), 0xFFFFFFu);
    EXPECT_EQ(rgb(shown, 60, 30), 0x000000u);
    shape.setVisible(false);
    EXPECT_EQ(rgb(picture.composedImage(), 50, 25), 0xFFFFFFu);
}

TEST_F(PictureControlsTest, ImagePlacesCountFromInsideThePictureBorder) {
    // With border style 0 and then 1, left() and top() return the values set, while the widget's
    // position adds the picture's contents offset.
    for (int border : {0, 1}) {
        SCOPED_TRACE(border);
        PictureBox bordered;
        bordered.setBorderStyle(border);
        bordered.setPixelSize(100, 60);
        ImageControl image(ImageControl::arrowPicture(true), &bordered);
        image.setLeft(10);
        image.setTop(20);
        EXPECT_EQ(image.left(), 10);
        EXPECT_EQ(image.top(), 20);
        EXPECT_EQ(image.pos(), QPoint(10, 20) + bordered.contentsRect().topLeft());
    }
}
