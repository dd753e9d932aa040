/*
 * Keeps a fixed set of child processes and hands each one run at a time over a pair of pipes. A
 * caller takes a place with Reserve, then gives it back through Unreserve or lets Verify do so.
 * Whoever pops an index from m_idle has that Worker to itself until the index is pushed back, so
 * the pipe traffic needs no lock. Start fills m_idle, so a Verify before it would wait.
 */
#include "VerifierPool.h"

#include "VerifyWire.h"
#include "engine/base/Log.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rank {

namespace {

// The worker's whole environment: nothing of the server's (its ticket secret
// least of all) but what a sanitizer build reads at start.
std::vector<std::string> WorkerEnvironment() {
    std::vector<std::string> env;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
    return env;
}

} // namespace

VerifierPool::VerifierPool(std::string program, std::vector<std::string> args, int workers, int waiting)
    : m_program(std::move(program)), m_args(std::move(args)), m_nPlaces(workers + waiting),
      m_workers(static_cast<size_t>(workers)) {}

VerifierPool::~VerifierPool() {
    for (Worker& w : m_workers)
        Stop(w);
}

int VerifierPool::DefaultWorkers() {
    // The count may be 0 when it is unknown; 0 and 1 both give one worker, 8 gives 7.
    unsigned n = std::thread::hardware_concurrency();
    return n > 1 ? static_cast<int>(n) - 1 : 1;
}

bool VerifierPool::Spawn(Worker& w) {
    int down[2], up[2];
    if (pipe2(down, O_CLOEXEC) != 0) return false;
    if (pipe2(up, O_CLOEXEC) != 0) {
        close(down[0]);
        close(down[1]);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, down[0], 0);
    posix_spawn_file_actions_adddup2(&fa, up[1], 1);
    // Its pipes and stderr alone: no socket, database or file of the server.
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);
    std::vector<char*> argv;
    argv.push_back(m_program.data());
    for (std::string& a : m_args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = WorkerEnvironment();
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, m_program.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The child has its own copies. Were up[1] left open here, a dead worker would never show as
    // end of file and ReadFrame would block.
    close(down[0]);
    close(up[1]);
    // posix_spawn returns the error number itself, hence strerror(rc) and not errno.
    if (rc != 0) {
        close(down[1]);
        close(up[0]);
        eng::LogError("squadline-rank: cannot start the verifier %s: %s", m_program.c_str(), std::strerror(rc));
        return false;
    }
    w.pid = pid;
    w.toWorker = down[1];
    w.fromWorker = up[0];
    return true;
}

void VerifierPool::Stop(Worker& w) {
    if (w.toWorker >= 0) close(w.toWorker); // end of input: the worker leaves
    if (w.fromWorker >= 0) close(w.fromWorker);
    if (w.pid > 0) {
        int status = 0;
        // A worker in the middle of a run would finish it first; nobody waits for it now.
        if (waitpid(w.pid, &status, WNOHANG) == 0) {
            kill(w.pid, SIGKILL);
            waitpid(w.pid, &status, 0);
        }
    }
    // Back to -1 everywhere, so a second Stop does nothing and Verify's pid test fails.
    w = Worker{};
}

bool VerifierPool::Start() {
    // Writing to a dead worker's pipe then fails with an error that WriteFrame reports, instead of
    // ending the server.
    std::signal(SIGPIPE, SIG_IGN);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_workers.size(); ++i) {
        if (!Spawn(m_workers[i])) return false;
        m_idle.push_back(i);
    }
    return true;
}

bool VerifierPool::Reserve() {
    int taken = m_nTaken.load();
    // A failed exchange reloads `taken`, so the limit is tested again and two callers cannot both
    // get the last place.
    while (taken < m_nPlaces)
        if (m_nTaken.compare_exchange_weak(taken, taken + 1)) return true;
    return false;
}

void VerifierPool::Unreserve() {
    --m_nTaken;
}

RunOutcome VerifierPool::Verify(const RunJob& job) {
    size_t index;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idleWake.wait(lock, [this] { return !m_idle.empty(); });
        index = m_idle.back();
        m_idle.pop_back();
    }
    Worker& w = m_workers[index];
    RunOutcome out;
    std::string frame;
    bool ok = w.pid > 0 && WriteFrame(w.toWorker, EncodeJob(job)) && ReadFrame(w.fromWorker, frame) &&
              DecodeOutcome(frame, out);
    if (!ok) {
        // The worker is gone or talking nonsense: a new one takes its place.
        eng::LogError("squadline-rank: verifier %d stopped answering; starting another", static_cast<int>(w.pid));
        Stop(w);
        // If this fails, the slot keeps pid -1 yet returns to m_idle; the next run that draws it
        // fails at once and tries Spawn again.
        Spawn(w);
        // DecodeOutcome may have filled some fields before refusing.
        out = RunOutcome{};
        out.failed = true;
        out.detail = "the verifier stopped answering";
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_idle.push_back(index);
    }
    m_idleWake.notify_one();
    --m_nTaken;
    return out;
}

} // namespace rank
