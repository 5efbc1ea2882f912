// The service tool's call items on argument lists from a shell: any words, in
// any order, of any bytes. Input: the arguments after CODE, each ended by a 0
// byte (the last one by the end of the input).
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "string_text_output.h"

#include "call_items.h"
#include "service_run.h"

#include <binder/Parcel.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using android::Parcel;
using android::String16;

namespace {

const String16 kDescriptor("tavrin.IFuzz");

// The texts the item reader may write, each alone on its line.
bool isItemError(const std::string& err, const std::vector<std::string>& args, int cursor)
{
    if (err == "service: no integer supplied for 'i32'\n" ||
        err == "service: no string supplied for 's16'\n")
        return cursor == static_cast<int>(args.size());
    return cursor < static_cast<int>(args.size()) &&
           err == "service: unknown option " + args[static_cast<size_t>(cursor)] + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    std::vector<std::string> args;
    while (!in.empty())
        args.push_back(in.text());
    // The reader splits intent arguments in place, as it does the process's own.
    std::vector<std::vector<char>> storage;
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        storage.emplace_back(arg.begin(), arg.end());
        storage.back().push_back('\0');
    }
    for (auto& arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    ServiceRun run{static_cast<int>(args.size()), argv.data(), 0, false, RESULT_OK};
    Parcel parcel;
    parcel.writeInterfaceToken(kDescriptor);
    StringTextOutput err;
    readCallItems(&run, &parcel, err);

    FUZZ_CHECK(run.cursor >= 0 && run.cursor <= run.argc);
    if (err.text().empty()) {
        FUZZ_CHECK(run.cursor == run.argc && !run.usage && run.result == RESULT_OK);
    } else {
        FUZZ_CHECK(isItemError(err.text(), args, run.cursor));
        FUZZ_CHECK(run.usage && run.result == RESULT_BAD_REQUEST);
    }
    parcel.setDataPosition(0);
    FUZZ_CHECK(parcel.enforceInterface(kDescriptor));
    return 0;
}
