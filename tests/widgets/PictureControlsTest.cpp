// Line, shape and image controls on a picture box: painted above the image,
// never into it; gone with their picture; images report their clicks.

#include "PictureBox.h"
#include "PictureImage.h"
#include "PictureLine.h"
#include "PictureShape.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<PictureBox> picture() {
    auto p = std::make_unique<PictureBox>();
    p->setScaleMode(PictureBox::vbPixels);
    p->setPixelSize(100, 80);
    p->setBackColor(Qt::white);
    return p;
}

QRgb composed(const PictureBox &p, int x, int y) {
    return p.composedImage().pixel(x, y) & 0xFFFFFF;
}

} // namespace

TEST(PictureControls, LinesAndShapesShowAboveTheImageOnly) {
    auto p = picture();
    auto *line = new PictureLine(p.get());
    line->setBorderColor(Qt::red);
    line->setPoints(10, 20, 90, 20);
    auto *shape = new PictureShape(p.get());
    shape->setGeometry(40, 40, 20, 20);
    shape->setFill(true, Qt::blue);
    shape->setBorderColor(Qt::blue);
    EXPECT_EQ(composed(*p, 50, 20), 0xFF0000u);
    EXPECT_EQ(composed(*p, 50, 50), 0x0000FFu);
    EXPECT_EQ(p->image().pixel(50, 20) & 0xFFFFFF, 0xFFFFFFu); // the image is untouched
    line->setVisible(false);
    EXPECT_EQ(composed(*p, 50, 20), 0xFFFFFFu);
    delete shape;
    EXPECT_EQ(composed(*p, 50, 50), 0xFFFFFFu);
    EXPECT_EQ(p->overlayCount(), 1);
}

TEST(PictureControls, AnXorShapeKeepsWhatLiesBeneathReadable) {
    auto p = picture();
    p->line(0, 50, 99, 50, Qt::black);
    auto *shape = new PictureShape(p.get());
    shape->setGeometry(10, 40, 30, 20);
    shape->setFill(true, QColor(128, 0, 0));
    shape->setBorderColor(QColor(128, 0, 0));
    shape->setXorMode(true);
    const QRgb beneathLine = composed(*p, 20, 50), beneathBack = composed(*p, 20, 45);
    EXPECT_NE(beneathLine, beneathBack);
    EXPECT_EQ(beneathBack, 0xFFFFFFu ^ 0x800000u);
}

TEST(PictureControls, ControlsGoWithTheirPicture) {
    auto p = picture();
    QPointer<PictureLine> line = new PictureLine(p.get());
    QPointer<PictureShape> shape = new PictureShape(p.get());
    p.reset();
    EXPECT_TRUE(line.isNull());
    EXPECT_TRUE(shape.isNull());
}

TEST(PictureControls, ImagesArePlacedInPictureUnitsAndClicked) {
    QWidget host;
    auto *p = new PictureBox(&host);
    p->setBorderStyle(1);
    p->setScaleMode(PictureBox::vbPixels);
    p->setPixelSize(200, 100);
    auto *arrow = new PictureImage(p, PictureImage::arrowImage(PictureImage::Direction::Right, 16));
    EXPECT_TRUE(arrow->isHidden());
    arrow->setLeft(200 - arrow->imageWidth());
    arrow->setTop(30);
    EXPECT_DOUBLE_EQ(arrow->left(), 184);
    EXPECT_DOUBLE_EQ(arrow->top(), 30);
    EXPECT_EQ(arrow->x(), 184 + p->contentsRect().left());
    arrow->show();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QSignalSpy clicked(arrow, &PictureImage::clicked);
    QSignalSpy pictureDown(p, &PictureBox::mouseDown);
    QTest::mouseClick(arrow, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(pictureDown.count(), 0); // the picture never sees it
}
