#pragma once
// A renderer over an in-memory recording and a picture in pixels, as a host
// window would set them up, for the renderer's tests.

#include "ClassFileOrvano.h"
#include "ClassGraficaOrvano.h"
#include "ImageControl.h"
#include "OverlayLine.h"
#include "OverlayShape.h"
#include "PictureBox.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace renderertest {

// Samples of channel c (from 1) at held index i.
using SampleFunction = std::function<int32_t(int c, int i)>;

struct Bench {
    QWidget host;
    PictureBox *picture = nullptr;
    ClassFileOrvano recording;
    ClassGraficaOrvano renderer;
    // Lines and shapes handed to the renderer; they go before the picture.
    std::vector<std::unique_ptr<OverlayLine>> lines;
    std::vector<std::unique_ptr<OverlayShape>> shapes;

    Bench(int width, int height) {
        host.resize(width + 200, height + 200);
        picture = new PictureBox(&host);
        picture->move(60, 40);
        picture->setScaleMode(PictureBox::vbPixels);
        picture->setPixelSize(width, height);
        renderer.setWaveformBackColor(Qt::white);
        renderer.setPictureFormaDOnda(picture);
        renderer.setFileOrvano(&recording);
    }

    // A recording of `channels` x `samples` (doubled when overlapped), every
    // channel's zero line at 0, its references computed; all channels shown.
    void load(int channels, int samples, const SampleFunction &value, bool overlapped = false, int sps = 1000,
              bool bits24 = false) {
        recording.setSps(sps);
        recording.setMode24Bit(bits24);
        if (overlapped)
            recording.setTypeAsOverlapped();
        else
            recording.setTypeAsAcquisition();
        recording.initialize(static_cast<int16_t>(channels), samples);
        for (int c = 1; c <= channels; ++c) {
            auto s = recording.channelSamples(static_cast<int16_t>(c));
            for (size_t i = 0; i < s.size(); ++i)
                s[i] = value(c, static_cast<int>(i));
            recording.setOffset(static_cast<int16_t>(c), QStringLiteral("0"));
        }
        recording.calcola_riferimenti();
        renderer.setPrimoCanale(1);
        renderer.setCanaliVisualizzati(channels);
    }

    OverlayLine *newLine() {
        lines.push_back(std::make_unique<OverlayLine>(picture));
        return lines.back().get();
    }
    OverlayShape *newShape() {
        shapes.push_back(std::make_unique<OverlayShape>(picture));
        return shapes.back().get();
    }

    const QImage &image() const { return picture->image(); }
    QRgb at(int x, int y) const { return image().pixel(x, y) & 0xFFFFFF; }
    bool isBlack(int x, int y) const { return at(x, y) == 0; }
    bool isWhite(int x, int y) const { return at(x, y) == 0xFFFFFF; }
};

inline constexpr QRgb kGrid = 0x000080; // palette 1

} // namespace renderertest
