#pragma once
// The gather the velocity-spectrum benchmarks work on, in a program folder of
// its own: a CMP gather with receivers every 10 m from the shot, each trace
// three Ricker reflections on their moveout hyperbolas in Gaussian noise, and
// the velocity-spectrum settings the benchmark scans with. The view is
// initialised as the processing window's caller initialises it.

#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

struct SpectrumGather {
    struct Reflection {
        double t0;       // s, at zero offset
        double velocity; // m/s
    };
    struct Shape {
        int channels;
        int32_t samples; // at 1000 per second
        unsigned seed;   // of the noise
        std::vector<Reflection> reflections;
        // The scan's steps as the settings file writes them: ".004", "50".
        const char *timeStep;
        const char *velocityStep;
    };

    QTemporaryDir home;
    ClassFileOrvano gather;
    ClassOrvanoGraphic view;

    explicit SpectrumGather(const Shape &shape) {
        qputenv("ORVANO_HOME", home.path().toUtf8());
        QFile settings(home.path() + QStringLiteral("/Velocity spectra.ini"));
        settings.open(QIODevice::WriteOnly);
        settings.write("Version= 1\r\nAbs= 0\r\nHighest= 5000\r\nLowest= 100\r\nMode= 2\r\nTime step= " +
                       QByteArray(shape.timeStep) + "\r\nVelocity step= " + QByteArray(shape.velocityStep) +
                       "\r\nWindow time= .01\r\n");
        settings.close();
        gather.setTypeAsCmpStacking();
        gather.setData(QStringLiteral("01/02/2024"));
        gather.setOra(QStringLiteral("10:00:00"));
        gather.setSps(1000);
        gather.setShotX(QStringLiteral("0"));
        gather.setShotY(QStringLiteral("0"));
        gather.setShotZ(QStringLiteral("0"));
        gather.initialize(static_cast<int16_t>(shape.channels), shape.samples);
        std::mt19937 rng(shape.seed);
        std::normal_distribution<double> noise(0.0, 300.0);
        for (int16_t c = 1; c <= shape.channels; ++c) {
            const double x = 10.0 * c;
            gather.setAbilitato(c, true);
            gather.setCoordinataX(c, QString::number(x));
            gather.setCoordinataY(c, QStringLiteral("0"));
            gather.setCoordinataZ(c, QStringLiteral("0"));
            std::vector<int32_t> trace(static_cast<size_t>(shape.samples));
            for (int32_t s = 0; s < shape.samples; ++s) {
                const double t = s / 1000.0;
                double v = noise(rng);
                for (const Reflection &r : shape.reflections) {
                    const double a =
                        M_PI * 30.0 * (t - std::sqrt(r.t0 * r.t0 + x * x / (r.velocity * r.velocity)));
                    v += 20000.0 * (1 - 2 * a * a) * std::exp(-a * a);
                }
                trace[static_cast<size_t>(s)] = static_cast<int32_t>(std::lround(v));
            }
            gather.setChannelSamples(c, trace);
        }
        gather.setNome(home.path() + QStringLiteral("/gather.orv"));
        gather.calcola_riferimenti();
        view.initializeGlobalParameters(true, true, true, false, 0);
    }
};
