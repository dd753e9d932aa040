#pragma once
// What every test area shares: a scratch folder, whole-file reads and writes,
// stepping the director frame by frame (1/60 s each), and running a built program.

#include "engine/app/Director.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder below the system temp dir, removed with everything in it when
// the test ends.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        m_path = (std::filesystem::temp_directory_path() /
                  ("squadline-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
                     .string();
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string str() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    std::string operator/(const std::string& name) const { return file(name); }
    // Writes a file below the folder, making its folders.
    void write(const std::string& name, const std::string& content) const {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream(file(name), std::ios::binary | std::ios::trunc) << content;
    }

private:
    std::string m_path;
};

// The whole file, byte for byte ("" when it cannot be read).
inline std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// n frames of the director, as the game runs them.
inline void StepFrames(int n) {
    for (int i = 0; i < n; ++i)
        eng::Director::getInstance()->step();
}

struct ProgramRun {
    bool exited = false; // false: killed by a signal
    int code = -1;       // the exit status, or minus the signal
    std::string output;  // stdout and stderr together
};

// Where a child's stderr goes: into the output with stdout, or away, for tests that
// read the program's stdout alone.
enum class Stderr { kMerged, kDiscarded };

// Runs `program` with `args` as a child; with a file-size limit (bytes) when fsize > 0.
inline ProgramRun RunProgram(const std::string& program, std::vector<std::string> args, rlim_t fsize = 0,
                             Stderr err = Stderr::kMerged) {
    // Through a pipe: a file-size limit does not apply to it.
    int out[2];
    if (::pipe(out) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        if (err == Stderr::kMerged) {
            ::dup2(out[1], 2);
        } else {
            int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) ::dup2(null, 2);
        }
        ::close(out[0]);
        ::close(out[1]);
        if (fsize > 0) {
            rlimit lim{fsize, fsize};
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
        std::string prog = program;
        std::vector<char*> argv{prog.data()};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(prog.c_str(), argv.data());
        _exit(127);
    }
    ::close(out[1]);
    ProgramRun r;
    if (pid < 0) {
        ::close(out[0]);
        return r;
    }
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0)
        r.output.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exited = WIFEXITED(status);
    r.code = r.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
    return r;
}

#ifdef SQUADLINE_HOST
// The built game host (test areas that run it define SQUADLINE_HOST).
inline ProgramRun RunHost(std::vector<std::string> args, rlim_t fsize = 0, Stderr err = Stderr::kMerged) {
    return RunProgram(SQUADLINE_HOST, std::move(args), fsize, err);
}
#endif

} // namespace testsupport
