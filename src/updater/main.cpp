// hvx-updater PID NEWFILE TARGET [ARG...]
//
// Waits until process PID has ended, then puts NEWFILE in place of TARGET:
// the new file is copied beside TARGET, TARGET is kept as TARGET.old, the copy
// is renamed over TARGET, NEWFILE is removed and TARGET is started with the
// ARGs. When a step fails TARGET stays (or is put back) as it was.
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

bool running(pid_t pid) {
    if (pid <= 0) return false;
    if (kill(pid, 0) != 0) return errno == EPERM;
    // A process that has ended but was not yet reaped counts as ended.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (std::getline(stat, line)) {
        const auto close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return false;
    }
    return true;
}

int fail(int code, const std::string& what, const std::error_code& ec = {}) {
    std::cerr << "hvx-updater: " << what;
    if (ec) std::cerr << ": " << ec.message();
    std::cerr << '\n';
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: hvx-updater PID NEWFILE TARGET [ARG...]\n";
        return 64;
    }
    const pid_t pid = pid_t(std::strtol(argv[1], nullptr, 10));
    const fs::path fresh = argv[2], target = argv[3];
    const char* waitEnv = std::getenv("HVX_UPDATER_WAIT");
    const int waitSeconds = waitEnv ? std::atoi(waitEnv) : 120;

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    while (running(pid)) {
        if (std::chrono::steady_clock::now() > until) return fail(2, "the program is still running");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    std::error_code ec;
    if (!fs::is_regular_file(fresh, ec)) return fail(3, "no new program at " + fresh.string());
    fs::path copy = target, old = target;
    copy += ".tmp";
    old += ".old";
    if (!fs::copy_file(fresh, copy, fs::copy_options::overwrite_existing, ec)) return fail(4, "cannot copy the new program", ec);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec, ec);
    const bool had = fs::exists(target);
    if (had) {
        fs::rename(target, old, ec);
        if (ec) {
            fs::remove(copy);
            return fail(5, "cannot keep the old program", ec);
        }
    }
    fs::rename(copy, target, ec);
    if (ec) {
        std::error_code back;
        if (had) fs::rename(old, target, back);
        fs::remove(copy, back);
        return fail(6, "cannot put the new program in place", ec);
    }
    fs::remove(fresh, ec);

    std::vector<std::string> args{target.string()};
    for (int i = 4; i < argc; ++i) args.emplace_back(argv[i]);
    std::vector<char*> cargs;
    for (auto& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    pid_t child = 0;
    if (int e = posix_spawn(&child, target.c_str(), nullptr, nullptr, cargs.data(), environ))
        return fail(7, "installed, but cannot start " + target.string(), std::error_code(e, std::generic_category()));
    return 0;
}
