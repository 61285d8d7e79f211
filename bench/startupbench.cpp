// Start-up to first frame on a real X server: starts a program, then reads
// one screen pixel inside where its window will be until the window's face
// colour shows there. Runs the panel and a bare Qt window alternately.
//   startupbench PANEL BASELINE [--runs N]
#include "stats.h"

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// A point of the window's client area that shows the face colour: left of the
// lamps, below them.
constexpr int ProbeX = 235 + 5, ProbeY = 207 + 300;

uint32_t Pixel(xcb_connection_t *connection, xcb_window_t root)
{
    auto cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, ProbeX, ProbeY, 1, 1, ~0u);
    xcb_get_image_reply_t *reply = xcb_get_image_reply(connection, cookie, nullptr);
    if (!reply)
        return 0;
    uint32_t value = 0;
    std::memcpy(&value, xcb_get_image_data(reply), std::min<int>(4, xcb_get_image_data_length(reply)));
    std::free(reply);
    return value & 0xFFFFFF;
}

// Milliseconds from spawning `program` to its first frame on the screen.
double TimeToFirstFrame(xcb_connection_t *connection, xcb_window_t root, const char *program, long *peakKb)
{
    const uint32_t background = Pixel(connection, root);
    pid_t child = 0;
    const char *argv[] = {program, nullptr};
    const auto start = Clock::now();
    if (::posix_spawn(&child, program, nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        return -1;
    double ms = -1;
    while (std::chrono::duration<double>(Clock::now() - start).count() < 10) {
        if (Pixel(connection, root) != background) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(child, SIGTERM);
    int status = 0;
    rusage usage = {};
    ::wait4(child, &status, 0, &usage);
    if (peakKb)
        *peakKb = std::max(*peakKb, usage.ru_maxrss);
    while (Pixel(connection, root) != background) // wait for the window to go
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: startupbench PANEL BASELINE [--runs N]\n");
        return 2;
    }
    const int runs = argc >= 5 && std::strcmp(argv[3], "--runs") == 0 ? std::atoi(argv[4]) : 15;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startupbench: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    std::vector<double> panel, baseline;
    long panelPeakKb = 0;
    TimeToFirstFrame(connection, root, argv[1], nullptr); // warm the caches once
    for (int i = 0; i < runs; ++i) {
        panel.push_back(TimeToFirstFrame(connection, root, argv[1], &panelPeakKb));
        baseline.push_back(TimeToFirstFrame(connection, root, argv[2], nullptr));
    }
    const Summary p = Summarise(panel), b = Summarise(baseline);
    char figure[128], base[128], ratio[32];
    std::snprintf(figure, sizeof figure, "median %.1f ms, max %.1f ms (n=%zu)", p.median, p.max, p.count);
    std::snprintf(base, sizeof base, "bare Qt window: median %.1f ms", b.median);
    std::snprintf(ratio, sizeof ratio, "%.2fx", p.median / b.median);
    Row("start-up to first frame (Xvfb)", figure, "≤ 150 ms", base, ratio);
    std::snprintf(figure, sizeof figure, "%.1f MB", panelPeakKb / 1024.0);
    Row("peak resident memory (panel process, start-up)", figure, "≤ 40 MB", "—", "—");
    xcb_disconnect(connection);
    return 0;
}
