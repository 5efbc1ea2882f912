#include "demo_registry.h"

#include <host/temp_dir.h>

#include <cstdio>
#include <string>

// The board demo: every simulated part of the tavrin board driven through the
// deliverables, as on the phone. Files go to the folder named on the command
// line (default "tavrin-demo").
int main(int argc, char** argv)
{
    std::string out_dir = argc > 1 ? argv[1] : "tavrin-demo";
    if (!host::make_dirs(out_dir)) {
        std::fprintf(stderr, "tavrin-sim: cannot create %s\n", out_dir.c_str());
        return 1;
    }
    std::printf("tavrin board demo; files in %s\n", out_dir.c_str());
    bool ok = board::run_demos(out_dir);
    std::printf("\nboard demo %s; files in %s\n", ok ? "finished" : "FAILED", out_dir.c_str());
    return ok ? 0 : 1;
}
