// Progress events and the break flag of a processing run.

#include "ClassElaborationProgress.h"

#include <gtest/gtest.h>

// The lambdas are connected directly in the same thread, so each emit runs its listener at once
// and the list records the three events in emission order with their arguments.
TEST(ClassElaborationProgress, EventsReachTheListenersInOrder) {
    ClassElaborationProgress p;
    QStringList seen;
    QObject::connect(&p, &ClassElaborationProgress::startProcess,
                     [&](double a, double b) { seen << QStringLiteral("start %1 %2").arg(a).arg(b); });
    QObject::connect(&p, &ClassElaborationProgress::processing, [&](double v, double a, double b) {
        seen << QStringLiteral("processing %1 %2 %3").arg(v).arg(a).arg(b);
    });
    QObject::connect(&p, &ClassElaborationProgress::endProcess, [&] { seen << QStringLiteral("end"); });
    emit p.startProcess(0, 10);
    emit p.processing(5, 0, 10);
    emit p.endProcess();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("start 0 10"), QStringLiteral("processing 5 0 10"),
                                 QStringLiteral("end")}));
}

// breakProcess sets a flag that doBreak reports from then on; a new object starts with it clear.
// Emitting with no listener connected has no effect.
TEST(ClassElaborationProgress, BreakFlag) {
    ClassElaborationProgress p;
    EXPECT_FALSE(p.doBreak());
    p.breakProcess();
    EXPECT_TRUE(p.doBreak());
    ClassElaborationProgress fresh;
    EXPECT_FALSE(fresh.doBreak());
    emit fresh.startProcess(0, 1); // no listener: nothing happens
}
