#include "demo_registry.h"

#include <host/process.h>
#include <host/temp_dir.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

// The service tool against the stand-in service manager: what a board
// maintainer sees from `service` in an adb shell on the phone.

namespace {

using namespace std::chrono_literals;

// Flag and value pairs passed to the service manager unchanged, after its program path.
const std::vector<std::string> kServices = {
    "--service", "lights=android.hardware.ILightsService",
    "--service", "media.camera=android.hardware.ICameraService",
    "--echo", "echo=tavrin.IEcho",
    "--dead", "media.player",
    "--service", "café=tavrin.ICafé",
};

void showIndented(const std::string& text)
{
    // Splits on newlines and prints each line indented; a trailing newline gives no empty last
    // line, so "a\nb\n" prints just "a" and "b".
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::printf("    %s\n", text.substr(start, end - start).c_str());
        start = end + 1;
    }
}

// Runs `service` with the arguments, shows and saves what it wrote; false
// unless it ended with the expected status.
bool runService(const std::string& socket, const std::vector<std::string>& args,
                const std::string& file, int expected_status = 0)
{
    std::string shown = "service";
    for (const std::string& arg : args)
        shown += " " + arg;
    board::say("  $ %s", shown.c_str());
    std::vector<std::string> argv{TAVRIN_BIN_DIR "/service"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The child's environment carries only the socket variable, and each run gets a 10 s limit.
    host::ProcessResult result =
        host::run_process(argv, {{"ANDROID_BINDER_SOCKET=" + socket}, "", 10s});
    showIndented(result.out + result.err);
    std::fflush(stdout);
    // The saved file repeats the command line, then the output, then the exit status.
    host::write_file(file, "$ " + shown + "\n" + result.out + result.err +
                               "exit status " + std::to_string(result.status) + "\n");
    board::say("  exit status %d (saved in %s)", result.status, file.c_str());
    return result.exited && result.status == expected_status;
}

bool run(const std::string& out_dir)
{
    // Socket paths are short; the output folder may not be.
    host::TempDir dir("service-demo");
    std::string socket = dir.file("binder.sock");
    std::vector<std::string> argv{TAVRIN_BIN_DIR "/servicemanager"};
    argv.insert(argv.end(), kServices.begin(), kServices.end());
    board::say("Starting the stand-in service manager with 5 services (media.player dies "
               "after registering; echo replies with whatever it is sent)");
    host::Child daemon(argv, {{"ANDROID_BINDER_SOCKET=" + socket}, "", 60s});
    if (!daemon.wait_for_out("listening on", 10s)) {
        board::say("  the service manager did not start: %s", daemon.err().c_str());
        return false;
    }

    bool ok = true;
    board::say("Listing the services with their interfaces (a dead one shows empty brackets, "
               "non-ASCII characters repeat the one before):");
    // The call is written before "&& ok" so every command still runs after an earlier one has
    // failed.
    ok = runService(socket, {"list"}, out_dir + "/service-list.txt") && ok;
    board::say("Checking for a live and a dead service:");
    ok = runService(socket, {"check", "lights"}, out_dir + "/service-check-lights.txt") && ok;
    ok = runService(socket, {"check", "media.player"}, out_dir + "/service-check-player.txt") &&
         ok;
    board::say("Calling the echo service with every kind of argument; the reply is the parcel "
               "that was sent: the interface token, int32 12, the string \"hello\", a null "
               "binder and an intent record of seven values:");
    ok = runService(socket,
                    {"call", "echo", "1", "i32", "12", "s16", "hello", "null", "intent",
                     "action=VIEW", "type=text/plain", "launchFlags=16"},
                    out_dir + "/service-call-echo.txt") &&
         ok;
    board::say("Calling a service that is gone:");
    // Expects exit status 10 from the tool, because this service was registered as dead.
    ok = runService(socket, {"call", "media.player", "1"}, out_dir + "/service-call-player.txt",
                    10) &&
         ok;
    // Sends SIGTERM, then waits up to 5 s; the manager's exit status does not affect the result.
    daemon.signal(SIGTERM);
    daemon.wait(5s);
    return ok;
}

const int registered = board::register_demo({40, "Service tool", run});

}  // namespace
