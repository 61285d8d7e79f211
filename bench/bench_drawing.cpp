// The meter's drawing, with the real design's settings: a full paint (dial
// drawn anew) and the needle-only repaint that a new position costs.
#include "Unit1.h"
#include "application.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

TForm1 *Panel()
{
    // Built once, on the first call, and shared by both benchmarks. ReadDesign has to come before
    // VrMeter1 is used, since the field is null until then.
    static TForm1 *form = [] {
        auto *f = new TForm1(Application);
        QFile design(QStringLiteral(":/designs/TForm1"));
        design.open(QIODevice::ReadOnly);
        f->ReadDesign(QString::fromUtf8(design.readAll()), QStringLiteral("TForm1"));
        f->Show();
        // Handles events already queued by Show here, outside the timed loops.
        QCoreApplication::processEvents();
        return f;
    }();
    return form;
}

void FullMeterPaint(benchmark::State &state)
{
    TVrMeter *meter = Panel()->VrMeter1;
    QImage image(meter->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Sits inside the loop so that each render pays for drawing the dial, not just the first.
        meter->InvalidateDial();
        meter->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(FullMeterPaint)->Unit(benchmark::kMicrosecond);

void NeedleRepaint(benchmark::State &state)
{
    TVrMeter *meter = Panel()->VrMeter1;
    int i = 0;
    for (auto _ : state) {
        // With i at 0, 1, 2 the positions run 40, 200, 40, so successive iterations always ask for
        // a different one.
        meter->SetPosition((i++ & 1) ? 200 : 40); // repaints before returning
    }
}
BENCHMARK(NeedleRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt reads this variable when its application object is created, so it has to be set before
    // Initialize.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
