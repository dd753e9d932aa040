// The verifiers replay untrusted uploads, so they hold no secret and their
// per-run children live in a sandbox: the probe enters a run's sandbox and
// tries what a hostile replay would; the server, started with its secret in
// its environment, hands its verifiers none of it.

#include "RankTestServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef SQUADLINE_VERIFY_BINARY
#define SQUADLINE_VERIFY_BINARY "squadline-verify"
#endif

namespace {

TEST(Sandbox, ARunsChildCannotWriteAFileOpenASocketForkOrExec) {
    testsupport::ProgramRun r =
        testsupport::RunProgram(SQUADLINE_VERIFY_BINARY, {"--sandbox-probe", "--assets", SQUADLINE_ASSETS});
    EXPECT_EQ(r.code, 0) << r.output;
    for (const char* line : {"open for writing: refused (Operation not permitted)",
                             "socket: refused (Operation not permitted)", "fork: refused (Operation not permitted)",
                             "execve: refused (Operation not permitted)",
                             // What a check needs still works.
                             "read an asset: allowed", "a thread: allowed", "sandbox holds"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    EXPECT_EQ(r.output.find("a file was written"), std::string::npos) << r.output;
    // Root is given up first: the limits would not bind it.
    if (geteuid() == 0) {
        EXPECT_NE(r.output.find("user: uid 65534\n"), std::string::npos) << r.output;
    }
}

TEST(Sandbox, StartedAsRootWithoutAnUnprivilegedUserItRefusesToCheck) {
    struct Case {
        const char* user;
        const char* says;
    } cases[] = {{"no-such-user-here", "no user 'no-such-user-here'"}, {"root", "is root"}};
    for (const Case& c : cases) {
        testsupport::ProgramRun r = testsupport::RunProgram(
            SQUADLINE_VERIFY_BINARY, {"--sandbox-probe", "--assets", SQUADLINE_ASSETS, "--user", c.user});
        if (geteuid() != 0) {
            EXPECT_EQ(r.code, 0) << "nothing to drop: " << r.output;
            continue;
        }
        EXPECT_EQ(r.code, 2) << c.user << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

// A /proc file whole; "" when it cannot be read (the process may be gone by now).
std::string ReadAll(const std::string& path) {
    std::string out;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fd);
    return out;
}

// The server a test started, stopped whatever the test's outcome (a server left
// running would hold the test runner's output open).
struct StartedServer {
    pid_t pid = -1;
    ~StartedServer() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
};

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> out;
    DIR* proc = opendir("/proc");
    if (!proc) return out;
    while (dirent* d = readdir(proc)) {
        pid_t pid = static_cast<pid_t>(std::atoi(d->d_name));
        if (pid <= 0) continue;
        std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
        size_t close = stat.rfind(')'); // the name may hold spaces
        int ppid = 0;
        char state = 0;
        if (close != std::string::npos && std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 &&
            ppid == parent)
            out.push_back(pid);
    }
    closedir(proc);
    return out;
}

std::set<std::string> OpenDescriptors(pid_t pid) {
    std::set<std::string> fds;
    std::string dir = "/proc/" + std::to_string(pid) + "/fd";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') fds.insert(e->d_name);
        closedir(d);
    }
    return fds;
}

TEST(Sandbox, TheServersSecretIsNotInItsVerifiers) {
    const std::string secret = "the-sandbox-tests-own-secret-8f3a";
    std::string dir = ranktest::ScratchDir("sandbox");
    std::ofstream(dir + "/words.txt") << ranktest::kTestWords;
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    StartedServer started;
    pid_t server = started.pid = fork();
    if (server == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        setenv("SQUADLINE_RANK_SECRET", secret.c_str(), 1);
        execl(SQUADLINE_RANK_BINARY, SQUADLINE_RANK_BINARY, "--port", "0", "--verifiers", "2", "--db",
              (dir + "/rank.db").c_str(), "--words", (dir + "/words.txt").c_str(), "--assets", SQUADLINE_ASSETS,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    // The start-up line comes after the verifiers are running.
    std::string banner;
    char c;
    while (banner.find('\n') == std::string::npos && read(out[0], &c, 1) == 1)
        banner += c;
    EXPECT_NE(banner.find("listening"), std::string::npos) << banner;
    // The server has it (root sees it there, so the test can see it at all);
    // to a process of its own user its environment is closed.
    std::string serverEnv = ReadAll("/proc/" + std::to_string(server) + "/environ");
    if (geteuid() == 0)
        EXPECT_NE(serverEnv.find(secret), std::string::npos);
    else
        EXPECT_EQ(serverEnv, "");

    std::vector<pid_t> verifiers;
    for (int i = 0; i < 100 && verifiers.size() < 2; ++i) {
        verifiers = ChildrenOf(server);
        if (verifiers.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(verifiers.size(), 2u);
    for (pid_t v : verifiers) {
        SCOPED_TRACE("verifier " + std::to_string(v));
        std::string env = ReadAll("/proc/" + std::to_string(v) + "/environ");
        EXPECT_EQ(env.find(secret), std::string::npos);
        EXPECT_EQ(env.find("SQUADLINE_RANK_SECRET"), std::string::npos);
        EXPECT_EQ(env.find("HOME="), std::string::npos) << "nothing of the server's environment";
        // Its pipes and stderr (and the copy of its answer pipe it makes at
        // start), nothing of the server's: no socket, no database.
        for (const std::string& fd : OpenDescriptors(v))
            EXPECT_TRUE(fd == "0" || fd == "1" || fd == "2" || fd == "3") << "descriptor " << fd;
    }
    close(out[0]);
    std::filesystem::remove_all(dir);
}

} // namespace
