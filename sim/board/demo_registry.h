#ifndef TAVRIN_SIM_BOARD_DEMO_REGISTRY_H
#define TAVRIN_SIM_BOARD_DEMO_REGISTRY_H

#include <string>

namespace board {

// One part of the board demo. run() gets the folder where the part leaves its
// files and returns false when the part could not be shown.
struct Demo {
    int order;           // parts run in ascending order
    const char* title;
    bool (*run)(const std::string& out_dir);
};

// Called from a static object in each <part>_demo.cpp.
int register_demo(const Demo& demo);

// Runs every registered part in order; false when any part failed.
bool run_demos(const std::string& out_dir);

// Prints a heading for a step of a part, the way every part does.
void say(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace board

#endif
