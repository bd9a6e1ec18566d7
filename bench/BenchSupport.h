#pragma once
// What every benchmark program shares: an offscreen application to draw in, an image set up as
// the test program sets up its own, and a closing table that sets each measurement beside its
// floor.
#include <functional>
#include <string>
#include <vector>

class TImageWidget;
class TMessageOut;

// A measurement and the floor it is compared with: two benchmark names (a name also matches the
// runs of its arguments, "layout/engine" matches "layout/engine/long").
struct Comparison {
    std::string subject;
    std::string floor;
};

// Creates the QApplication (offscreen unless QT_QPA_PLATFORM says otherwise), lets
// registerBenchmarks add the benchmarks, runs them with Google Benchmark's command line, and
// prints how many times slower than its floor each subject was (time per iteration over time per
// iteration; below 1 is faster than the floor). Returns the process's exit status.
int runBenchmarks(int argc, char** argv, const std::function<void()>& registerBenchmarks,
                  std::vector<Comparison> comparisons);

// The test program's image: 409 x 217, white, canvas font size 11 in black, clear brush.
void prepareImage(TImageWidget& image, int width = 409, int height = 217);

// Shows image and lets it be painted once.
void showImage(TImageWidget& image);

// An engine that draws on image with the text box covering all of it, as the run command sets it.
void prepareEngine(TMessageOut& engine, TImageWidget& image);
