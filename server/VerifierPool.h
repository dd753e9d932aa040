#pragma once
// The verifier processes of the server: a fixed number of squadline-verify
// workers (started once, at a lower priority), each checking one run at a time,
// and a bounded number of places: runs in progress plus runs waiting. A run
// that finds every place taken is turned away, so a flood of uploads queues
// nowhere and the list requests keep their threads.

#include "RunVerifier.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rank {

class VerifierPool : public RunVerifier {
public:
    // `args` follow the program name (e.g. --worker --assets DIR --budget S).
    VerifierPool(std::string program, std::vector<std::string> args, int workers, int waiting);
    ~VerifierPool() override;
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    // Starts every worker; false with a logged error when one cannot start.
    bool Start();
    bool Reserve() override;
    void Unreserve() override;
    RunOutcome Verify(const RunJob& job) override;

    int Workers() const { return static_cast<int>(m_workers.size()); }
    int Places() const { return m_nPlaces; }
    // The cores less one, at least one.
    static int DefaultWorkers();

private:
    struct Worker {
        pid_t pid = -1;
        int toWorker = -1;
        int fromWorker = -1;
    };
    bool Spawn(Worker& w);
    void Stop(Worker& w);

    std::string m_program;
    std::vector<std::string> m_args;
    int m_nPlaces;
    std::atomic<int> m_nTaken{0};
    std::mutex m_mutex;
    std::condition_variable m_idleWake;
    std::vector<Worker> m_workers;
    std::vector<size_t> m_idle; // indices into m_workers
};

} // namespace rank
