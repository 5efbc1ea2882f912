#ifndef TAVRIN_SIM_LEDS_LED_TREE_H
#define TAVRIN_SIM_LEDS_LED_TREE_H

#include "lights/lights.h"

#include <deque>
#include <string>
#include <vector>

namespace sim {

// One file slot of an LED row, e.g. &led_desc::brightness.
using LedSlot = led_file led_desc::*;

// The board's LED class folder, simulated: for every file the module's table
// names under /sys/class/leds, an empty regular file under root, and the table
// pointed at those files. The module never repositions its descriptors, so
// each file ends up holding the module's writes one after the other.
//
// The table keeps pointers to the paths held here: the tree must outlive the
// module's set-up (the first open), which reads them.
class LedTree {
public:
    LedTree(std::string root, led_desc* table);
    LedTree(const LedTree&) = delete;
    LedTree& operator=(const LedTree&) = delete;

    const std::string& root() const { return mRoot; }
    // The file that stands in for a slot's kernel file ("" for a slot without one).
    std::string file(int row, LedSlot slot) const;
    // Points a slot at another path (a FIFO, /dev/full, a missing file...);
    // only meaningful before the module's first open.
    void point(int row, LedSlot slot, const std::string& path);

    // Everything a slot's file received, and the same split into lines.
    std::string contents(int row, LedSlot slot) const;
    std::vector<std::string> writes(int row, LedSlot slot) const;
    // The line last written, without its line feed; "" when none was.
    std::string last(int row, LedSlot slot) const;

private:
    const char* keep(const std::string& path);

    std::string mRoot;
    led_desc* mTable;
    std::deque<std::string> mPaths;
};

// Short name of an LED row ("trackball", "amber"...).
const char* led_name(int row);

}  // namespace sim

#endif
